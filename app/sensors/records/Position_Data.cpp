/*
 * Writes, reads, prints and checks a position record of two coordinates and a timestamp.
 */
#include "records/Position_Data.h"

#include "records/shared/ReadingLimits.h"
#include "records/shared/SensorDataCodec.h"

// Longitude goes first. Both are float64, so changing the order on one side only would swap the
// coordinates with no length error.
void Position_Data::write(ByteWriter& out) const {
  out.f64(longitude);
  out.f64(latitude);
  out.u32(timeStamp);
}

void Position_Data::read(ByteReader& in) {
  longitude = in.f64();
  latitude = in.f64();
  timeStamp = in.u32();
}

std::string Position_Data::printText() const {
  auto s = sensordata::textStream();
  s << "Longitude: " << longitude << " Latitude: " << latitude << " timeStamp: " << timeStamp
    << "\n";
  return s.str();
}

bool Position_Data::isInRange() const {
  return limits::LATITUDE_DEG.holds(latitude) && limits::LONGITUDE_DEG.holds(longitude);
}
