/*
 * Encodes, decodes, prints and range-checks one airspeed reading; write and read must keep the
 * same field order.
 */
#include "records/AirSpeed_Data.h"

#include "records/shared/ReadingLimits.h"
#include "records/shared/SensorDataCodec.h"

void AirSpeed_Data::write(ByteWriter& out) const {
  out.f64(airSpeed);
  out.u32(timeStamp);
}

void AirSpeed_Data::read(ByteReader& in) {
  airSpeed = in.f64();
  timeStamp = in.u32();
}

std::string AirSpeed_Data::printText() const {
  // The cast matches the unsigned stamp to %i.
  return sensordata::printfText("AirSpeed: %f Knots    timeStamp: %i\n", airSpeed, int(timeStamp));
}

bool AirSpeed_Data::isInRange() const { return limits::AIRSPEED_KT.holds(airSpeed); }
