#ifndef SENSORREGISTRATION_H_INCLUDED
#define SENSORREGISTRATION_H_INCLUDED

#include "SensorSettingsDialog.h"
#include "ZavUdeSensorFactory.h"

class SensorManager;

// Registers with the manager, in their fixed orders, the record factory of every type 0 .. 20
// and the sensor factories 0 .. 7. The positions are stored in "data/config.ini" and sent to
// other instances: a kind may only ever be appended.
// zavude: what the Zavude autopilot link needs of the program.
// services: the settings dialog and network control of the kinds that have them.
struct SensorKindServices {
  SensorSettingsDialog settingsDialog;
  NetworkControl network;
};
void registerSensorKinds(SensorManager& manager, ZavUdeSensorFactory::Environment zavude =
                                                      ZavUdeSensorFactory::defaultEnvironment(),
                         SensorKindServices services = {});

#endif
