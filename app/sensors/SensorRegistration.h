#ifndef SENSORREGISTRATION_H_INCLUDED
#define SENSORREGISTRATION_H_INCLUDED

class SensorManager;

// Registers with the manager, in their fixed orders, the record factory of every type 0 .. 20
// and the sensor factories 0 .. 7. The positions are stored in "data/config.ini" and sent to
// other instances: a kind may only ever be appended.
void registerSensorKinds(SensorManager& manager);

#endif
