#ifndef ZAVUDESENSORFACTORYSTANDIN_H_INCLUDED
#define ZAVUDESENSORFACTORYSTANDIN_H_INCLUDED

#include "SensorFactoryStandIn.h"

// Stands in for ZavUdeSensorFactory (the Zavude autopilot link) at its sensor factory position.
class ZavUdeSensorFactoryStandIn : public SensorFactoryStandIn {
 public:
  explicit ZavUdeSensorFactoryStandIn(SensorManager* manager)
      : SensorFactoryStandIn(manager, typesOf({3, 1, 9, 5, 0, 6, 2, 4, 8, 7, 11}),
                             "Zavude Autopilot + Sensors") {}
};

#endif
