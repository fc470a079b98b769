/*
 * Reads and edits the sensor part of a set-up held in an IniFile, where sections describe the
 * sensors and the global D keys say which sensor serves which record type. Edits that add or
 * replace a sensor go through runSetup, which lets the factory fill a section and then marks it
 * with that factory's index. factoryOfSection later follows this index back to the factory, so the
 * mark must be written before types are assigned to the sensor.
 */
#include "SensorSetupIni.h"

#include "IniFile.h"
#include "IniNumbers.h"
#include "StringUtils.h"

namespace sensorini {

std::string sensorSection(int i) {
  return "S" + convertToString<int>(i);
}

std::string forwarderSection(int j) {
  return "F" + convertToString<int>(j);
}

std::string typeKey(int type) {
  return "D" + convertToString<int>(type);
}

ISensorFactory* factoryOfSection(const IniFile& ini, int i, const SensorFactoryList& factories) {
  if (!ini.isSectionAvailable(sensorSection(i))) return nullptr;
  const long index = getIniLong(ini, sensorSection(i), "FactoryIndex");
  if (index < 0 || index >= long(factories.size())) return nullptr;
  return factories[size_t(index)].get();
}

int usableSensorCount(const IniFile& ini) {
  int highest = 0;
  for (const auto& section : ini.data) {
    const std::string& name = section.first;
    if (name.size() < 2 || name[0] != 'S' || !isPositiveInteger(name.substr(1))) continue;
    const long i = readDecimalPrefix(name.substr(1));
    // Comparing with the rebuilt name drops other spellings such as "S01", and starting from
    // highest 0 drops "S0".
    if (i <= highest || i >= MAX_SENSORS || name != sensorSection(int(i))) continue;
    highest = int(i);
  }
  const int count = getIniCount(ini, "", "SensorCount", MAX_SENSORS);
  // With S1 and S3 present the limit is 4: a stored count of 9 gives 4, a count of 2 stays 2.
  const int limit = highest + 1;
  if (count < 1) return 1;
  return count < limit ? count : limit;
}

// The result is a sensor number, not a factory index. Values 0, 2, 2 give 2, while 2, 3 give 0.
int findUsedSensorFactory(const IniFile& ini) {
  long used = 0;
  for (int n = 0; n < ISensorData::TYPE_COUNT; ++n) {
    const long sensor = getIniLong(ini, "", typeKey(n));
    if (sensor == 0) continue;
    if (used == 0) {
      used = sensor;
    } else if (sensor != used) {
      return 0;
    }
  }
  return int(used);
}

void setAllPossibleDefaults(IniFile& ini, int sensor, const SensorFactoryList& factories) {
  if (sensor <= 0) {
    for (int n = 0; n < ISensorData::TYPE_COUNT; ++n) ini.set("", typeKey(n), "0");
    return;
  }
  ISensorFactory* factory = factoryOfSection(ini, sensor, factories);
  if (!factory) return;
  // Types the factory does not support keep the sensor they had.
  for (ISensorData::Type type : factory->getSupportedDataTypes()) {
    if (ISensorData::isValidType(type)) ini.set("", typeKey(type), convertToString<int>(sensor));
  }
}

namespace {

bool runSetup(IniFile& ini, int section, int k, const SensorFactoryList& factories) {
  if (k < 0 || k >= int(factories.size())) return false;
  ISensorFactory* factory = factories[size_t(k)].get();
  const std::string name = sensorSection(section);
  // A refused setup leaves the section without a new factory name and index.
  if (!factory->setup(&ini, name)) return false;
  ini.set(name, "FactoryName", factory->getName());
  ini.set(name, "FactoryIndex", convertToString<int>(k));
  return true;
}

}  // namespace

bool addSensor(IniFile& ini, int listLength, int k, const SensorFactoryList& factories) {
  return runSetup(ini, listLength, k, factories);
}

void removeSensor(IniFile& ini, int i, int listLength) {
  if (i < 1 || i >= listLength) return;
  ini.removeSection(sensorSection(i));
  // Going upwards, each section moves into the number just freed. Removing 2 of 4 turns S3 into
  // S2, and a type served by 3 is then served by 2.
  for (int j = i + 1; j < listLength; ++j) {
    if (ini.isSectionAvailable(sensorSection(j))) ini.moveSection(sensorSection(j), sensorSection(j - 1));
  }
  ini.set("", "SensorCount", convertToString<int>(listLength - 1));
  for (int n = 0; n < ISensorData::TYPE_COUNT; ++n) {
    const long sensor = getIniLong(ini, "", typeKey(n));
    if (sensor == i) {
      ini.set("", typeKey(n), "0");
    } else if (sensor > i) {
      ini.set("", typeKey(n), convertToString<long>(sensor - 1));
    }
  }
}

bool useOneSensor(IniFile& ini, int listLength, int k, const SensorFactoryList& factories) {
  // The setup runs on the number after the list, so the present sensors stay until it is accepted.
  if (!runSetup(ini, listLength, k, factories)) return false;
  if (listLength != 1) {
    for (int j = 0; j < listLength; ++j) ini.removeSection(sensorSection(j));
    ini.moveSection(sensorSection(listLength), sensorSection(1));
  }
  // All types are cleared first; in the reverse order this would wipe the new assignments.
  setAllPossibleDefaults(ini, 0, factories);
  setAllPossibleDefaults(ini, 1, factories);
  ini.set("", "SensorCount", "2");
  return true;
}

bool assignType(IniFile& ini, int type, int sensor, const SensorFactoryList& factories) {
  if (!ISensorData::isValidType(type)) return false;
  bool supported = sensor == 0;
  if (sensor > 0) {
    ISensorFactory* factory = factoryOfSection(ini, sensor, factories);
    supported = factory && factory->isDataTypeSupported(ISensorData::Type(type));
  }
  // A refused sensor does not leave the old assignment in place: the type falls back to the null
  // sensor.
  ini.set("", typeKey(type), supported ? convertToString<int>(sensor) : "0");
  return supported;
}

bool editSensor(IniFile& ini, int i, const SensorFactoryList& factories) {
  if (i < 1) return false;
  ISensorFactory* factory = factoryOfSection(ini, i, factories);
  return factory && factory->setup(&ini, sensorSection(i));
}

}  // namespace sensorini
