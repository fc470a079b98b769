/*
 * Packs an angle-of-attack record into 13 bytes and reads, checks and prints it; the payload has
 * no field tags, so write and read must keep one order.
 */
#include "records/AngleOfAttack_Data.h"

#include "records/shared/ReadingLimits.h"

#include "records/shared/SensorDataCodec.h"

void AngleOfAttack_Data::write(ByteWriter& out) const {
  out.f32(angle);
  out.f32(maxAngle);
  out.u32(timeStamp);
  out.u8(uint8_t(unit));
}

void AngleOfAttack_Data::read(ByteReader& in) {
  angle = in.f32();
  maxAngle = in.f32();
  timeStamp = in.u32();
  // A single unsigned byte widens into the int, so a held unit of 257 comes back as 1.
  unit = in.u8();
}

std::string AngleOfAttack_Data::printText() const {
  const char* unitText = unit == DEGREES ? "\u00b0" : " parts";
  auto s = sensordata::textStream();
  s << "AngleOfAttack: " << angle << unitText << " maxAngle: " << maxAngle << unitText
    << "  timeStamp: " << timeStamp << "\n";
  return s.str();
}

bool AngleOfAttack_Data::isInRange() const {
  return limits::ANGLE_OF_ATTACK.holds(angle) && limits::ANGLE_OF_ATTACK.holds(maxAngle);
}
