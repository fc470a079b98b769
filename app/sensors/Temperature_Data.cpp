/*
 * Converts a temperature reading to and from its binary payload through the shared value-and-stamp
 * codec; the bytes are built in the record's own buffer, so the next serialize overwrites them.
 */
#include "Temperature_Data.h"

#include "SensorDataCodec.h"

const uint8_t* Temperature_Data::serialize(int* length) {
  sensordata::writeValueAndStamp(buffer_, temperature, timeStamp);
  *length = PAYLOAD_LENGTH;
  return buffer_;
}

bool Temperature_Data::deserialize(const void* data, int length) {
  return sensordata::readValueAndStamp(data, length, temperature, timeStamp);
}

std::string Temperature_Data::printText() const {
  return std::string(inside ? "Inside" : "Outside") +
         sensordata::printfText("Temperature: %f \u00b0C    timeStamp: %i\n", temperature, int(timeStamp));
}
