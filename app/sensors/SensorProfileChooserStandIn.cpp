// Stands in for the sensor configuration profile chooser until the sensor set-up dialog
// exists: the stored set-up is used as it is.
#include "SensorManager.h"

void SensorManager::chooseSensorConfigOverride(IniFile* ini) {
  (void)ini;
  log("Sensor profile chooser not available: the stored sensor set-up is used");
}
