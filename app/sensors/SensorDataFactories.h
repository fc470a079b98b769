#ifndef SENSORDATAFACTORIES_H_INCLUDED
#define SENSORDATAFACTORIES_H_INCLUDED

// The record factory of each record kind with its display name, as the application registers
// them with the sensor manager, and the record classes in one include.

#include "AirSpeed_Data.h"
#include "Acceleration_Data.h"
#include "Altitude_Data.h"
#include "AngleOfAttack_Data.h"
#include "Attitude_Data.h"
#include "ExtendedHeading_Data.h"
#include "GPS_Data.h"
#include "GroundSpeed_Data.h"
#include "Heading_Data.h"
#include "ISensorDataFactory.h"
#include "LocGsFactory.h"
#include "LocGs_Data.h"
#include "Position_Data.h"
#include "PressureFactory.h"
#include "Pressure_Data.h"
#include "Raw_Data.h"
#include "SensorDataFactory.h"
#include "TemperatureFactory.h"
#include "Temperature_Data.h"
#include "Traffic_Data.h"
#include "TurnRate_Data.h"
#include "UATUplink_Data.h"
#include "VerticalSpeed_Data.h"

#include <memory>

// The factory for a type number 0 .. 20; null for any other number.
std::unique_ptr<ISensorDataFactory> createSensorDataFactory(int type);

#endif
