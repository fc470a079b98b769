/*
 * Builds record blocks and hands changed records from one to another: the link thread moves its
 * own into the shared block, and the sensor moves them on into its block, both while holding the
 * shared mutex.
 */
#include "zavude/ZavUdeData.h"

#include "records/Acceleration_Data.h"
#include "records/AirSpeed_Data.h"
#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "records/GPS_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"
#include "records/Pressure_Data.h"
#include "records/TurnRate_Data.h"
#include "records/VerticalSpeed_Data.h"

bool ZavUdeData::takeChanged(ZavUdeData& from) {
  bool moved = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!from.entries[i].changed) {
      continue;
    }
    // Swapping leaves both sides with a record to write to. If this entry was still flagged, its
    // uncollected contents go back to the other side and the newer ones take their place.
    std::swap(entries[i].record, from.entries[i].record);
    from.entries[i].changed = false;
    entries[i].changed = true;
    moved = true;
  }
  return moved;
}

ZavUdeData createZavUdeData() {
  ZavUdeData d;
  auto& e = d.entries;
  // A type not listed here keeps a null record, which ZavUdeSensor reports as unsupported and for
  // which get() must not be called.
  e[ISensorData::GPS_DATA].record.reset(new GPS_Data());
  e[ISensorData::ATTITUDE_DATA].record.reset(new Attitude_Data());
  e[ISensorData::HEADING_DATA].record.reset(new Heading_Data());
  e[ISensorData::ACCELERATION_DATA].record.reset(new Acceleration_Data());
  e[ISensorData::POSITION_DATA].record.reset(new Position_Data());
  e[ISensorData::ALTITUDE_DATA].record.reset(new Altitude_Data());
  e[ISensorData::GROUNDSPEED_DATA].record.reset(new GroundSpeed_Data());
  e[ISensorData::VERTICALSPEED_DATA].record.reset(new VerticalSpeed_Data());
  e[ISensorData::TURNRATE_DATA].record.reset(new TurnRate_Data());
  e[ISensorData::AIRSPEED_DATA].record.reset(new AirSpeed_Data());
  e[ISensorData::OUTSIDE_PRESSURE_DATA].record.reset(
      new Pressure_Data(Pressure_Data::NO_READING, false, 0));
  return d;
}
