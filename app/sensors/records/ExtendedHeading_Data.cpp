/*
 * Stores two headings and a timestamp as 12 bytes, and prints and checks them; a NaN heading
 * passes through the payload as a legal value.
 */
#include "records/ExtendedHeading_Data.h"

#include "records/shared/SensorDataCodec.h"

#include <cmath>

void ExtendedHeading_Data::write(ByteWriter& out) const {
  out.f32(trueHeading);
  out.f32(magneticHeading);
  out.u32(timeStamp);
}

void ExtendedHeading_Data::read(ByteReader& in) {
  trueHeading = in.f32();
  magneticHeading = in.f32();
  timeStamp = in.u32();
}

std::string ExtendedHeading_Data::printText() const {
  auto s = sensordata::textStream();
  s << "True Heading: " << trueHeading << "\u00b0  Magnetic Heading: " << magneticHeading
    << "\u00b0  timeStamp: " << timeStamp << "\n";
  return s.str();
}

// Each heading is judged alone, so a record with one or both missing is still in range.
bool ExtendedHeading_Data::isInRange() const {
  // NaN says "not available"; an infinity or a huge value is damage.
  auto ok = [](float h) { return std::isnan(h) || sensordata::withinAngle(h); };
  return ok(trueHeading) && ok(magneticHeading);
}
