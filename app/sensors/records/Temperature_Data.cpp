/*
 * Writes, reads, prints and range-checks a temperature record. The inside flag is not in the
 * payload, so read leaves it as the receiver's record had it.
 */
#include "records/Temperature_Data.h"

#include "records/shared/ReadingLimits.h"
#include "records/shared/SensorDataCodec.h"

void Temperature_Data::write(ByteWriter& out) const {
  out.f64(temperature);
  out.u32(timeStamp);
}

void Temperature_Data::read(ByteReader& in) {
  temperature = in.f64();
  timeStamp = in.u32();
}

std::string Temperature_Data::printText() const {
  return std::string(inside ? "Inside" : "Outside") +
         sensordata::printfText("Temperature: %f \u00b0C    timeStamp: %i\n", temperature, int(timeStamp));
}

bool Temperature_Data::isInRange() const {
  // -300 lies outside the table's -100 .. 100, so without the first test a record with no reading
  // would fail the check.
  return temperature == NO_READING || limits::TEMPERATURE_C.holds(temperature);
}
