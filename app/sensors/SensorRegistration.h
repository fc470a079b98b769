#ifndef SENSORREGISTRATION_H_INCLUDED
#define SENSORREGISTRATION_H_INCLUDED

#include "GDL90SensorFactory.h"
#include "SensorGUIHooks.h"
#include "ZavUdeSensorFactory.h"

class SensorManager;

// Registers with the manager, in their fixed orders, the record factory of every type 0 .. 20
// and the sensor factories 0 .. 7. The positions are stored in "data/config.ini" and sent to
// other instances: a kind may only ever be appended.
// zavude: what the Zavude autopilot link needs of the program; gui: the settings editor and
// message boxes of the kinds with settings; gdl90Calibrate: the GDL90 calibration dialog.
void registerSensorKinds(SensorManager& manager,
                         ZavUdeSensorFactory::Environment zavude = ZavUdeSensorFactory::defaultEnvironment(),
                         SensorGUIHooks gui = {},
                         std::function<void(GDL90Sensor&)> gdl90Calibrate = nullptr);

#endif
