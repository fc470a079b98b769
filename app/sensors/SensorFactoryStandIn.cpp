/*
 * Hands out a null sensor on each Create and refuses each setup, while the type list and the name
 * pass to the base class unchanged. The two static helpers make such type lists from plain
 * numbers.
 */
#include "SensorFactoryStandIn.h"

#include "NullSensor.h"

SensorFactoryStandIn::SensorFactoryStandIn(SensorManager* manager,
                                           std::vector<ISensorData::Type> supportedTypes,
                                           std::string name)
    : NoSetupGUISensorFactory(std::move(supportedTypes), std::move(name)), manager(manager) {}

bool SensorFactoryStandIn::setup(IniFile* ini, std::string section) {
  (void)ini;
  (void)section;
  return false;
}

std::unique_ptr<ISensor> SensorFactoryStandIn::Create() {
  return std::make_unique<NullSensor>(manager);
}

std::vector<ISensorData::Type> SensorFactoryStandIn::allTypes() {
  std::vector<ISensorData::Type> types;
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) types.push_back(ISensorData::Type(t));
  return types;
}

// Keeps the order and any duplicates; the numbers are cast without a range check.
std::vector<ISensorData::Type> SensorFactoryStandIn::typesOf(std::initializer_list<int> numbers) {
  std::vector<ISensorData::Type> types;
  for (int n : numbers) types.push_back(ISensorData::Type(n));
  return types;
}
