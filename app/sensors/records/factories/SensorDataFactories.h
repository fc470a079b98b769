#ifndef SENSORDATAFACTORIES_H_INCLUDED
#define SENSORDATAFACTORIES_H_INCLUDED

// The record factory of each record kind with its display name, as the application registers
// them with the sensor manager, and the record classes in one include.

#include "records/AirSpeed_Data.h"
#include "records/Acceleration_Data.h"
#include "records/Altitude_Data.h"
#include "records/AngleOfAttack_Data.h"
#include "records/Attitude_Data.h"
#include "records/ExtendedHeading_Data.h"
#include "records/GPS_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/factories/ISensorDataFactory.h"
#include "records/factories/LocGsFactory.h"
#include "records/LocGs_Data.h"
#include "records/Position_Data.h"
#include "records/factories/PressureFactory.h"
#include "records/Pressure_Data.h"
#include "records/Raw_Data.h"
#include "records/factories/SensorDataFactory.h"
#include "records/factories/TemperatureFactory.h"
#include "records/Temperature_Data.h"
#include "records/traffic/Traffic_Data.h"
#include "records/TurnRate_Data.h"
#include "records/traffic/UATUplink_Data.h"
#include "records/VerticalSpeed_Data.h"

#include <memory>

// The factory for a type number 0 .. 20; null for any other number.
std::unique_ptr<ISensorDataFactory> createSensorDataFactory(int type);

#endif
