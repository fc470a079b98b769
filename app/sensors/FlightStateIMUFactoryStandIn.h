#ifndef FLIGHTSTATEIMUFACTORYSTANDIN_H_INCLUDED
#define FLIGHTSTATEIMUFACTORYSTANDIN_H_INCLUDED

#include "SensorFactoryStandIn.h"

// Stands in for FlightStateIMUFactory (the flight-state sensor) at its sensor factory position.
class FlightStateIMUFactoryStandIn : public SensorFactoryStandIn {
 public:
  explicit FlightStateIMUFactoryStandIn(SensorManager* manager)
      : SensorFactoryStandIn(manager, typesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 12, 10, 15, 16, 17, 18}),
                             "Official SensorFusion") {}
};

#endif
