/*
 * Builds one default record for every type up front and then hands out those same objects, while
 * Update, lastTimeUpdated and getWarning give constant answers.
 */
#include "NullSensor.h"

#include "SensorManager.h"

NullSensor::NullSensor(SensorManager* manager) {
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
    const auto type = ISensorData::Type(t);
    // The type number is the index, which getData relies on.
    records[size_t(t)] = manager->createSensorData(type);
    types.push_back(type);
  }
}

NullSensor::~NullSensor() = default;

std::string NullSensor::getName() {
  return "NullSensor";
}

bool NullSensor::Update() {
  return false;
}

bool NullSensor::lastTimeUpdated(ISensorData::Type type) {
  (void)type;
  return false;
}

ISensorData* NullSensor::getData(ISensorData::Type type) {
  // Guards the array index, as a type may be cast from a number outside the enum.
  if (!ISensorData::isValidType(type)) return nullptr;
  return records[size_t(type)].get();
}

bool NullSensor::isDataTypeSupported(ISensorData::Type type) {
  return ISensorData::isValidType(type);
}

std::vector<ISensorData::Type> NullSensor::getSupportedDataTypes() {
  return types;
}

ISensor::WarningLevel NullSensor::getWarning(ISensorData::Type type) {
  (void)type;
  return WRONG;
}
