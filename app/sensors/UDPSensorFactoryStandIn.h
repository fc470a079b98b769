#ifndef UDPSENSORFACTORYSTANDIN_H_INCLUDED
#define UDPSENSORFACTORYSTANDIN_H_INCLUDED

#include "SensorFactoryStandIn.h"

// Stands in for UDPSensorFactory (records forwarded by another instance) at its sensor factory position.
class UDPSensorFactoryStandIn : public SensorFactoryStandIn {
 public:
  explicit UDPSensorFactoryStandIn(SensorManager* manager)
      : SensorFactoryStandIn(manager, allTypes(),
                             "UDP (forwarded data)") {}
};

#endif
