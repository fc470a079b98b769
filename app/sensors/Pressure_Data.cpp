/*
 * Stores pressure and timestamp in the shared 12-byte payload and prints them in millibars.
 */
#include "Pressure_Data.h"

#include "SensorDataCodec.h"

const uint8_t* Pressure_Data::serialize(int* length) {
  sensordata::writeValueAndStamp(buffer_, pressure, timeStamp);
  *length = PAYLOAD_LENGTH;
  return buffer_;
}

// The inside flag is not part of the payload and keeps its value.
bool Pressure_Data::deserialize(const void* data, int length) {
  return sensordata::readValueAndStamp(data, length, pressure, timeStamp);
}

std::string Pressure_Data::printText() const {
  return std::string(inside ? "Inside" : "Outside") +
         sensordata::printfText("Pressure: %f mbars    timeStamp: %i\n", pressure, int(timeStamp));
}
