/*
 * Turns a record type number into a new factory, which the caller then owns. Kinds with a class of
 * their own use the generic template and get their display name here. Pressure, temperature and
 * localizer/glideslope each share one record class between two kinds, so their factories take a
 * flag and supply the name themselves. A new kind needs its case here, or it ends in the null of
 * the default branch.
 */
#include "records/factories/SensorDataFactories.h"

std::unique_ptr<ISensorDataFactory> createSensorDataFactory(int type) {
  switch (type) {
    case ISensorData::GPS_DATA: return std::make_unique<SensorDataFactory<GPS_Data>>("GPS");
    case ISensorData::ATTITUDE_DATA:
      return std::make_unique<SensorDataFactory<Attitude_Data>>("Attitude");
    case ISensorData::HEADING_DATA:
      return std::make_unique<SensorDataFactory<Heading_Data>>("Heading");
    case ISensorData::ACCELERATION_DATA:
      return std::make_unique<SensorDataFactory<Acceleration_Data>>("Acceleration");
    case ISensorData::POSITION_DATA:
      return std::make_unique<SensorDataFactory<Position_Data>>("Position");
    case ISensorData::ALTITUDE_DATA:
      return std::make_unique<SensorDataFactory<Altitude_Data>>("Altitude");
    case ISensorData::GROUNDSPEED_DATA:
      return std::make_unique<SensorDataFactory<GroundSpeed_Data>>("GroundSpeed");
    case ISensorData::VERTICALSPEED_DATA:
      return std::make_unique<SensorDataFactory<VerticalSpeed_Data>>("VerticalSpeed");
    case ISensorData::TURNRATE_DATA:
      return std::make_unique<SensorDataFactory<TurnRate_Data>>("TurnRate");
    case ISensorData::AIRSPEED_DATA:
      return std::make_unique<SensorDataFactory<AirSpeed_Data>>("AirSpeed");
    case ISensorData::INSIDE_PRESSURE_DATA: return std::make_unique<PressureFactory>(true);
    case ISensorData::OUTSIDE_PRESSURE_DATA: return std::make_unique<PressureFactory>(false);
    // True stands for inside. The generic template would not do for this pair: a default
    // Temperature_Data is an inside one, so the outside kind would get records of the wrong type.
    case ISensorData::INSIDE_TEMPERATURE_DATA: return std::make_unique<TemperatureFactory>(true);
    case ISensorData::OUTSIDE_TEMPERATURE_DATA:
      return std::make_unique<TemperatureFactory>(false);
    case ISensorData::RAW_DATA: return std::make_unique<SensorDataFactory<Raw_Data>>("Raw");
    case ISensorData::TRAFFIC_DATA:
      return std::make_unique<SensorDataFactory<Traffic_Data>>("Traffic");
    case ISensorData::LOCALIZER_DATA: return std::make_unique<LocGsFactory>(true);
    case ISensorData::GLIDESLOPE_DATA: return std::make_unique<LocGsFactory>(false);
    case ISensorData::UAT_UPLINK_DATA:
      return std::make_unique<SensorDataFactory<UATUplink_Data>>("UAT Uplink");
    case ISensorData::ANGLE_OF_ATTACK_DATA:
      return std::make_unique<SensorDataFactory<AngleOfAttack_Data>>("Angle of Attack");
    case ISensorData::EXTENDED_HEADING_DATA:
      return std::make_unique<SensorDataFactory<ExtendedHeading_Data>>("True and Magnetic Heading");
    // A number without a case, such as -1, is answered with null and not with an exception, so a
    // caller has to test the pointer before using the factory.
    default: return nullptr;
  }
}
