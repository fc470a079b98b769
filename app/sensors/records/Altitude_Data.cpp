/*
 * Encodes, decodes, prints and range-checks one altitude reading.
 */
#include "records/Altitude_Data.h"

#include "records/shared/ReadingLimits.h"
#include "records/shared/SensorDataCodec.h"

// The order, value then stamp, has to match read.
void Altitude_Data::write(ByteWriter& out) const {
  out.f64(altitude);
  out.u32(timeStamp);
}

void Altitude_Data::read(ByteReader& in) {
  altitude = in.f64();
  timeStamp = in.u32();
}

std::string Altitude_Data::printText() const {
  auto s = sensordata::textStream();
  s << "Altitude: " << altitude << "meters above MSL   timeStamp: " << timeStamp << "\n";
  return s.str();
}

// Judges only the altitude; the timestamp plays no part.
bool Altitude_Data::isInRange() const { return limits::ALTITUDE_M.holds(altitude); }
