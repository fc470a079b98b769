#ifndef SENSORMANAGER_H_INCLUDED
#define SENSORMANAGER_H_INCLUDED

#include "BatteryReader.h"
#include "IConfigOverride.h"
#include "ISensor.h"
#include "records/ISensorData.h"
#include "records/factories/ISensorDataFactory.h"
#include "ISensorFactory.h"
#include "ISensorForwarder.h"
#include "ISensorForwarderFactory.h"
#include "records/samples/SampleList.h"
#include "records/traffic/TrafficWarning.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class IniFile;
class IRadioManager;
class ISensorDataReceiver;
class Pressure_Data;
namespace irr {
class IrrlichtDevice;
}
namespace units {
class UnitConverter;
}

// The one object through which the program reaches its sensors. It owns the record factories,
// the sensor and forwarder factories, the configured sensors (position 0 always the null
// sensor) and the forwarders; builds them from "data/config.ini"; polls them once per frame;
// maps each record type to the sensor that serves it; and derives altimeter, vertical-speed,
// true-airspeed, UTC and battery values and the traffic warning. Main thread only.
class SensorManager {
 public:
  // What the manager needs of the application; the owner fills it in.
  struct Environment {
    // Resolves a path relative to the program directory ("data/config.ini").
    std::function<std::string(const std::string&)> getPath;
    // The window device; it runs one step after each sensor created so the window stays
    // responsive. May be null.
    irr::IrrlichtDevice* device = nullptr;
    // The display units of the traffic warning and of the altimeter setting. May be null
    // (metres and inches of mercury then).
    const units::UnitConverter* unitConverter = nullptr;
    // The timed banner: one message per owner, replaced by the owner's next one. level 0 .. 3,
    // durationMs -1 for no time limit.
    std::function<void(const void* owner, const std::wstring& text, int level, int durationMs)>
        setMessage;
    std::function<void(const void* owner)> removeMessage;
    // The current aircraft's own ICAO address and call sign, to recognise it among received
    // traffic; empty when there is no current aircraft.
    std::function<std::optional<OwnAircraft>()> currentAircraft;
    // Told after every load that the sensors changed (the panels relabel their buttons).
    std::function<void()> onSensorsChanged;
    // The last action of every update: the logbook follows the flight.
    std::function<void()> afterUpdate;
    // Before the sensors of a set-up go for another set-up: the logbook ends a flight while
    // their ground speed still tells whether the aircraft is down. Not called by the
    // destructor.
    std::function<void()> beforeUnload;
    std::function<void(const std::string&)> log;
    // The profile chooser: the user picks a configuration profile, which may rewrite and save
    // the settings. Unset: the stored set-up is used as it is.
    std::function<void(IniFile* ini)> chooseProfile;
    // The sensor set-up dialog on a working copy of the settings; true when confirmed. Unset:
    // always false.
    std::function<bool(IniFile* ini)> selectSensorSettings;
    // After a screen change, before the factories and sensors hear of it: the set-up window
    // is built again.
    std::function<void()> onScreenChanged;
    // Opens or closes the main menu's playback window (the log-file sensor's calibrate
    // button). Unset: nothing.
    std::function<void()> showPlaybackGUI;
    // Where the battery is read.
    std::string powerSupplyRoot = BatteryReader::SYSTEM_ROOT;
  };

  enum PLAYBACK_STATE { PLAYBACK_PLAYING = 0, PLAYBACK_PAUSED = 1, PLAYBACK_STOPPED = 2 };

  explicit SensorManager(Environment environment);
  ~SensorManager();

  SensorManager(const SensorManager&) = delete;
  SensorManager& operator=(const SensorManager&) = delete;

  // --- Registration; the manager owns what it is given. Positions are file format.
  void addSensorFactory(std::unique_ptr<ISensorFactory> factory);
  const std::vector<std::unique_ptr<ISensorFactory>>& getSensorFactories() const;
  void addSensorForwarderFactory(std::unique_ptr<ISensorForwarderFactory> factory);
  // Null for an index out of range.
  ISensorForwarderFactory* getForwarderFactory(int index) const;
  int getForwarderFactoryCount() const;
  // Replaces (and deletes) a factory set before; a type outside 0 .. 20 is ignored.
  void addSensorDataFactory(ISensorData::Type type, std::unique_ptr<ISensorDataFactory> factory);
  // Null for a type without a factory.
  ISensorDataFactory* getSensorDataFactory(ISensorData::Type type) const;
  // The configuration profiles, in the order the chooser offers them.
  void addSensorConfigOverride(std::unique_ptr<IConfigOverride> profile);
  const std::vector<std::unique_ptr<IConfigOverride>>& getSensorConfigOverrides() const {
    return configOverrides;
  }

  // --- Data access
  // The sensor serving the type. Null before the first load, after unload and for a type
  // outside 0 .. 20; after a load never null for 0 .. 20.
  ISensor* getDefaultSensor(ISensorData::Type type) const;
  // A new default record of the type; null for a type without a record factory.
  std::unique_ptr<ISensorData> createSensorData(ISensorData::Type type) const;
  // The configured sensors by position (0 the null sensor); null out of range.
  ISensor* getSensorInterface(int index) const;
  int getSensorInterfaceCount() const;
  // Every configured sensor that supports the type, in position order.
  std::vector<ISensor*> getSensorInterfaces(ISensorData::Type type) const;

  // --- Forwarders
  ISensorForwarder* getSensorForwarder(int index) const;
  int getSensorForwarderCount() const;
  // Appends a forwarder with its section number "F<section>", or -1 when it lasts this run only.
  void addSensorForwarder(std::unique_ptr<ISensorForwarder> forwarder, int section);
  // Appends a forwarder made by forwarder factory k after persisting it in "data/config.ini"
  // when the kind persists; a forwarder that could not be saved lasts this run only.
  void addSensorForwarder(int k, std::unique_ptr<ISensorForwarder> forwarder);
  // Deletes the forwarder at the list position and its section in "data/config.ini"; later
  // sections move down one.
  void deleteSensorForwarder(int position);
  void setAllForwarderPause(bool pause);

  // --- Receivers (not owned), told in registration order at the end of every update.
  void registerSensorDataReceiver(ISensorDataReceiver* receiver);
  // Removes the first registration only.
  void unregisterSensorDataReceiver(ISensorDataReceiver* receiver);

  // --- Playback of recordings
  // A seekable sensor offers itself while it is constructed; the one serving the most types
  // becomes primary.
  void registerSeekableSensor(ISeekableSensor* sensor);
  ISeekableSensor* getPrimarySeekableSensor() const;
  PLAYBACK_STATE getPlaybackState() const;
  void setPlaybackState(PLAYBACK_STATE state);
  float getPlaybackSpeed() const;
  void setPlaybackSpeed(float speed);
  bool getPlaybackLoop() const;
  void setPlaybackLoop(bool loop);
  // The main menu's playback window, once there is a main menu.
  void showPlaybackGUI();
  // The clock of the data shown, in seconds: the program's clock as of the last update, held
  // while a recording is paused or stopped. Averages over time take it, so that they stay as
  // they are while nothing new comes and go on from there when the recording plays on.
  double getDataSecs() const { return dataSecs; }
  // Counts the jumps of a recording (a seek, a loop back to its start, a stop): data from
  // before a jump belong to another time, and averages over time start afresh when it changes.
  uint32_t getDataJumps() const { return dataJumps; }
  // A seekable sensor tells its jumps; the filtered vertical speed starts afresh too.
  void tellPlaybackJump();

  void setActiveRadioManager(IRadioManager* radioManager);
  IRadioManager* getActiveRadioManager() const;
  irr::IrrlichtDevice* getIrrlichtDevice() const;
  // The timed banner of the environment, for sensors: one message per owner.
  void showMessage(const void* owner, const std::wstring& text, int level, int durationMs) const;
  // Takes the owner's banner down (an owner that goes away).
  void removeMessage(const void* owner) const;
  // A line for the program's log (no line end), for sensors and forwarders.
  void log(const std::string& line) const;

  // Calls OnCalibrate of every configured sensor; true when any handled it.
  bool OnCalibrationButtonPressed();
  // After a screen change: the factories, forwarder factories and sensors rebuild their windows.
  void OnScreenChanged();

  // --- Set-up in "data/config.ini"
  // Whether the start-up load lets the user choose a configuration profile first: always
  // unless the previous sensors are to be reused, and then only when none are stored.
  static bool shouldChooseProfileAtStart(bool autoSelectPreviousSensors, const IniFile& ini);
  // Builds the sensors and forwarders from the settings; expects nothing loaded (unload
  // first). chooseProfile: the user first picks a configuration profile.
  void loadSensorSettingsFromIni(IniFile* ini, bool chooseProfile);
  // Removes all sensors and forwarders (telling beforeUnload first when there are any);
  // factories, receivers and derived values stay.
  void unload();
  // True while a load or an unload runs: the profile chooser's modal frames run inside the
  // load, when the sensor list is half built, and must not update the sensors.
  bool isLoadingOrUnloading() const { return loadDepth != 0; }
  int findUsedSensorFactory(IniFile* ini) const;
  // The set-up dialog on the working copy; true when the user confirmed it.
  bool selectSensorSettings(IniFile* ini);
  void setAllPossibleDefaults(IniFile* ini, int sensor) const;

  // --- Per-frame update and derived values
  void Update();
  // 0 unknown, 1 discharging, 2 charging, full or on external power.
  int getBatteryState() const;
  double getBatteryFill() const;
  // False while fewer than 2 fill changes were seen; else the fill change per second.
  bool getBatteryChargeSpeed(double& rate);
  double getLastChargeSpeedMeasurementTime() const;
  // The worst warning of the position, attitude, heading and altitude sensors.
  int getDefaultSensorsWarningLevel() const;
  // m/s
  double getFilteredVerticalSpeed() const;
  // Whether a vertical speed reading has reached the filter since the sensors were loaded or
  // its source last held no reading.
  bool hasFilteredVerticalSpeed() const { return filterStarted; }
  // The outside static pressure record when it holds a usable reading, else the inside one
  // when it does; null when neither does. Borrowed from its sensor.
  Pressure_Data* getMostSuitablePressureData() const;
  // Metres; -1 without an altitude record.
  double getIndicatedAltitude() const;
  // Whether getIndicatedAltitude comes from a reading rather than a placeholder record.
  bool hasIndicatedAltitude() const;
  // hPa
  double getSeaLevelPressure() const;
  // The manual setting in the display unit while it drives the altitude, else "GPS/GNSS".
  std::wstring getAltimeterSetting() const;
  // Knots; -1 when it cannot be computed.
  double getTrueAirspeed() const;
  // From the GNSS sensor's fix when it carries the time, else the system clock, in UTC.
  void getUTCTime(int& hours, int& minutes, int& seconds) const;
  // Values outside 100 .. 2000 hPa are ignored.
  void setFallbackSeaLevelPressure(double hPa);
  double getFallbackSeaLevelPressure() const;
  void setForceAltimeterFallback(bool force);
  bool getForceAltimeterFallback() const;
  void setForceGNSSAltitude(bool force);
  bool getForceGNSSAltitude() const;
  int getTrafficWarningBand() const;
  bool getTrafficWarningsEnabled() const;

  // A pressure reading in hPa that a barometric formula can use.
  static bool isUsablePressure(double hPa);

 private:
  void runDevice() const;
  void advanceDataClock(double now);
  // The profile chooser of the environment.
  void chooseSensorConfigOverride(IniFile* ini);
  void updateBattery(double now);
  void updateVerticalSpeed(double now);
  void feedVerticalSpeed(double value, double now);
  // No vertical speed until the next reading, which then starts the filter anew.
  void forgetVerticalSpeed();
  void updateTrafficWarning();
  double referencePressure() const;
  template <typename T>
  T* recordOf(ISensorData::Type type) const;

  Environment env;
  IRadioManager* activeRadioManager = nullptr;
  std::vector<std::unique_ptr<ISensorFactory>> sensorFactories;
  std::vector<std::unique_ptr<ISensor>> sensors;
  std::vector<std::unique_ptr<ISensorForwarderFactory>> forwarderFactories;
  std::vector<std::unique_ptr<IConfigOverride>> configOverrides;
  // Which sensor serves each type; points into `sensors`. Empty while nothing is loaded.
  std::map<ISensorData::Type, ISensor*> typeMap;
  double lastBatteryReading = 0.0;
  std::vector<std::pair<std::unique_ptr<ISensorForwarder>, int>> forwarders;
  std::array<std::unique_ptr<ISensorDataFactory>, ISensorData::TYPE_COUNT> recordFactories;
  PLAYBACK_STATE playbackState = PLAYBACK_PLAYING;
  float playbackSpeed = 1.0f;
  bool playbackLoop = true;
  int warningLevel = 0;
  BatteryReader battery;
  int batteryState = 0;
  double batteryFill = 0.0;
  unsigned fillChanges = 0;
  SampleList<double, double> fillList;
  ISeekableSensor* primarySeekableSensor = nullptr;
  int primarySeekableTypes = -1;
  double dataSecs = 0.0;
  double lastClockSecs = -1.0;
  uint32_t dataJumps = 0;

  // Vertical speed: the filter and the last samples it was fed (see forgetVerticalSpeed).
  bool deriveVerticalSpeedFromPressure = false;
  double lastPressureAltitude = 0.0;
  bool hasLastPressureAltitude = false;
  uint32_t lastPressureTimestamp = 0;
  double filteredVerticalSpeed = 0.0;
  double lastFilterTime = 0.0;
  bool filterStarted = false;
  double filterRate = 0.34657359027997264;  // half-life 2 s
  double minFilterStep = 0.0001;
  uint32_t lastVerticalSpeedTimestamp = 0;

  double fallbackSeaLevelPressure = 1013.25;
  bool forceAltimeterFallback = false;
  bool forceGNSSAltitude = false;
  std::list<ISensorDataReceiver*> receivers;
  int trafficWarningBand = 10000;  // feet
  bool trafficWarningsEnabled = true;

  // Banner owners: each message replaces only its own predecessor.
  const char powerMessageOwner = 0;
  const char lowBatteryMessageOwner = 0;
  const char trafficMessageOwner = 0;
  bool lowBatteryMessageShown = false;
  int loadDepth = 0;
};

#endif
