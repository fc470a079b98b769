/*
 * Offers the ready-made sensor set-ups a user can choose from and writes the chosen one into the
 * ini data. A profile's OnConfigChosen() does its checks and questions, in most cases clears the
 * old sensor sections, then writes SensorCount, the kind and its settings, and lets the manager
 * assign the data types to sensor 1. It returns false when the set-up was not made. The profiles
 * share one services object, whose callbacks may be unset, and one manager that they do not own.
 * Kinds are stored by name and by position in the manager's factory list.
 */
#include "ConfigOverrides.h"

#include "gdl90/GDL90SensorFactory.h"
#include "IniFile.h"
#include "SensorManager.h"
#include "StringUtils.h"
#include "zavude/ZavUdeSensorFactory.h"

#include <locale>
#include <sstream>

namespace {

// Section names of the first and second sensor in the ini data.
const char* const S1 = "S1";
const char* const S2 = "S2";

// The registered names of the kinds the profiles set up (positions 0, 1, 4 and 5).
const char* const FLIGHT_STATE_NAME = "Official SensorFusion";
const char* const LOG_FILE_NAME = "LogFile";
const char* const FLIGHTGEAR_NAME = "FlightGear Flight Simulator";
const char* const XPLANE_NAME = "XPlane Flight Simulator";

const char* const MISSING_FACTORY = "Fatal error: SensorFactory not found.";
const char* const MISSING_FACTORIES = "Fatal error: SensorFactories not found.";

// Indexed by profile number minus 1, so the order must follow the numbers that the profile
// constructors pass: entry 0 belongs to profile 1, entry 12 to profile 13.
const wchar_t* const DESCRIPTIONS[13] = {
    L"Many modern tablets/smartphones are not only equipped with a GNSS/GPS receiver but also with a gyroscope, accelerometer and magnetometer. If you have all these sensors our sensor fusion algorithms can calculate the full pose (Attitude/Heading/Position) of your aircraft even without external sensors.\nIf you use internal sensors it is very important not to move your device during flight and to calibrate your sensors before takeoff.\nFor more informations please read our manual chapter: \"2.2 How to get an Accurate Attitude\".",
    L"If you choose to use GNSS/GPS only you can still use all visualizations of \"Veltrin\" but the attitude indication will always indicate straight and level. Nevertheless Veltrin is still a very useful EFIS application even without attitude indication. Here you can use the tablet's/phone's GNSS receiver.",
    L"The Brenok Zoziroru Varnexo has the following features:\n\n- GNSS (GPS,Galileo,GLONASS,BeiDou,QZSS) receiver with WAAS/EGNOS/MSAS/GAGAN\n- AHRS (Attitude and Heading Reference System)\n- ADS-B reception (traffic and weather)\n- ILS reception (Localizer and Glideslope)\n\nIt can be used fully independent of built in zoziroru and is specifically made for this application \"Veltrin\",\n",
    L"In Flight Planning / Position Simulation Mode you can choose a location (e.g. airport, navaid, ...).\nThe position of this location is used for a simulated position.\nThis can be used to set the home airport as start location for flight planning.",
    L"TalosZoziroru Devices Features:\n\n-ADAHRS (Air Data Attitude and Heading Reference System)\n-GNSS\n-ADS-B dual frequency receiver (Traffic and Weather)\n-AoA (Sensorless Angle of Attack with visual indication and aural warning)\n-Tethered USB connection to the tablet/smartphone for safer connection and charging\n-Internal backup battery (PRO models)\n-Fully integrated in \"Veltrin\".\n",
    L"A GDL90 device can provide (depending on your device) position, attitude, heading, weather and traffic data. GDL90 is a common protocol which is supported by many devices. For calibration procedures please contact the manufacturer of your device. In case de-facto standard compliant GDL90 messages are used it is possible to use a GDL90 device together with Veltrin. Port 4000 is used by default. For other ports please use the Advanced/Custom Sensor Setup.",
    L"Levil devices turn Veltrin into the ultimate Glass Cockpit by providing real-time sensor data from the pitot-static system, AHRS, WAAS GPS and optional ADS-B traffic information. All flight parameters are stored inside the Levil devices for further review.",
    L"Many GLD90 device don't provide position or attitude informations. Therefore it is useful to combine either the whole internal sensor fusion or the internal GPS/GNSS receiver only with the output of a GDL90 device for weather/traffic. If you choose this you get weather and traffic information from the GDL90 device (port 4000) while you get position and optional AHRS via your tablet/phone sensors.",
    L"Rosetta is an inexpensive portable, electronic traffic awareness system developed by PilotAware that is used to help you \"See\" other aircraft and for you to \"Be Seen\" by PilotAware users and OGN-R stations for the purpose of tracking and Search and Rescue. This can be GA aircraft, Permit aircraft, Microlights, Hangliders and Paragliders. PilotAware is also available as a permanent installation.",
    L"A Zavude Autopilot can be connected with Veltrin. This makes it possible that your aircraft automatically follows the flightplan / procedures set up inside Veltrin. Pose Information (Position and Attitude) can also be used from the connected Zavude device.",
    L"A log file is a recording of a previous flight. You can replay a log file such that you can see the whole recorded flight again. To replay a log file choose your log file here. To record a log file go to Menu->Forwarding and set up forwarding of the current sensor data into a log file. Please also read manual chapter \"3.4.2 Forwarding: Logfiles and Multiple Displays\" for more information.",
    L"You can use a flight simulator to use Veltrin at home. Currently XPlane and FlightGear is supported. Please also read the manual chapter \"3.4.4 Connect with Flight Simulators\" for more detailed information on how to set up the flight simulators.",
    L"Select the \"Custom\" configuration in case you need a more sophisticated sensor configuration, e.g. combinations of multiple sensor data sources, etc..).",
};

// The flight-state sensor's tuning values of a new set-up; its mode is the caller's.
void setFlightStateIMUDefaultValues(const std::string& section, IniFile* ini) {
  // Key and value pairs, stored as text exactly as spelled here, including the double "h" in the
  // two threshold keys.
  static const char* const KEYS[][2] = {
      {"AccSigma", "0.33"},      {"AngularSigma", "1.5"},      {"FallbackSpeed", "120"},
      {"MagSigma", "0.33"},      {"MaxAcc", "1"},              {"RollContribution", "0.25"},
      {"UseGPSFilter", "1"},     {"autoCalibFactor", "0.4"},   {"autoCalibRecoveryTime", "36000"},
      {"gpsK", "1"},             {"lmodeSelected", "0"},       {"restAccThreshhold", "0.1"},
      {"restGyrThreshhold", "0.24"}, {"slerpPerSecond", "0.7"}, {"timeout", "2000"},
  };
  // Overwrites just these keys; anything else in the section, such as configMode, is left as it
  // is.
  for (const auto& key : KEYS) ini->set(section, key[0], key[1]);
}

// True when the device has all four sensors; otherwise the box names the missing ones.
bool handleSensors(const ConfigProfileServices& services, bool gyro, bool acc, bool mag,
                   bool gnss) {
  if (gyro && acc && mag && gnss) return true;
  // The general sentence comes first and one line per missing sensor follows, so a device without
  // gyroscope and magnetometer gets two extra lines.
  std::wstring text =
      L"Error: A gyroscope, accelerometer, magnetometer and GPS/GNSS receiver is required.\n";
  if (!gyro) text += L"Gyroscope is missing.\n";
  if (!acc) text += L"Accelerometer is missing.\n";
  if (!mag) text += L"Magnetometer is missing.\n";
  if (!gnss) text += L"GNSS/GPS is missing.\n";
  // Without a message box callback the answer is still false; the user just sees no reason.
  if (services.messageBox) services.messageBox(text);
  return false;
}

// What every profile holds: the manager, the program's services, its number (1 .. 13) and its
// icon.
class Profile : public IConfigOverride {
 public:
  // The services parameter is already moved from when the body runs, so the body must not use it;
  // setIcon() reads the member instead. The name is kept as a pointer, not copied, so it has to
  // outlive the profile, as a string literal does.
  Profile(SensorManager* manager, std::shared_ptr<const ConfigProfileServices> services,
          int number, const wchar_t* name, const char* iconPath)
      : manager(manager), services(std::move(services)), number(number), name(name) {
    if (iconPath) setIcon(iconPath);
  }
  std::wstring getName() override { return name; }
  std::wstring getDescription() override { return DESCRIPTIONS[number - 1]; }
  irr::video::ITexture* getIcon() override { return icon; }

 protected:
  // Needs services to be non-null; an unset loadIcon gives no icon.
  void setIcon(const char* path) { icon = services->loadIcon ? services->loadIcon(path) : nullptr; }
  // Position of the kind in the manager's list, or -1. Callers test for -1 before they change the
  // ini data.
  int find(const char* factoryName) const {
    return findSensorFactory(manager->getSensorFactories(), factoryName);
  }
  void log(const char* line) const {
    if (services->log) services->log(line);
  }
  // The internal sensors found on the device, asked once when the profile is made.
  void askInternalSensors() {
    // With no callback all four flags stay false, so hasInternalSensors() later reports every
    // sensor as missing.
    if (services->internalSensors) services->internalSensors(gyro, acc, mag, gnss);
  }
  // Not a silent query: each call with a sensor missing shows the message box again.
  bool hasInternalSensors() const { return handleSensors(*services, gyro, acc, mag, gnss); }
  // "SensorCount" and the kind of a section.
  static void writeSensor(IniFile* ini, const char* count, const char* section,
                          const std::string& factoryName, int index) {
    // The count is one more than the number of the last sensor section: "1" for no sensor, "2" for
    // S1 alone, "3" for S1 and S2. It lives in the unnamed section.
    ini->set("", "SensorCount", count);
    ini->set(section, "FactoryName", factoryName);
    ini->set(section, "FactoryIndex", convertToString<int>(index));
  }
  // The flight-state sensor as sensor 1 in the mode.
  void writeFlightState(IniFile* ini, const char* count, int index, const char* mode) const {
    // The kind, the mode and the tuning values are all in S1 before the data types are assigned to
    // sensor 1.
    writeSensor(ini, count, S1, FLIGHT_STATE_NAME, index);
    ini->set(S1, "configMode", mode);
    setFlightStateIMUDefaultValues(S1, ini);
    typeDefaults(ini);
  }
  // Sensor 1 serves every type it supports.
  void typeDefaults(IniFile* ini) const { manager->setAllPossibleDefaults(ini, 1); }
  // Returns -1 when there is no list callback. Callers accept only 0 and 1, so this counts as a
  // cancel, just as the Cancel entry at position 2 does.
  int choose(const std::wstring& headline, const std::vector<std::wstring>& labels) const {
    return services->chooseFromList ? services->chooseFromList(headline, labels) : -1;
  }

  // Not owned; it has to live as long as the profile is used.
  SensorManager* manager;
  std::shared_ptr<const ConfigProfileServices> services;
  // What askInternalSensors() found; profiles that never ask leave these false and do not check
  // them.
  bool gyro = false, acc = false, mag = false, gnss = false;

 private:
  int number;
  const wchar_t* name;
  irr::video::ITexture* icon = nullptr;
};

// Full sensor fusion on the device's own sensors. Both checks come before the deletion, so a
// device with a missing sensor keeps its old set-up untouched.
class InternalSensorConfig : public Profile {
 public:
  InternalSensorConfig(SensorManager* m, std::shared_ptr<const ConfigProfileServices> s)
      : Profile(m, std::move(s), 1, L"Tablet/Phone Sensors\n(AHRS)", "media/tabletIcon.png") {
    askInternalSensors();
  }
  bool OnConfigChosen(IniFile* ini) override {
    if (!hasInternalSensors()) return false;
    const int index = find(FLIGHT_STATE_NAME);
    if (index < 0) {
      log(MISSING_FACTORY);
      return false;
    }
    // Clearing first keeps keys of the old S1 from mixing with the new ones.
    deleteAllSensorConfigs(ini);
    writeFlightState(ini, "2", index, "INTERNAL_AHRS");
    return true;
  }
};

// The same flight-state kind as the profile above, but in the position-only mode. There is no
// check for a GNSS receiver, so the choice is refused only when the kind is not registered.
class InternalGNSSConfig : public Profile {
 public:
  InternalGNSSConfig(SensorManager* m, std::shared_ptr<const ConfigProfileServices> s)
      : Profile(m, std::move(s), 2, L"Int. GPS/GNSS only\n(no AHRS)", "media/gnssIcon.png") {}
  bool OnConfigChosen(IniFile* ini) override {
    const int index = find(FLIGHT_STATE_NAME);
    if (index < 0) {
      log(MISSING_FACTORY);
      return false;
    }
    deleteAllSensorConfigs(ini);
    writeFlightState(ini, "2", index, "INTERNAL_GNSS_ONLY");
    return true;
  }
};

// Uses the flight-state kind in its VARNEXO mode, provided that the box answers a probe.
class BrenokZoziroruVarnexoConfig : public Profile {
 public:
  BrenokZoziroruVarnexoConfig(SensorManager* m, std::shared_ptr<const ConfigProfileServices> s)
      : Profile(m, std::move(s), 3, L"Brenok Zoziroru Varnexo", "media/varnexoIcon.png") {}
  std::string getWebsiteURL() override { return services->sensorBoxWebsite; }
  bool isApplicableWebsiteURL() override { return true; }
  bool OnConfigChosen(IniFile* ini) override {
    const int index = find(FLIGHT_STATE_NAME);
    if (index < 0) {
      log(MISSING_FACTORY);
      return false;
    }
    // An unset probe counts as a failed one. The probe runs before the deletion, so without an
    // answer the old set-up stays.
    if (!services->probeSensorBox || !services->probeSensorBox()) return false;
    deleteAllSensorConfigs(ini);
    writeFlightState(ini, "2", index, "VARNEXO");
    return true;
  }
};

// A one-sensor set-up of a kind without settings at a fixed position, written over the old
// sensor 1: its other keys and the later sections stay in the file but are not loaded.
class FixedKindConfig : public Profile {
 public:
  // The name and the index are written as given, without a lookup through find(). If the kind's
  // position in the factory list changes, the number passed by the derived class must change with
  // it.
  FixedKindConfig(SensorManager* m, std::shared_ptr<const ConfigProfileServices> s, int number,
                  const wchar_t* name, const char* icon, const char* factoryName, int index)
      : Profile(m, std::move(s), number, name, icon), factoryName(factoryName), index(index) {}
  bool OnConfigChosen(IniFile* ini) override {
    // Setting the count to "2" is what takes S2 and later sections out of use.
    writeSensor(ini, "2", S1, factoryName, index);
    typeDefaults(ini);
    return true;
  }

 private:
  const char* factoryName;
  int index;
};

// Profile 4, writing kind position 7.
class PositionSimulatorConfig : public FixedKindConfig {
 public:
  PositionSimulatorConfig(SensorManager* m, std::shared_ptr<const ConfigProfileServices> s)
      : FixedKindConfig(m, std::move(s), 4, L"Flight Planning Mode\n(Position Simulation)",
                        "media/posSimIcon.png", "Position Simulation", 7) {}
};

// Profile 10, writing kind position 3; the two numbers are unrelated.
class ZavUdeConfig : public FixedKindConfig {
 public:
  ZavUdeConfig(SensorManager* m, std::shared_ptr<const ConfigProfileServices> s)
      : FixedKindConfig(m, std::move(s), 10, L"Zavude Autopilot + Sensors", "media/zavudeIcon.png",
                        ZavUdeSensorFactory::NAME, 3) {}
};

// The generic GDL90 set-up on port 4000. The defaults describe profile 6 itself; the makes derived
// from it pass their own number, name and icon.
class GDL90Config : public Profile {
 public:
  GDL90Config(SensorManager* m, std::shared_ptr<const ConfigProfileServices> s, int number = 6,
              const wchar_t* name = L"Stratux or Compatible GDL90 Device",
              const char* icon = "media/gdl90Icon.png")
      : Profile(m, std::move(s), number, name, icon) {}
  bool OnConfigChosen(IniFile* ini) override {
    const int index = find(GDL90SensorFactory::NAME);
    if (index < 0) {
      log(MISSING_FACTORY);
      return false;
    }
    deleteAllSensorConfigs(ini);
    writeSensor(ini, "2", S1, GDL90SensorFactory::NAME, index);
    ini->set(S1, "port", "4000");
    ini->set(S1, "flavor", "Generic");
    typeDefaults(ini);
    return true;
  }
};

// A GDL90 device of one make: the generic set-up, then the make's own keys in "S1".
class GDL90VariantConfig : public GDL90Config {
 public:
  // The keys are held as pointers, so they too are meant to be string literals.
  GDL90VariantConfig(SensorManager* m, std::shared_ptr<const ConfigProfileServices> s, int number,
                     const wchar_t* name, const char* icon,
                     std::vector<std::pair<const char*, const char*>> keys)
      : GDL90Config(m, std::move(s), number, name, icon), keys(std::move(keys)) {}
  bool OnConfigChosen(IniFile* ini) override {
    // The generic set-up must run first: the loop then overwrites its port and flavor where the
    // make has its own. When it fails, no key is written.
    if (!GDL90Config::OnConfigChosen(ini)) return false;
    for (const auto& key : keys) ini->set(S1, key.first, key.second);
    return true;
  }

 private:
  std::vector<std::pair<const char*, const char*>> keys;
};

// Changes the flavor only, so port 4000 from the generic set-up remains.
class TalosConfig : public GDL90VariantConfig {
 public:
  TalosConfig(SensorManager* m, std::shared_ptr<const ConfigProfileServices> s)
      : GDL90VariantConfig(m, std::move(s), 5, L"TalosZoziroru Device", "media/talosIcon.png",
                           {{"flavor", "Talos"}}) {}
};

// Replaces both generic values: port 4000 becomes 43211 and flavor Generic becomes Levil.
class LevilConfig : public GDL90VariantConfig {
 public:
  LevilConfig(SensorManager* m, std::shared_ptr<const ConfigProfileServices> s)
      : GDL90VariantConfig(m, std::move(s), 7, L"Levil Aviation Device", "media/levilIcon.png",
                           {{"port", "43211"}, {"flavor", "Levil"}}) {}
};

// Like the Talos profile, a new flavor on the generic port.
class PilotAwareConfig : public GDL90VariantConfig {
 public:
  PilotAwareConfig(SensorManager* m, std::shared_ptr<const ConfigProfileServices> s)
      : GDL90VariantConfig(m, std::move(s), 9, L"PilotAware", "media/pilotAwareIcon.png",
                           {{"flavor", "PilotAware"}}) {}
};

// Combines two sensors: the flight-state kind as S1 for position and optional attitude, and a
// GDL90 device as S2 for traffic and weather. Both kinds must be registered before the user is
// asked anything.
class GLD90WeatherTraffic : public Profile {
 public:
  GLD90WeatherTraffic(SensorManager* m, std::shared_ptr<const ConfigProfileServices> s)
      : Profile(m, std::move(s), 8, L"Tablet/Phone + GDL90 Traffic/Weather",
                "media/combinationIcon.png") {
    askInternalSensors();
  }
  bool OnConfigChosen(IniFile* ini) override {
    const int flightState = find(FLIGHT_STATE_NAME);
    const int gdl90 = find(GDL90SensorFactory::NAME);
    if (flightState < 0 || gdl90 < 0) {
      log(MISSING_FACTORIES);
      return false;
    }
    const int choice = choose(L"Please select your prefered Tablet/Phone sensor usage:",
                              {L"Tablet/Phone Sensors with AHRS", L"GPS/GNNS only", L"Cancel"});
    // Cancel is 2 and a missing list callback gives -1; both end here with the ini data unchanged.
    if (choice != 0 && choice != 1) return false;
    // Only the AHRS choice needs all four internal sensors; the position-only choice skips the
    // check and its message box.
    if (choice == 0 && !hasInternalSensors()) return false;
    deleteAllSensorConfigs(ini);
    // The count is "3" because S1 and S2 are both in use.
    writeFlightState(ini, "3", flightState, choice == 0 ? "INTERNAL_AHRS" : "INTERNAL_GNSS_ONLY");
    // S2 is written key by key, as the count was already set along with S1.
    ini->set(S2, "FactoryName", GDL90SensorFactory::NAME);
    ini->set(S2, "FactoryIndex", convertToString<int>(gdl90));
    ini->set(S2, "port", "4000");
    ini->set(S2, "flavor", "Generic");
    // Traffic and the UAT uplinks come from the GDL90 receiver.
    ini->set("", "D15", "2");
    // These two keys point to sensor 2. They have to come after writeFlightState(), whose last
    // step gives sensor 1 every type it supports and could otherwise take them back.
    ini->set("", "D18", "2");
    return true;
  }
};

// Replays a recording. Unlike most profiles it does not clear the old sections, because the kind's
// editor puts its settings into S1 and a later deletion would lose them.
class LogFileConfig : public Profile {
 public:
  LogFileConfig(SensorManager* m, std::shared_ptr<const ConfigProfileServices> s)
      : Profile(m, std::move(s), 11, L"Log File", "media/file.png") {}
  bool OnConfigChosen(IniFile* ini) override {
    const int index = find(LOG_FILE_NAME);
    // This test also guards the list access below: -1 cast to size_t would be a huge index. find()
    // skips null entries, so the factory found can be used directly.
    if (index < 0) {
      log(MISSING_FACTORY);
      return false;
    }
    // The editor works on "S1" itself; what it wrote stays when it is cancelled, but the
    // chooser does not save then.
    if (!manager->getSensorFactories()[size_t(index)]->setup(ini, S1)) return false;
    // Count and kind are written only after the editor was confirmed.
    writeSensor(ini, "2", S1, LOG_FILE_NAME, index);
    typeDefaults(ini);
    return true;
  }
};

// Sets up one of two simulators as the only sensor. The kind is looked up after the choice, so a
// simulator that is not registered is noticed only then.
class FlightSimulatorConfig : public Profile {
 public:
  FlightSimulatorConfig(SensorManager* m, std::shared_ptr<const ConfigProfileServices> s)
      : Profile(m, std::move(s), 12, L"Flight Simulator", "media/gamepadIcon.png") {}
  bool OnConfigChosen(IniFile* ini) override {
    const int choice = choose(L"Please select your Flight Simulator:",
                              {L"FlightGear", L"XPlane", L"Cancel"});
    if (choice != 0 && choice != 1) return false;
    const char* factoryName = choice == 0 ? FLIGHTGEAR_NAME : XPLANE_NAME;
    const int index = find(factoryName);
    // Ends without a log line, unlike the other profiles, and before anything is deleted.
    if (index < 0) return false;
    deleteAllSensorConfigs(ini);
    writeSensor(ini, "2", S1, factoryName, index);
    typeDefaults(ini);
    return true;
  }
};

// Leaves the whole set-up to the manager's own settings dialog and returns its answer. It passes
// no icon path, so getIcon() gives null.
class CustomConfig : public Profile {
 public:
  CustomConfig(SensorManager* m, std::shared_ptr<const ConfigProfileServices> s)
      : Profile(m, std::move(s), 13, L"Custom", nullptr) {}
  bool OnConfigChosen(IniFile* ini) override { return manager->selectSensorSettings(ini); }
};

// The number a text stream reads at the start of the text; 0 when there is none.
long long streamInteger(const std::string& text) {
  std::istringstream in(text);
  // The classic locale keeps a global locale with digit grouping from changing how the number is
  // read.
  in.imbue(std::locale::classic());
  long long value = 0;
  // "12abc" gives 12; empty text, "abc" and a number too large for long long give 0.
  return (in >> value) ? value : 0;
}

}  // namespace

// The names must match exactly. Null entries are skipped but still count as positions, and with
// duplicate names the first one wins.
int findSensorFactory(const SensorFactoryList& factories, const std::string& name) {
  for (size_t i = 0; i < factories.size(); ++i) {
    if (factories[i] && factories[i]->getName() == name) return int(i);
  }
  return -1;
}

// Removes the sections S0 up to the stored count minus 1 and marks the set-up as empty. With a
// count of 3 that is S0, S1 and S2; an S5 stays. Other keys in the unnamed section, such as the
// type assignments, are kept.
void deleteAllSensorConfigs(IniFile* ini) {
  const long long count = streamInteger(ini->get("", "SensorCount"));
  // Only the sections that exist are looked at: a huge count costs nothing.
  std::vector<std::string> doomed;
  for (const auto& section : ini->data) {
    const std::string& name = section.first;
    // An "S" with 1 to 11 more characters; the upper limit means std::stoll below cannot overflow.
    if (name.size() < 2 || name.size() > 12 || name[0] != 'S') continue;
    const std::string digits = name.substr(1);
    // Zero is not positive, so it is let through separately.
    if (!isPositiveInteger(digits) && digits != "0") continue;
    const long long i = std::stoll(digits);
    // Rebuilding the name rejects leading zeros: "S01" reads as 1, but "S1" is not "S01", so that
    // section stays.
    if (i < count && name == "S" + std::to_string(i)) doomed.push_back(name);
  }
  // Removal waits until the walk is over, as it would change the very container the loop above
  // runs through.
  for (const std::string& name : doomed) ini->removeSection(name);
  // One means no sensor section at all, since the count is one above the last number.
  ini->set("", "SensorCount", "1");
}

// Creates the profiles in the order of their numbers, 1 to 13, and hands them to the caller.
// Services must not be null, as the constructors already use it to load icons. Profiles 1 and 8
// also ask for the internal sensors here, once each, so a later change on the device is seen only
// after the profiles are made anew.
std::vector<std::unique_ptr<IConfigOverride>> createConfigProfiles(
    SensorManager* manager, std::shared_ptr<const ConfigProfileServices> services) {
  std::vector<std::unique_ptr<IConfigOverride>> profiles;
  profiles.push_back(std::make_unique<InternalSensorConfig>(manager, services));
  profiles.push_back(std::make_unique<InternalGNSSConfig>(manager, services));
  profiles.push_back(std::make_unique<BrenokZoziroruVarnexoConfig>(manager, services));
  profiles.push_back(std::make_unique<PositionSimulatorConfig>(manager, services));
  profiles.push_back(std::make_unique<TalosConfig>(manager, services));
  profiles.push_back(std::make_unique<GDL90Config>(manager, services));
  profiles.push_back(std::make_unique<LevilConfig>(manager, services));
  profiles.push_back(std::make_unique<GLD90WeatherTraffic>(manager, services));
  profiles.push_back(std::make_unique<PilotAwareConfig>(manager, services));
  profiles.push_back(std::make_unique<ZavUdeConfig>(manager, services));
  profiles.push_back(std::make_unique<LogFileConfig>(manager, services));
  profiles.push_back(std::make_unique<FlightSimulatorConfig>(manager, services));
  profiles.push_back(std::make_unique<CustomConfig>(manager, services));
  return profiles;
}
