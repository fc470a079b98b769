/*
 * Stores, restores, prints and range-checks one acceleration reading.
 */
#include "records/Acceleration_Data.h"

#include "records/shared/ReadingLimits.h"
#include "records/shared/SensorDataCodec.h"

// Must keep the same field order as read; three 8-byte values and a 4-byte stamp fill the 28 bytes
// declared for the class.
void Acceleration_Data::write(ByteWriter& out) const {
  out.f64(x);
  out.f64(y);
  out.f64(z);
  out.u32(timeStamp);
}

void Acceleration_Data::read(ByteReader& in) {
  x = in.f64();
  y = in.f64();
  z = in.f64();
  timeStamp = in.u32();
}

std::string Acceleration_Data::printText() const {
  auto s = sensordata::textStream();
  s << "Acceleration: X=" << x << ", Y=" << y << ", Z=" << z << "  timeStamp: " << timeStamp
    << "\n";
  return s.str();
}

bool Acceleration_Data::isInRange() const {
  return sensordata::within(irr::core::vector3d<double>(x, y, z), limits::ACCELERATION_MPS2);
}
