/*
 * Hands altitude and timestamp to the shared value-and-stamp codec for both directions and formats
 * them as text, with the unit fixed as metres.
 */
#include "Altitude_Data.h"

#include "SensorDataCodec.h"

const uint8_t* Altitude_Data::serialize(int* length) {
  sensordata::writeValueAndStamp(buffer_, altitude, timeStamp);
  *length = PAYLOAD_LENGTH;
  return buffer_;
}

bool Altitude_Data::deserialize(const void* data, int length) {
  return sensordata::readValueAndStamp(data, length, altitude, timeStamp);
}

std::string Altitude_Data::printText() const {
  auto s = sensordata::textStream();
  s << "Altitude: " << altitude << "meters above MSL   timeStamp: " << timeStamp << "\n";
  return s.str();
}
