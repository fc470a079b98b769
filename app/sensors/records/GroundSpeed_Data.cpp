/*
 * Writes, reads, prints and checks a ground-speed record; the 8-byte value goes before the 4-byte
 * timestamp on both sides.
 */
#include "records/GroundSpeed_Data.h"

#include "records/shared/ReadingLimits.h"
#include "records/shared/SensorDataCodec.h"

void GroundSpeed_Data::write(ByteWriter& out) const {
  out.f64(groundSpeed);
  out.u32(timeStamp);
}

void GroundSpeed_Data::read(ByteReader& in) {
  groundSpeed = in.f64();
  timeStamp = in.u32();
}

std::string GroundSpeed_Data::printText() const {
  auto s = sensordata::textStream();
  s << "GroundSpeed: " << groundSpeed << "Knots " << " timeStamp: " << timeStamp << "\n";
  return s.str();
}

// Only the speed is judged; any timestamp is accepted.
bool GroundSpeed_Data::isInRange() const { return limits::GROUND_SPEED_KT.holds(groundSpeed); }
