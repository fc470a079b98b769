#ifndef INSTRUMENTREADINGS_H_INCLUDED
#define INSTRUMENTREADINGS_H_INCLUDED

#include "records/ISensorData.h"

#include <string>

class SensorManager;

// What the dial instruments read of the default sensors each frame, and the figures the turn
// coordinator and the slip strip share.

// The record of the type from the sensor that serves it; null without a sensor manager, before
// the sensors are loaded and while the sensor has no record.
ISensorData* defaultRecord(SensorManager* sensors, ISensorData::Type type);
// The same record only when it holds a reading (see SensorReading.h); null otherwise.
ISensorData* defaultReading(SensorManager* sensors, ISensorData::Type type);

// Degrees per second, positive to the right; 0 without a reading.
double currentTurnRate(SensorManager* sensors);

// The sideways share of the acceleration, X / |(X, Y, Z)|; X itself when the vector has length
// 0 exactly.
double lateralFraction(double x, double y, double z);
// The same of the default acceleration reading; false (fraction 0) without one: a placeholder
// tells nothing of slip or skid.
bool currentLateralFraction(SensorManager* sensors, double& fraction);

// The turn rate as printed under the dials: one decimal and " °/s" ("-3.2 °/s").
std::wstring turnRateText(double rate);

#endif
