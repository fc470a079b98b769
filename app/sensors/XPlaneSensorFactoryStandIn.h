#ifndef XPLANESENSORFACTORYSTANDIN_H_INCLUDED
#define XPLANESENSORFACTORYSTANDIN_H_INCLUDED

#include "SensorFactoryStandIn.h"

// Stands in for XPlaneSensorFactory (the X-Plane link) at its sensor factory position.
class XPlaneSensorFactoryStandIn : public SensorFactoryStandIn {
 public:
  explicit XPlaneSensorFactoryStandIn(SensorManager* manager)
      : SensorFactoryStandIn(manager, typesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10, 12, 13, 15, 16, 17}),
                             "XPlane Flight Simulator") {}
};

#endif
