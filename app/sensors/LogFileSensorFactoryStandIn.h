#ifndef LOGFILESENSORFACTORYSTANDIN_H_INCLUDED
#define LOGFILESENSORFACTORYSTANDIN_H_INCLUDED

#include "SensorFactoryStandIn.h"

// Stands in for LogFileSensorFactory (playback of recorded sensor logs) at its sensor factory position.
class LogFileSensorFactoryStandIn : public SensorFactoryStandIn {
 public:
  explicit LogFileSensorFactoryStandIn(SensorManager* manager)
      : SensorFactoryStandIn(manager, allTypes(),
                             "LogFile") {}
};

#endif
