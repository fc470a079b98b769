/*
 * Condenses the latest sensor records into one AircraftState whose have flags tell which values
 * may be used. Each quantity comes from its own record if there is one, and otherwise from a valid
 * GNSS record of the same sensor. The choice depends on the record being present, not on its
 * value: a dedicated record with a non-finite value leaves the flag false and does not fall back.
 */
#include "AircraftState.h"

#include "ISensor.h"
#include "SensorManager.h"
#include "SensorReading.h"
#include "records/Altitude_Data.h"
#include "records/GPS_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <cmath>

namespace {

// The GNSS record the sensor serving `type` also carries, while its fix is valid.
const GPS_Data* validFix(SensorManager* sensors, ISensorData::Type type) {
  auto* fix = static_cast<GPS_Data*>(
      readingOf(sensors->getDefaultSensor(type), ISensorData::GPS_DATA));
  return fix && fix->status == 1 ? fix : nullptr;
}

// The cast is unchecked, so Record must be the class that belongs to type.
template <typename Record>
const Record* latestReading(SensorManager* sensors, ISensorData::Type type) {
  return static_cast<const Record*>(readingOf(sensors->getDefaultSensor(type), type));
}

// Only finite values are state: a corrupt record must not reach the geometry.
bool take(double value, double& into) {
  if (!std::isfinite(value)) return false;
  into = value;
  return true;
}

}  // namespace

AircraftState readAircraftState(SensorManager* sensors) {
  AircraftState s;
  if (!sensors) return s;
  if (auto* p = latestReading<Position_Data>(sensors, ISensorData::POSITION_DATA)) {
    // Both coordinates must be finite; the time stamp is copied even when they are not.
    s.havePosition = std::isfinite(p->longitude) && std::isfinite(p->latitude);
    if (s.havePosition) s.position = ChartPosition(p->longitude, p->latitude);
    s.positionStamp = p->timeStamp;
  } else if (const GPS_Data* fix = validFix(sensors, ISensorData::POSITION_DATA)) {
    s.havePosition = std::isfinite(fix->longitude) && std::isfinite(fix->latitude);
    if (s.havePosition) s.position = ChartPosition(fix->longitude, fix->latitude);
    s.positionStamp = fix->timeStamp;
  }
  // A warning is looked up only for a position that is in use.
  if (s.havePosition) {
    ISensor* source = sensors->getDefaultSensor(ISensorData::POSITION_DATA);
    s.positionFlagged = source && source->getWarning(ISensorData::POSITION_DATA) == ISensor::WRONG;
  }
  if (auto* a = latestReading<Altitude_Data>(sensors, ISensorData::ALTITUDE_DATA)) {
    s.haveAltitude = take(a->altitude, s.altitude);
  } else if (const GPS_Data* fix = validFix(sensors, ISensorData::ALTITUDE_DATA)) {
    s.haveAltitude = take(fix->altitude, s.altitude);
  }
  if (auto* g = latestReading<GroundSpeed_Data>(sensors, ISensorData::GROUNDSPEED_DATA)) {
    s.haveGroundSpeed = take(g->groundSpeed, s.groundSpeed);
  } else if (const GPS_Data* fix = validFix(sensors, ISensorData::GROUNDSPEED_DATA)) {
    s.haveGroundSpeed = take(fix->groundSpeed, s.groundSpeed);
  }
  if (auto* h = latestReading<Heading_Data>(sensors, ISensorData::HEADING_DATA)) {
    s.haveHeading = take(h->heading, s.heading);
  } else if (const GPS_Data* fix = validFix(sensors, ISensorData::HEADING_DATA)) {
    // Ground track stands in for heading here, so the two differ in a crosswind.
    s.haveHeading = take(fix->groundTrack, s.heading);
  }
  return s;
}
