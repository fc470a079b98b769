/*
 * Builds the configured sensors and forwarders from an ini file, owns them together with their
 * factories, and takes them down again. Factories must be registered first, because a load looks
 * the stored kinds up in those lists. A load fills the sensor list, then maps the record types to
 * its entries and adds the forwarders last; an unload drops the forwarders before the sensors. The
 * type map and the primary seekable sensor only borrow from the sensor list. Adding or deleting a
 * forwarder also edits "data/config.ini", by section numbers that can differ from list positions.
 */
#include "SensorManager.h"

#include "ISensorDataReceiver.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "NullSensor.h"
#include "SensorSetupIni.h"
#include "StringUtils.h"
#include "Timing.h"

#include <irrlicht.h>

#include <algorithm>
#include <climits>

namespace {

// Goes into fillList as its derivative list, which getBatteryChargeSpeed reads the rate from.
std::unique_ptr<SampleList<double, double>> batteryRateList() {
  return std::make_unique<SampleList<double, double>>(0.0, 0.0, nullptr, nullptr, 1.0, 3.0, false,
                                                      3.0);
}

// Counts a load or unload in progress for as long as it lives.
class LoadScope {
 public:
  // A counter and not a flag, because a load can run an unload inside itself: the depth goes 1, 2,
  // 1, so isLoadingOrUnloading stays true for the rest of the load.
  explicit LoadScope(int& depth) : depth(depth) { ++depth; }
  ~LoadScope() { --depth; }
  // A copy would count down twice for one count up.
  LoadScope(const LoadScope&) = delete;
  LoadScope& operator=(const LoadScope&) = delete;

 private:
  int& depth;
};

}  // namespace

// The battery reader takes its path from env, since the parameter has been moved from by then; env
// must therefore stay declared before battery. Starting lastBatteryReading at the present time
// puts the first battery reading more than a second after construction.
SensorManager::SensorManager(Environment environment)
    : env(std::move(environment)),
      lastBatteryReading(getSecs()),
      battery(env.powerSupplyRoot),
      fillList(1.0, 0.0, nullptr, batteryRateList(), 1.0, 3.0, false, 3.0) {}

SensorManager::~SensorManager() {
  // Its owner is being taken down: nothing of it may be called back any more.
  env.beforeUnload = nullptr;
  // The sensors and forwarders go while the factories that made them still exist.
  unload();
  // Each kind in registration order.
  for (auto& factory : sensorFactories) factory.reset();
  for (auto& factory : forwarderFactories) factory.reset();
  for (auto& factory : recordFactories) factory.reset();
  receivers.clear();
}

void SensorManager::log(const std::string& line) const {
  if (env.log) env.log(line);
}

void SensorManager::runDevice() const {
  if (env.device) env.device->run();
}

// --- Registration

void SensorManager::addSensorFactory(std::unique_ptr<ISensorFactory> factory) {
  // A null factory takes up no position, so the loops over the list can call each entry without a
  // test.
  if (factory) sensorFactories.push_back(std::move(factory));
}

const std::vector<std::unique_ptr<ISensorFactory>>& SensorManager::getSensorFactories() const {
  return sensorFactories;
}

void SensorManager::addSensorForwarderFactory(std::unique_ptr<ISensorForwarderFactory> factory) {
  if (factory) forwarderFactories.push_back(std::move(factory));
}

ISensorForwarderFactory* SensorManager::getForwarderFactory(int index) const {
  // The index can come straight from the settings file, so negative values must be turned away
  // before the cast to size_t makes them huge.
  if (index < 0 || index >= getForwarderFactoryCount()) return nullptr;
  return forwarderFactories[size_t(index)].get();
}

int SensorManager::getForwarderFactoryCount() const {
  return int(forwarderFactories.size());
}

void SensorManager::addSensorDataFactory(ISensorData::Type type,
                                         std::unique_ptr<ISensorDataFactory> factory) {
  if (!ISensorData::isValidType(type)) return;
  // Passing null empties the slot, after which createSensorData gives null for the type.
  recordFactories[size_t(type)] = std::move(factory);
}

ISensorDataFactory* SensorManager::getSensorDataFactory(ISensorData::Type type) const {
  if (!ISensorData::isValidType(type)) return nullptr;
  return recordFactories[size_t(type)].get();
}

// --- Data access

ISensor* SensorManager::getDefaultSensor(ISensorData::Type type) const {
  if (!ISensorData::isValidType(type)) return nullptr;
  const auto it = typeMap.find(type);
  return it == typeMap.end() ? nullptr : it->second;
}

std::unique_ptr<ISensorData> SensorManager::createSensorData(ISensorData::Type type) const {
  ISensorDataFactory* factory = getSensorDataFactory(type);
  return factory ? factory->Create() : nullptr;
}

ISensor* SensorManager::getSensorInterface(int index) const {
  if (index < 0 || index >= getSensorInterfaceCount()) return nullptr;
  return sensors[size_t(index)].get();
}

int SensorManager::getSensorInterfaceCount() const {
  return int(sensors.size());
}

std::vector<ISensor*> SensorManager::getSensorInterfaces(ISensorData::Type type) const {
  std::vector<ISensor*> result;
  // The null sensor at position 0 is asked like the others.
  for (const auto& sensor : sensors) {
    if (sensor->isDataTypeSupported(type)) result.push_back(sensor.get());
  }
  return result;
}

// --- Forwarders

ISensorForwarder* SensorManager::getSensorForwarder(int index) const {
  if (index < 0 || index >= getSensorForwarderCount()) return nullptr;
  return forwarders[size_t(index)].first.get();
}

int SensorManager::getSensorForwarderCount() const {
  return int(forwarders.size());
}

void SensorManager::addSensorForwarder(std::unique_ptr<ISensorForwarder> forwarder, int section) {
  if (forwarder) forwarders.emplace_back(std::move(forwarder), section);
}

// The section is composed in memory and the file is saved once at the end, so a kind that refuses
// to save leaves the stored file as it was.
void SensorManager::addSensorForwarder(int k, std::unique_ptr<ISensorForwarder> forwarder) {
  if (!forwarder) return;
  ISensorForwarderFactory* factory = getForwarderFactory(k);
  const std::string path = env.getPath ? env.getPath("data/config.ini") : std::string();
  IniFile file(path);
  // The new section number comes from the file and not from the list, which is shorter when a load
  // skipped a section. With ForwarderCount 3 and one section skipped, the list holds 2 entries but
  // the new section is number 3.
  const int m = getIniCount(file, "", "ForwarderCount", sensorini::MAX_FORWARDERS, "data/config.ini",
                            [this](const std::string& line) { log(line); });
  const std::string section = sensorini::forwarderSection(m);
  // A forwarder beyond the loader's limit would never come back: it lasts for this run only.
  if (!factory || m >= sensorini::MAX_FORWARDERS || !factory->saveSetupToIni(&file, section)) {
    addSensorForwarder(std::move(forwarder), -1);
    return;
  }
  file.set("", "ForwarderCount", convertToString<int>(m + 1));
  file.set(section, "ForwarderFactory", convertToString<int>(k));
  file.set(section, "ForwarderFactoryName", factory->getName());
  if (path.empty() || !file.save(path)) {
    log("The forwarder " + forwarder->getName() + " could not be saved in " + path +
        "; it lasts until the program ends.");
    addSensorForwarder(std::move(forwarder), -1);
    return;
  }
  addSensorForwarder(std::move(forwarder), m);
}

// The position counts list entries, while the paired number names the section in the file; -1
// means there is no section, and only the list changes. Example: with ForwarderCount 3, deleting
// section 1 moves section 2 to 1, stores a count of 2 and renumbers the entry that held 2.
void SensorManager::deleteSensorForwarder(int position) {
  if (position < 0 || position >= getSensorForwarderCount()) return;
  const int s = forwarders[size_t(position)].second;
  if (s >= 0) {
    const std::string path = env.getPath ? env.getPath("data/config.ini") : std::string();
    IniFile file(path);
    const int m = getIniCount(file, "", "ForwarderCount", sensorini::MAX_FORWARDERS,
                              "data/config.ini", [this](const std::string& line) { log(line); });
    file.removeSection(sensorini::forwarderSection(s));
    for (int k = s + 1; k < m; ++k) {
      // A missing section has nothing to move, so its gap shifts down by one like the rest and the
      // numbers kept in the list still match.
      if (file.isSectionAvailable(sensorini::forwarderSection(k))) {
        file.moveSection(sensorini::forwarderSection(k), sensorini::forwarderSection(k - 1));
      }
    }
    file.set("", "ForwarderCount", convertToString<int>(std::max(m - 1, 0)));
    if (path.empty() || !file.save(path)) log("The forwarder list could not be saved in " + path);
    // Entries without a section hold -1 and are never above s, so they keep it.
    for (auto& entry : forwarders) {
      if (entry.second > s) --entry.second;
    }
  }
  forwarders.erase(forwarders.begin() + position);
}

void SensorManager::setAllForwarderPause(bool pause) {
  for (auto& entry : forwarders) entry.first->setPause(pause);
}

// --- Receivers

void SensorManager::registerSensorDataReceiver(ISensorDataReceiver* receiver) {
  receivers.push_back(receiver);
}

void SensorManager::unregisterSensorDataReceiver(ISensorDataReceiver* receiver) {
  const auto it = std::find(receivers.begin(), receivers.end(), receiver);
  if (it != receivers.end()) receivers.erase(it);
}

// --- Playback

void SensorManager::registerSeekableSensor(ISeekableSensor* sensor) {
  // Counts the types now mapped to this sensor. As the best count starts at -1, even a sensor with
  // no mapped type can become primary; on a tie the earlier one stays.
  int count = 0;
  for (const auto& entry : typeMap) {
    if (entry.second == sensor) ++count;
  }
  if (count > primarySeekableTypes) {
    primarySeekableSensor = sensor;
    primarySeekableTypes = count;
  }
}

ISeekableSensor* SensorManager::getPrimarySeekableSensor() const {
  return primarySeekableSensor;
}

SensorManager::PLAYBACK_STATE SensorManager::getPlaybackState() const {
  return playbackState;
}

void SensorManager::setPlaybackState(PLAYBACK_STATE state) {
  playbackState = state;
}

float SensorManager::getPlaybackSpeed() const {
  return playbackSpeed;
}

// Only stored here: the data clock advances by program time whatever the speed.
void SensorManager::setPlaybackSpeed(float speed) {
  playbackSpeed = speed;
}

bool SensorManager::getPlaybackLoop() const {
  return playbackLoop;
}

void SensorManager::setPlaybackLoop(bool loop) {
  playbackLoop = loop;
}

void SensorManager::showPlaybackGUI() {
  if (env.showPlaybackGUI) env.showPlaybackGUI();
}

void SensorManager::advanceDataClock(double now) {
  // The playback state outlives a recording: it holds only while one is loaded. At the end of a
  // recording that does not loop its time stands still too.
  const bool held =
      primarySeekableSensor &&
      (playbackState != PLAYBACK_PLAYING ||
       (!playbackLoop && primarySeekableSensor->getPlayPosition() >= 1.0f));
  // The initial -1 makes the first call only set the reference time, and a clock that steps back
  // adds nothing. Going from 10.0 to 10.5 adds 0.5 s.
  if (!held && lastClockSecs >= 0.0 && now > lastClockSecs) dataSecs += now - lastClockSecs;
  // Set even while the clock is held; otherwise a pause of 60 s would be added in one go when
  // playing resumes.
  lastClockSecs = now;
}

void SensorManager::tellPlaybackJump() {
  ++dataJumps;
  forgetVerticalSpeed();
}

// The pointer is borrowed, and unload does not clear it.
void SensorManager::setActiveRadioManager(IRadioManager* radioManager) {
  activeRadioManager = radioManager;
}

IRadioManager* SensorManager::getActiveRadioManager() const {
  return activeRadioManager;
}

void SensorManager::removeMessage(const void* owner) const {
  if (env.removeMessage) env.removeMessage(owner);
}

void SensorManager::showMessage(const void* owner, const std::wstring& text, int level,
                                int durationMs) const {
  if (env.setMessage) {
    env.setMessage(owner, text, level, durationMs);
  }
}

irr::IrrlichtDevice* SensorManager::getIrrlichtDevice() const {
  return env.device;
}

bool SensorManager::OnCalibrationButtonPressed() {
  bool handled = false;
  // OnCalibrate stands first so that it runs for each sensor; with handled in front, the first
  // success would cut off the rest.
  for (auto& sensor : sensors) handled = sensor->OnCalibrate() || handled;
  return handled;
}

void SensorManager::OnScreenChanged() {
  if (env.onScreenChanged) env.onScreenChanged();
  for (auto& factory : sensorFactories) factory->OnScreenChanged();
  for (auto& factory : forwarderFactories) factory->OnScreenChanged();
  for (auto& sensor : sensors) sensor->OnScreenChanged();
}

// --- Set-up

bool SensorManager::shouldChooseProfileAtStart(bool autoSelectPreviousSensors, const IniFile& ini) {
  if (!autoSelectPreviousSensors) return true;
  // Only the null sensor stored: there is nothing to reuse.
  return getIniLong(ini, "", "SensorCount") == 1;
}

void SensorManager::loadSensorSettingsFromIni(IniFile* ini, bool chooseProfile) {
  const LoadScope loading(loadDepth);
  // A second load on top of the first would leave the old sensors running unmapped.
  if (!sensors.empty()) unload();
  // The chooser may rewrite the settings, so it has to finish before any of them is read.
  if (chooseProfile) chooseSensorConfigOverride(ini);

  // Must come before the sensors are built, because seekable ones register themselves from their
  // constructors.
  primarySeekableSensor = nullptr;
  primarySeekableTypes = -1;
  // Position 0 is the fallback for each type whose stored assignment is unusable.
  sensors.push_back(std::make_unique<NullSensor>(this));

  deriveVerticalSpeedFromPressure = getIniLong(*ini, "", "deriveVerticalSpeedFromPressure") != 0;
  // The filter keeps exp(-rate * dt) of its old value, so each rate is ln 2 divided by a
  // half-life: 2.5 s when derived from pressure, 2 s otherwise.
  filterRate = deriveVerticalSpeedFromPressure ? 0.2772588722239781 : 0.34657359027997264;
  minFilterStep = 0.0001;
  const long band = getIniLong(*ini, "", "trafficWarningAlitude");
  // Where long is wider than int, a stored 3000000000 becomes the largest int instead of wrapping
  // to a negative band.
  trafficWarningBand = int(std::clamp(band, long(INT_MIN), long(INT_MAX)));
  trafficWarningsEnabled = getIniLong(*ini, "", "enableTrafficWarnings") != 0;

  // Section number i is sensor position i: a section that builds nothing keeps its place with
  // a null sensor, so the type assignments of the later sections stay right.
  const int count = sensorini::usableSensorCount(*ini);
  for (int i = 1; i < count; ++i) {
    const std::string section = sensorini::sensorSection(i);
    ISensorFactory* factory = sensorini::factoryOfSection(*ini, i, sensorFactories);
    std::unique_ptr<ISensor> sensor;
    if (factory) {
      // Create takes no section, so the factory must have read this one just before; another
      // section of the same kind may use the same factory.
      factory->loadSetupFromIni(ini, section);
      sensor = factory->Create();
    }
    if (!sensor) {
      log("Sensor " + section + " names no sensor kind; a null sensor keeps its place");
      sensor = std::make_unique<NullSensor>(this);
    }
    sensors.push_back(std::move(sensor));
    runDevice();
  }

  // Runs once all sensors exist, since a type may name any position; until then getDefaultSensor
  // gives null. With three sensors a stored 2 picks the last one, while 3 or -1 falls back to the
  // null sensor.
  for (int n = 0; n < ISensorData::TYPE_COUNT; ++n) {
    const long i = getIniLong(*ini, "", sensorini::typeKey(n));
    const bool valid = i >= 0 && i < long(sensors.size());
    typeMap[ISensorData::Type(n)] = sensors[valid ? size_t(i) : 0].get();
  }

  const int forwarderCount =
      getIniCount(*ini, "", "ForwarderCount", sensorini::MAX_FORWARDERS, "data/config.ini",
                  [this](const std::string& line) { log(line); });
  for (int j = 0; j < forwarderCount; ++j) {
    const std::string section = sensorini::forwarderSection(j);
    // Clamping keeps an oversized number from wrapping onto a real factory: 4294967296 would
    // become 0, but clamped it is out of range and yields null.
    ISensorForwarderFactory* factory = getForwarderFactory(int(std::clamp(
        getIniLong(*ini, section, "ForwarderFactory"), long(INT_MIN), long(INT_MAX))));
    // Unlike a sensor, a skipped forwarder needs no placeholder, because each list entry carries
    // its own section number.
    if (!factory || !factory->loadSetupFromIni(ini, section)) continue;
    addSensorForwarder(factory->Create(), j);
    runDevice();
  }

  for (size_t i = 0; i < sensors.size(); ++i) {
    log("Sensor " + convertToString<unsigned long>(i) + ": " + sensors[i]->getName());
  }
  // The loading scope is still open here, so isLoadingOrUnloading is true during this call.
  if (env.onSensorsChanged) env.onSensorsChanged();
}

void SensorManager::unload() {
  const LoadScope unloading(loadDepth);
  // Called before anything is destroyed, so the callback can still read the sensors and their type
  // assignments.
  if (!sensors.empty() && env.beforeUnload) env.beforeUnload();
  // Forwarders go first, as Update hands them pointers to the sensors. Resetting one by one fixes
  // the order of destruction from first to last.
  for (auto& entry : forwarders) entry.first.reset();
  forwarders.clear();
  for (auto& sensor : sensors) sensor.reset();
  sensors.clear();
  // The map holds plain pointers to the sensors just deleted; once it is empty, getDefaultSensor
  // gives null.
  typeMap.clear();
  // The next set-up's vertical speed starts afresh: none is shown before its first reading.
  forgetVerticalSpeed();
}

void SensorManager::addSensorConfigOverride(std::unique_ptr<IConfigOverride> profile) {
  if (profile) configOverrides.push_back(std::move(profile));
}

void SensorManager::chooseSensorConfigOverride(IniFile* ini) {
  if (env.chooseProfile) {
    env.chooseProfile(ini);
  } else {
    log("No sensor profile chooser: the stored sensor set-up is used");
  }
}

// Without a dialog the answer is false, the same as when the user cancels.
bool SensorManager::selectSensorSettings(IniFile* ini) {
  return env.selectSensorSettings && env.selectSensorSettings(ini);
}

int SensorManager::findUsedSensorFactory(IniFile* ini) const {
  return sensorini::findUsedSensorFactory(*ini);
}

// Works with the registered factories, so registration has to come first; ini must not be null.
void SensorManager::setAllPossibleDefaults(IniFile* ini, int sensor) const {
  sensorini::setAllPossibleDefaults(*ini, sensor, sensorFactories);
}
