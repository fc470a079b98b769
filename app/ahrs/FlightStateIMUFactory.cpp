/*
 * Keeps the settings of one ini section in record, lets the user edit them and builds sensors from
 * them. loadSetupFromIni fills record, setup edits a copy of the section and then reloads it, and
 * Create turns record into a sensor. The estimation mode travels as a position in the list from
 * estimationChoices, which estimationFor decodes by arithmetic, so these two must change together.
 */
#include "FlightStateIMUFactory.h"

#include "IniFile.h"

#include <cstdlib>
#include <cstring>

// Indexed by the ConfigMode value, so the order must match the enum.
const char* const FlightStateIMUFactory::CONFIG_MODE_TEXTS[6] = {
    "ASK_USER", "VARNEXO", "INTERNAL_AHRS", "INTERNAL_GNSS_ONLY", "EXT_GNSS_AND_AHRS",
    "EXT_GNSS_ONLY"};

namespace {

// Text without a leading number gives 0, and trailing text is ignored: "12ms" reads as 12.
int toInt(const std::string& text) { return int(std::strtol(text.c_str(), nullptr, 10)); }
double toDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

// The sensors from Create refer to this env and to the factory itself, so the factory must outlive
// them.
FlightStateIMUFactory::FlightStateIMUFactory(FlightStateEnvironment environment)
    : env(std::move(environment)), estimators(createRotationEstimationFactories()) {
  for (int t : {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 12, 10, 15, 16, 17, 18}) {
    supportedTypes.push_back(ISensorData::Type(t));
  }
}

FlightStateIMUFactory::~FlightStateIMUFactory() = default;

// The values in settingsFieldCode play no part here: an entry without a number is read as 0. The
// buffer size and the decoded estimation mode are not read either; Create sets them.
void FlightStateIMUFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  InternalSensorFusion::Settings& t = record.tuning;
  auto get = [&](const char* key) { return ini->get(section, key); };
  t.timeout = toInt(get("timeout"));
  t.slerpPerSecond = toDouble(get("slerpPerSecond"));
  t.RollContribution = toDouble(get("RollContribution"));
  t.FallbackSpeed = toDouble(get("FallbackSpeed"));
  t.AccSigma = toDouble(get("AccSigma"));
  t.MagSigma = toDouble(get("MagSigma"));
  t.AngularSigma = toDouble(get("AngularSigma"));
  record.lmodeSelected = toInt(get("lmodeSelected"));
  // Any nonzero integer switches the filter on, but the word "true" reads as 0 and switches it
  // off.
  t.UseGPSFilter = toInt(get("UseGPSFilter")) != 0;
  t.MaxAcc = toDouble(get("MaxAcc"));
  t.gpsK = toDouble(get("gpsK"));
  t.restAccThreshhold = toDouble(get("restAccThreshhold"));
  t.restGyrThreshhold = toDouble(get("restGyrThreshhold"));
  t.autoCalibFactor = toDouble(get("autoCalibFactor"));
  t.autoCalibRecoveryTime = toDouble(get("autoCalibRecoveryTime"));
  const std::string mode = get("configMode");
  // Stays in force when the text matches no name exactly, including its case.
  record.configMode = FlightStateIMU::ASK_USER;
  for (int i = 0; i < 6; ++i) {
    if (mode == CONFIG_MODE_TEXTS[i]) {
      record.configMode = FlightStateIMU::ConfigMode(i);
      break;
    }
  }
}

namespace {

// Keys the settings editor shows, in its order; configMode is the sensor profiles' business.
const char* const SETTING_KEYS[] = {
    "timeout",  "slerpPerSecond", "RollContribution", "FallbackSpeed",   "AccSigma",
    "MagSigma", "AngularSigma",   "UseGPSFilter",     "MaxAcc",          "gpsK",
    "lmodeSelected", "autoCalibFactor", "restAccThreshhold", "restGyrThreshhold",
    "autoCalibRecoveryTime"};

std::wstring escaped(const std::string& text) {
  std::wstring out;
  for (char c : text) {
    // Comma and semicolon separate the parts of the field code, so inside a text they get a
    // backslash, as does the backslash itself: "a,b" becomes "a\,b".
    if (c == ',' || c == ';' || c == '\\') out.push_back(L'\\');
    // The cast keeps bytes above 127 from turning negative where char is signed. Each byte becomes
    // one wide character; UTF-8 is not decoded.
    out.push_back(wchar_t(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

std::wstring FlightStateIMUFactory::settingsFieldCode() const {
  std::wstring choices;
  for (const std::string& c : estimationChoices()) {
    // The choices share a single field, so the semicolon between them is escaped; a bare one would
    // end the field.
    if (!choices.empty()) choices += L"\\;";
    choices += escaped(c);
  }
  // Builds one entry as key, label, value and type, closed by a semicolon. A new key must also go
  // into SETTING_KEYS, or setup will not carry it to and from the editor.
  auto field = [](const char* key, const char* label, const char* value, const wchar_t* type) {
    return escaped(key) + L"," + escaped(label) + L"," + escaped(value) + L"," + type + L";";
  };
  return field("timeout", "TimeOut [ms]: ", "2000", L"INT") +
         field("slerpPerSecond", "Gyro recovery [0,1]=[fast,slow]: ", "0.7", L"DOUBLE") +
         field("RollContribution", "RollRate->TurnRate contrib. [0,1]: ", "0.25", L"DOUBLE") +
         field("FallbackSpeed", "Fallback Cruising Speed [knots]: ", "120", L"DOUBLE") +
         field("AccSigma", "Acceleration: Sigma [s] (Low pass):", "0.33", L"DOUBLE") +
         field("MagSigma", "Magnetic Field: Sigma [s] (Low pass):", "0.33", L"DOUBLE") +
         field("AngularSigma", "Angular Velocity: Sigma [s] (Low pass):", "1.5", L"DOUBLE") +
         field("UseGPSFilter", "GPS Filter:", "1", L"BOOLEAN") +
         field("MaxAcc", "Max. acc. [g]: ", "1.0", L"DOUBLE") +
         field("gpsK", "GPS Sigma/T: ", "1.0", L"DOUBLE") +
         L"lmodeSelected,Mode: ," + choices + L",ONE_OF;" +
         field("autoCalibFactor", "AutoCalib factor:", "0.4", L"DOUBLE") +
         field("restAccThreshhold", "Acceleration: Rest threshholds:", ".1", L"DOUBLE") +
         field("restGyrThreshhold", "Angular Velocity: Rest threshholds:", ".24", L"DOUBLE") +
         field("autoCalibRecoveryTime", "AutoCalib min time [s]:", "36000", L"DOUBLE");
}

// The editor keeps the mode as its text; the file keeps the position in the choice list.
bool FlightStateIMUFactory::setup(IniFile* ini, std::string section) {
  if (!env.settingsDialog || ini == nullptr) return false;
  const std::vector<std::string> choices = estimationChoices();
  // The editor works on this copy, so leaving it without confirming does not touch ini.
  IniFile work;
  for (const char* key : SETTING_KEYS) {
    if (ini->isAvailable(section, key)) work.set(section, key, ini->get(section, key));
  }
  // A section without a mode shows the first entry ("automatic"), as a stored 0 would.
  const long e = std::strtol(work.get(section, "lmodeSelected").c_str(), nullptr, 10);
  // A position outside the list falls back to "automatic", which is always the first entry.
  work.set(section, "lmodeSelected", e >= 0 && e < long(choices.size()) ? choices[e] : choices[0]);
  if (!env.settingsDialog(work, section, settingsFieldCode(), "Accuracy.hti", true)) return false;
  // This writes the mode as text for a moment; the position written below must come after it.
  for (const char* key : SETTING_KEYS) ini->set(section, key, work.get(section, key));
  const std::string mode = work.get(section, "lmodeSelected");
  size_t entry = 0;
  while (entry < choices.size() && choices[entry] != mode) ++entry;
  // A text not found in the list is stored as 0.
  ini->set(section, "lmodeSelected", std::to_string(entry < choices.size() ? entry : 0));
  // Brings record up to date for the next Create; sensors already built keep their own copy of the
  // tuning.
  loadSetupFromIni(ini, section);
  return true;
}

// With c = 3 estimators, entry 0 gives mode 0, entries 1 to 3 mode 1, 4 to 6 mode 2, and 7, 8 and
// 9 modes 3, 4 and 5. Entry 5 selects position (5 - 1) % 3 = 1, the second estimator. At least one
// estimator must exist, since the remainder divides by their number.
void FlightStateIMUFactory::estimationFor(int e, int& mode,
                                          IRotationEstimationFactory::Type& type) const {
  const int c = int(estimators.size());
  if (e == 0) mode = 0;
  else if (e < 0 || e <= c) mode = 1;
  else if (e <= 2 * c) mode = 2;
  else if (e == 2 * c + 1) mode = 3;
  else if (e == 2 * c + 2) mode = 4;
  else mode = 5;
  // e − 1 read unsigned: every entry names a valid position.
  const uint64_t position = uint64_t(int64_t(e) - 1) % uint64_t(c);
  type = estimators[position]->getType();
}

// Yields 2c + 4 entries for c estimators. The settings file stores positions, so inserting or
// reordering entries changes the meaning of values already saved.
std::vector<std::string> FlightStateIMUFactory::estimationChoices() const {
  std::vector<std::string> list{"automatic"};
  for (const auto& f : estimators) list.push_back("gyro+(" + f->getName() + ")");
  for (const auto& f : estimators) list.push_back(f->getName());
  list.push_back("Particle-like filter");
  list.push_back("GPS, Gyro DeltaRotations combi.");
  list.push_back("Particle Deltarotations");
  return list;
}

std::unique_ptr<ISensor> FlightStateIMUFactory::Create() {
  // Works on a copy, so the values derived here do not flow back into record.
  InternalSensorFusion::Settings tuning = record.tuning;
  tuning.receiveBufferSize = 512;
  estimationFor(record.lmodeSelected, tuning.estimationMode, tuning.estimatorType);
  return std::make_unique<FlightStateIMU>(record.configMode, env, this, tuning);
}

bool FlightStateIMUFactory::isDataTypeSupported(ISensorData::Type type) {
  switch (type) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
    case 10: case 12: case 14: case 15: case 18:
      return true;
    default:
      return false;
  }
}

// The factory keeps ownership of the result. A position out of range gives null, which
// buildEstimatorTable skips.
IRotationEstimationFactory* FlightStateIMUFactory::getRotationEstimationFactory(int position) const {
  return position >= 0 && position < int(estimators.size()) ? estimators[position].get() : nullptr;
}
