#ifndef SCRIPTEDSENSOR_H_INCLUDED
#define SCRIPTEDSENSOR_H_INCLUDED

// A sensor whose records the test sets, registered with a real sensor manager, so that what
// reads the sensors (instruments, panels, receivers) is fed through the path the program uses.
// Header only: include it where the test links the sensors library.

#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Position_Data.h"
#include "ISensor.h"
#include "ISensorFactory.h"
#include "IniFile.h"
#include "records/factories/SensorDataFactories.h"
#include "SensorManager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ScriptedSensor : public ISensor {
 public:
  explicit ScriptedSensor(std::vector<ISensorData::Type> types) : types(std::move(types)) {}

  // The record of its type, which the sensor then offers; the sensor owns it. The next
  // Update reports it as new.
  template <typename T>
  T* set(std::unique_ptr<T> record) {
    T* raw = record.get();
    const ISensorData::Type type = raw->getType();
    offer(type);
    records[type] = std::move(record);
    renewed[type] = true;
    return raw;
  }
  // Offers the type (without a record until one is set).
  void offer(ISensorData::Type type) {
    if (!isDataTypeSupported(type)) types.push_back(type);
  }
  // Drops the record of the type, still offering it.
  void clear(ISensorData::Type type) { records.erase(type); }
  // Neither offers the type nor keeps its record.
  void withdraw(ISensorData::Type type) {
    clear(type);
    types.erase(std::remove(types.begin(), types.end(), type), types.end());
  }

  std::string getName() override { return "Scripted"; }
  bool Update() override {
    updated = renewed;
    renewed.clear();
    return !updated.empty();
  }
  bool lastTimeUpdated(ISensorData::Type type) override { return updated.count(type) != 0; }
  ISensorData* getData(ISensorData::Type type) override {
    const auto it = records.find(type);
    return it == records.end() || !isDataTypeSupported(type) ? nullptr : it->second.get();
  }
  bool isDataTypeSupported(ISensorData::Type type) override {
    return std::find(types.begin(), types.end(), type) != types.end();
  }
  std::vector<ISensorData::Type> getSupportedDataTypes() override { return types; }
  WarningLevel getWarning(ISensorData::Type type) override {
    const auto it = warnings.find(type);
    return it == warnings.end() ? GOOD : it->second;
  }

  // The calibration button: the label the sensor asks for (null: none) and what a press
  // does (empty: nothing, false).
  const wchar_t* calibLabel = nullptr;
  std::function<bool()> calibrate;
  const wchar_t* getCalibLabelOverride() const override { return calibLabel; }
  bool OnCalibrate() override { return calibrate ? calibrate() : false; }

  std::map<ISensorData::Type, WarningLevel> warnings;

  // Whether it stands for a receiver of real aircraft data (automatic logging follows it).
  bool usableForLogging = false;
  bool isUsableForAutomaticLogging() const override { return usableForLogging; }

 private:
  std::vector<ISensorData::Type> types;
  std::map<ISensorData::Type, std::unique_ptr<ISensorData>> records;
  std::map<ISensorData::Type, bool> renewed, updated;
};

// The record as a source fills it, with a stamp: a record stamped 0 is a placeholder, no reading.
template <typename T>
std::unique_ptr<T> filled(std::unique_ptr<T> record, uint32_t stamp = 1) {
  record->timeStamp = stamp;
  return record;
}

// The attitude record of a body pitched nose up by `pitch` and banked right (right wing down) by
// `roll`, both in degrees, heading north, as a source fills it.
inline std::unique_ptr<Attitude_Data> attitudeRecord(double pitch, double roll) {
  const double p = pitch * 0.017453292519943295, r = roll * 0.017453292519943295;
  const irr::core::vector3d<double> forward(0.0, std::sin(p), std::cos(p));
  const irr::core::vector3d<double> up(std::sin(r), std::cos(r) * std::cos(p),
                                       -std::cos(r) * std::sin(p));
  return filled(std::make_unique<Attitude_Data>(Matrix3x3(up, forward)));
}

// The aircraft's position (degrees), altitude (m) and ground speed (kt) as a source fills them;
// the sensor manager's next Update reports them as new.
inline void setFlightState(ScriptedSensor& sensor, double longitude, double latitude,
                           double altitude, double groundSpeed) {
  auto position = filled(std::make_unique<Position_Data>());
  position->longitude = longitude;
  position->latitude = latitude;
  sensor.set(std::move(position));
  auto height = filled(std::make_unique<Altitude_Data>());
  height->altitude = altitude;
  sensor.set(std::move(height));
  auto speed = filled(std::make_unique<GroundSpeed_Data>());
  speed->groundSpeed = groundSpeed;
  sensor.set(std::move(speed));
}

// A seekable sensor that serves no records, in place of a log-file player: it keeps its
// position and every position sought.
struct SeekableStandIn : ISeekableSensor {
  std::string getName() override { return "Recording"; }
  bool Update() override { return false; }
  bool lastTimeUpdated(ISensorData::Type) override { return false; }
  ISensorData* getData(ISensorData::Type) override { return nullptr; }
  bool isDataTypeSupported(ISensorData::Type) override { return false; }
  std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
  WarningLevel getWarning(ISensorData::Type) override { return GOOD; }
  float getPlayPosition() override { return position; }
  void setPlayPosition(float fraction) override {
    sought.push_back(fraction);
    position = fraction;
  }

  float position = 0.0f;
  std::vector<float> sought;
};

// Makes the one scripted sensor of a test; `made` is the last one made.
class ScriptedSensorFactory : public ISensorFactory {
 public:
  explicit ScriptedSensorFactory(std::vector<ISensorData::Type> types) : types(std::move(types)) {}
  void loadSetupFromIni(IniFile*, std::string) override {}
  bool setup(IniFile*, std::string) override { return true; }
  std::unique_ptr<ISensor> Create() override {
    auto sensor = std::make_unique<ScriptedSensor>(types);
    made = sensor.get();
    return sensor;
  }
  std::string getName() override { return "Scripted"; }
  std::vector<ISensorData::Type> getSupportedDataTypes() override { return types; }
  bool isDataTypeSupported(ISensorData::Type type) override {
    return std::find(types.begin(), types.end(), type) != types.end();
  }

  std::vector<ISensorData::Type> types;
  ScriptedSensor* made = nullptr;
};

// Makes sensor 1 of `manager` (a whole program's too) a scripted sensor that serves `types`;
// every other type goes to the null sensor. Null when the manager did not make it.
inline ScriptedSensor* installScriptedSensor(SensorManager& manager,
                                             const std::vector<ISensorData::Type>& types) {
  auto factory = std::make_unique<ScriptedSensorFactory>(types);
  ScriptedSensorFactory* kind = factory.get();
  manager.addSensorFactory(std::move(factory));
  std::string text = "SensorCount = 2\nForwarderCount = 0\n";
  for (ISensorData::Type t : types) text += "D" + std::to_string(int(t)) + " = 1\n";
  text += "[S1]\nFactoryIndex = " + std::to_string(manager.getSensorFactories().size() - 1) +
          "\nFactoryName = Scripted\n";
  IniFile ini;
  ini.setFromString(text);
  manager.loadSensorSettingsFromIni(&ini, false);
  return kind->made;
}

// Sensor 1 of `manager` becomes a scripted sensor serving position, altitude and ground speed,
// with those values taken in by an Update. Null when the manager did not make it.
inline ScriptedSensor* installFlyingSensor(SensorManager& manager, double longitude,
                                           double latitude, double altitude, double groundSpeed) {
  ScriptedSensor* sensor = installScriptedSensor(
      manager,
      {ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA, ISensorData::GROUNDSPEED_DATA});
  if (!sensor) return nullptr;
  setFlightState(*sensor, longitude, latitude, altitude, groundSpeed);
  manager.Update();
  return sensor;
}

// A real sensor manager with every record factory, loaded with the null sensor at position 0
// and one scripted sensor at position 1 that serves `types`; every other type stays with the
// null sensor. The battery is read from env.powerSupplyRoot: a folder without supplies (the
// default here) reads as unknown.
struct ScriptedSensors {
  explicit ScriptedSensors(std::vector<ISensorData::Type> types,
                           SensorManager::Environment env = noSystemBattery()) {
    manager = std::make_unique<SensorManager>(std::move(env));
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
      manager->addSensorDataFactory(ISensorData::Type(t), createSensorDataFactory(t));
    sensor = installScriptedSensor(*manager, types);
  }
  static SensorManager::Environment noSystemBattery() {
    SensorManager::Environment env;
    env.powerSupplyRoot = "/nonexistent/power_supply";
    return env;
  }

  std::unique_ptr<SensorManager> manager;
  ScriptedSensor* sensor = nullptr;
};

#endif
