/*
 * Converts an angle-of-attack sample to and from bytes in one fixed field order, and prints it
 * with its unit.
 */
#include "AngleOfAttack_Data.h"

#include "ByteStream.h"
#include "SensorDataCodec.h"

const uint8_t* AngleOfAttack_Data::serialize(int* length) {
  ByteWriter out(buffer_, PAYLOAD_LENGTH);
  out.f32(angle);
  out.f32(maxAngle);
  out.u32(timeStamp);
  // The unit goes last as a single byte, after 4 + 4 + 4 bytes, which makes 13 written.
  out.u8(uint8_t(unit));
  *length = PAYLOAD_LENGTH;
  return buffer_;
}

bool AngleOfAttack_Data::deserialize(const void* data, int length) {
  if (!sensordata::holdsFixedPayload(length, PAYLOAD_LENGTH)) return false;
  ByteReader in(data, length);
  angle = in.f32();
  maxAngle = in.f32();
  timeStamp = in.u32();
  unit = in.u8();
  return true;
}

std::string AngleOfAttack_Data::printText() const {
  // Any unit other than DEGREES is printed as parts.
  const char* unitText = unit == DEGREES ? "\u00b0" : " parts";
  auto s = sensordata::textStream();
  s << "AngleOfAttack: " << angle << unitText << " maxAngle: " << maxAngle << unitText
    << "  timeStamp: " << timeStamp << "\n";
  return s.str();
}
