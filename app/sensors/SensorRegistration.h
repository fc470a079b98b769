#ifndef SENSORREGISTRATION_H_INCLUDED
#define SENSORREGISTRATION_H_INCLUDED

#include "ISensorFactory.h"
#include "ZavUdeSensorFactory.h"

#include <memory>

class SensorManager;

// Registers with the manager, in their fixed orders, the record factory of every type 0 .. 20
// and the sensor factories 0 .. 7. The positions are stored in "data/config.ini" and sent to
// other instances: a kind may only ever be appended.
// flightState: the flight-state sensor's factory (position 0), built where the flight-state
// sensor lives. zavude: what the Zavude autopilot link needs of the program.
void registerSensorKinds(SensorManager& manager, std::unique_ptr<ISensorFactory> flightState,
                         ZavUdeSensorFactory::Environment zavude =
                                                      ZavUdeSensorFactory::defaultEnvironment());

#endif
