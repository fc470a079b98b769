/*
 * Converts an acceleration sample to and from its payload; serialize() and deserialize() must keep
 * the same field order, since the bytes carry no field names.
 */
#include "Acceleration_Data.h"

#include "ByteStream.h"
#include "SensorDataCodec.h"

const uint8_t* Acceleration_Data::serialize(int* length) {
  ByteWriter out(buffer_, PAYLOAD_LENGTH);
  out.f64(x);
  out.f64(y);
  out.f64(z);
  out.u32(timeStamp);
  *length = PAYLOAD_LENGTH;
  return buffer_;
}

bool Acceleration_Data::deserialize(const void* data, int length) {
  // The length is checked before the first read, so a rejected payload leaves the fields
  // unchanged.
  if (!sensordata::holdsFixedPayload(length, PAYLOAD_LENGTH)) return false;
  ByteReader in(data, length);
  x = in.f64();
  y = in.f64();
  z = in.f64();
  timeStamp = in.u32();
  return true;
}

std::string Acceleration_Data::printText() const {
  auto s = sensordata::textStream();
  s << "Acceleration: X=" << x << ", Y=" << y << ", Z=" << z << "  timeStamp: " << timeStamp
    << "\n";
  return s.str();
}
