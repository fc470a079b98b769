#ifndef POSITIONSIMULATIONSENSORFACTORY_H_INCLUDED
#define POSITIONSIMULATIONSENSORFACTORY_H_INCLUDED

#include "NoSetupGUISensorFactory.h"
#include "simulators/PositionSimulationSensor.h"

class SensorManager;

// "Position Simulation" (sensor factory 7): no settings; every type of a null sensor.
class PositionSimulationSensorFactory : public NoSetupGUISensorFactory {
 public:
  PositionSimulationSensorFactory(SensorManager* manager, PositionSimulationEnvironment environment);

  std::unique_ptr<ISensor> Create() override;

 private:
  SensorManager* manager;
  PositionSimulationEnvironment env;
};

#endif
