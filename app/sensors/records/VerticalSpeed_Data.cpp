/*
 * Moves a vertical speed and its timestamp to and from the payload, prints them and checks the
 * speed against the shared bounds.
 */
#include "records/VerticalSpeed_Data.h"

#include "records/shared/ReadingLimits.h"
#include "records/shared/SensorDataCodec.h"

void VerticalSpeed_Data::write(ByteWriter& out) const {
  out.f64(verticalSpeed);
  out.u32(timeStamp);
}

void VerticalSpeed_Data::read(ByteReader& in) {
  verticalSpeed = in.f64();
  timeStamp = in.u32();
}

std::string VerticalSpeed_Data::printText() const {
  return sensordata::printfText("Vertical Speed: %f m/s    timeStamp: %i\n", verticalSpeed, int(timeStamp));
}

// Both bounds count as in range, while NaN fails; the timestamp is not checked.
bool VerticalSpeed_Data::isInRange() const { return limits::VERTICAL_SPEED_MPS.holds(verticalSpeed); }
