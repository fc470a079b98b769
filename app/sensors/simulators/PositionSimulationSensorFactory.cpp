/*
 * Makes position simulation sensors that refer to the environment this factory owns, so the
 * factory must outlive them.
 */
#include "simulators/PositionSimulationSensorFactory.h"

#include "SensorManager.h"

namespace {

// Asks a temporary null sensor, so that the list follows that class.
std::vector<ISensorData::Type> nullSensorTypes(SensorManager* manager) {
  return NullSensor(manager).getSupportedDataTypes();
}

}  // namespace

PositionSimulationSensorFactory::PositionSimulationSensorFactory(
    SensorManager* manager, PositionSimulationEnvironment environment)
    : NoSetupGUISensorFactory(nullSensorTypes(manager), PositionSimulationSensor::NAME),
      manager(manager),
      env(std::move(environment)) {}

std::unique_ptr<ISensor> PositionSimulationSensorFactory::Create() {
  return std::make_unique<PositionSimulationSensor>(manager, env);
}
