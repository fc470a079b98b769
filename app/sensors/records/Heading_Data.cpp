/*
 * Writes, reads, prints and checks a heading record, value first and timestamp second on both
 * sides.
 */
#include "records/Heading_Data.h"

#include "records/shared/SensorDataCodec.h"

void Heading_Data::write(ByteWriter& out) const {
  out.f64(heading);
  out.u32(timeStamp);
}

void Heading_Data::read(ByteReader& in) {
  heading = in.f64();
  timeStamp = in.u32();
}

std::string Heading_Data::printText() const {
  auto s = sensordata::textStream();
  s << "Heading: " << heading << "\u00b0  timeStamp: " << timeStamp << "\n";
  return s.str();
}

// The timestamp plays no part in the verdict.
bool Heading_Data::isInRange() const {
  return sensordata::withinAngle(heading);
}
