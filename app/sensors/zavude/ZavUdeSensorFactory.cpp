/*
 * Makes the Zavude sensors, handing each a pointer to this factory so that it can reach the sensor
 * manager and the environment. The default environment sets just the link targets; both callbacks
 * stay unset.
 */
#include "zavude/ZavUdeSensorFactory.h"

#include "zavude/ZavUdeSensor.h"
#include "zavude/ZavUdeThreadState.h"

ZavUdeSensorFactory::ZavUdeSensorFactory(SensorManager* sensorManager, Environment env)
    : NoSetupGUISensorFactory(ZavUdeSensor::supportedTypes(), NAME),
      manager(sensorManager),
      environment(std::move(env)) {}

ZavUdeSensorFactory::Environment ZavUdeSensorFactory::defaultEnvironment() {
  Environment env;
  env.targets = ZavUdeThreadState::defaultTargets();
  return env;
}

std::unique_ptr<ISensor> ZavUdeSensorFactory::Create() {
  return std::unique_ptr<ISensor>(new ZavUdeSensor(this));
}
