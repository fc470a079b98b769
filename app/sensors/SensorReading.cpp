/*
 * Decides whether a sensor's record may be used as a value. isPlaceholder picks out records that
 * were never filled, isReading adds the null and range checks, and readingOf applies both to what
 * a sensor delivers for a type. readingStamp serves the same rule on the writing side: it keeps
 * real readings clear of the stamp 0 that unstamped looks for. No state is kept between calls.
 */
#include "SensorReading.h"

#include "records/Acceleration_Data.h"
#include "records/AirSpeed_Data.h"
#include "records/Altitude_Data.h"
#include "records/AngleOfAttack_Data.h"
#include "records/Attitude_Data.h"
#include "records/ExtendedHeading_Data.h"
#include "records/GPS_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "ISensor.h"
#include "records/LocGs_Data.h"
#include "records/Position_Data.h"
#include "records/Pressure_Data.h"
#include "records/Temperature_Data.h"
#include "records/TurnRate_Data.h"
#include "records/VerticalSpeed_Data.h"

namespace {

// The cast is unchecked, so T must be the class that really stands behind the record's type; a
// wrong pairing in the switch below would read timeStamp from the wrong place.
template <typename T>
bool unstamped(const ISensorData& record) {
  return static_cast<const T&>(record).timeStamp == 0;
}

}  // namespace

bool isPlaceholder(const ISensorData& record) {
  switch (record.getType()) {
    case ISensorData::GPS_DATA:
      return unstamped<GPS_Data>(record);
    case ISensorData::ATTITUDE_DATA:
      return unstamped<Attitude_Data>(record);
    case ISensorData::HEADING_DATA:
      return unstamped<Heading_Data>(record);
    case ISensorData::ACCELERATION_DATA:
      return unstamped<Acceleration_Data>(record);
    case ISensorData::POSITION_DATA:
      return unstamped<Position_Data>(record);
    case ISensorData::ALTITUDE_DATA:
      return unstamped<Altitude_Data>(record);
    case ISensorData::GROUNDSPEED_DATA:
      return unstamped<GroundSpeed_Data>(record);
    case ISensorData::VERTICALSPEED_DATA:
      return unstamped<VerticalSpeed_Data>(record);
    case ISensorData::TURNRATE_DATA:
      return unstamped<TurnRate_Data>(record);
    case ISensorData::AIRSPEED_DATA:
      return unstamped<AirSpeed_Data>(record);
    case ISensorData::INSIDE_PRESSURE_DATA:
    case ISensorData::OUTSIDE_PRESSURE_DATA:
      return unstamped<Pressure_Data>(record);
    case ISensorData::INSIDE_TEMPERATURE_DATA:
    case ISensorData::OUTSIDE_TEMPERATURE_DATA:
      return unstamped<Temperature_Data>(record);
    case ISensorData::ANGLE_OF_ATTACK_DATA:
      return unstamped<AngleOfAttack_Data>(record);
    case ISensorData::EXTENDED_HEADING_DATA:
      return unstamped<ExtendedHeading_Data>(record);
    case ISensorData::LOCALIZER_DATA:
    case ISensorData::GLIDESLOPE_DATA: {
      // One modulation is enough for a signal: amplitudes 0 and 0.4 give false, 0 and 0 give true.
      // A record of another class gives a null pointer here and does not count as a placeholder.
      const auto* signal = dynamic_cast<const LocGs_Data*>(&record);
      return signal && signal->amplitude90Hz == 0.0f && signal->amplitude150Hz == 0.0f;
    }
    default:
      return false;
  }
}

bool isReading(const ISensorData* record) {
  // A value no aircraft has is no reading either, whatever level its sensor reports. Traffic is
  // judged target by target: one damaged report must not hide the others.
  if (!record || isPlaceholder(*record)) return false;
  return record->getType() == ISensorData::TRAFFIC_DATA || record->isInRange();
}

ISensorData* readingOf(ISensor* sensor, ISensorData::Type type) {
  if (!sensor || !sensor->isDataTypeSupported(type)) return nullptr;
  ISensorData* record = sensor->getData(type);
  return isReading(record) ? record : nullptr;
}

// Without a record the level passes through unchanged, so a missing value does not turn into
// WRONG.
ISensor::WarningLevel rangeCheckedLevel(const ISensorData* record, ISensor::WarningLevel level) {
  return record && !record->isInRange() ? ISensor::WRONG : level;
}

uint32_t readingStamp(uint64_t milliseconds) {
  // The cast keeps the value modulo 2^32: 4294967301 ms becomes 5, while 4294967296 ms becomes 0
  // and is returned as 1.
  const auto stamp = uint32_t(milliseconds);
  return stamp == 0 ? 1u : stamp;
}

bool holdsState(ISensorData::Type type) {
  return ISensorData::isValidType(type) && type != ISensorData::RAW_DATA &&
         type != ISensorData::TRAFFIC_DATA && type != ISensorData::UAT_UPLINK_DATA;
}
