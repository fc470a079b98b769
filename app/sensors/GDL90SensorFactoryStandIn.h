#ifndef GDL90SENSORFACTORYSTANDIN_H_INCLUDED
#define GDL90SENSORFACTORYSTANDIN_H_INCLUDED

#include "SensorFactoryStandIn.h"

// Stands in for GDL90SensorFactory (the GDL90 receiver) at its sensor factory position.
class GDL90SensorFactoryStandIn : public SensorFactoryStandIn {
 public:
  explicit GDL90SensorFactoryStandIn(SensorManager* manager)
      : SensorFactoryStandIn(manager, typesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 18, 19, 20}),
                             "GDL90 compatible device") {}
};

#endif
