/*
 * Moves a turn rate and its timestamp to and from the payload, prints them and checks the rate
 * against the shared bounds.
 */
#include "records/TurnRate_Data.h"

#include "records/shared/ReadingLimits.h"
#include "records/shared/SensorDataCodec.h"

void TurnRate_Data::write(ByteWriter& out) const {
  out.f64(turnRate);
  out.u32(timeStamp);
}

void TurnRate_Data::read(ByteReader& in) {
  // Same order as write: the value's 8 bytes first, then the timestamp's 4.
  turnRate = in.f64();
  timeStamp = in.u32();
}

std::string TurnRate_Data::printText() const {
  return sensordata::printfText("TurnRate: %f \u00b0/s    timeStamp: %i\n", turnRate, int(timeStamp));
}

bool TurnRate_Data::isInRange() const { return limits::TURN_RATE_DPS.holds(turnRate); }
