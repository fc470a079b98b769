/*
 * Converts a vertical speed reading to and from its binary payload, with the value and stamp
 * layout left to the shared codec.
 */
#include "VerticalSpeed_Data.h"

#include "SensorDataCodec.h"

const uint8_t* VerticalSpeed_Data::serialize(int* length) {
  sensordata::writeValueAndStamp(buffer_, verticalSpeed, timeStamp);
  *length = PAYLOAD_LENGTH;
  return buffer_;
}

bool VerticalSpeed_Data::deserialize(const void* data, int length) {
  return sensordata::readValueAndStamp(data, length, verticalSpeed, timeStamp);
}

std::string VerticalSpeed_Data::printText() const {
  return sensordata::printfText("Vertical Speed: %f m/s    timeStamp: %i\n", verticalSpeed, int(timeStamp));
}
