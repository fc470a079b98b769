#ifndef FLIGHTGEARSENSORFACTORYSTANDIN_H_INCLUDED
#define FLIGHTGEARSENSORFACTORYSTANDIN_H_INCLUDED

#include "SensorFactoryStandIn.h"

// Stands in for FlightGearSensorFactory (the FlightGear link) at its sensor factory position.
class FlightGearSensorFactoryStandIn : public SensorFactoryStandIn {
 public:
  explicit FlightGearSensorFactoryStandIn(SensorManager* manager)
      : SensorFactoryStandIn(manager, typesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13}),
                             "FlightGear Flight Simulator") {}
};

#endif
