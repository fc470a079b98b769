/*
 * Hands airspeed and timestamp to the shared value-and-stamp codec for both directions, so the two
 * cannot drift apart in layout.
 */
#include "AirSpeed_Data.h"

#include "SensorDataCodec.h"

const uint8_t* AirSpeed_Data::serialize(int* length) {
  sensordata::writeValueAndStamp(buffer_, airSpeed, timeStamp);
  *length = PAYLOAD_LENGTH;
  return buffer_;
}

bool AirSpeed_Data::deserialize(const void* data, int length) {
  return sensordata::readValueAndStamp(data, length, airSpeed, timeStamp);
}

std::string AirSpeed_Data::printText() const {
  return sensordata::printfText("AirSpeed: %f Knots    timeStamp: %i\n", airSpeed, int(timeStamp));
}
