#ifndef POSITIONSIMULATIONSENSORFACTORYSTANDIN_H_INCLUDED
#define POSITIONSIMULATIONSENSORFACTORYSTANDIN_H_INCLUDED

#include "SensorFactoryStandIn.h"

// Stands in for PositionSimulationSensorFactory (the position simulation) at its sensor factory position.
class PositionSimulationSensorFactoryStandIn : public SensorFactoryStandIn {
 public:
  explicit PositionSimulationSensorFactoryStandIn(SensorManager* manager)
      : SensorFactoryStandIn(manager, allTypes(),
                             "Position Simulation") {}
};

#endif
