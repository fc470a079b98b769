/*
 * Turns the ground speed record into its 12-byte payload and back through the shared
 * value-and-stamp helpers, and into a line of text.
 */
#include "GroundSpeed_Data.h"

#include "SensorDataCodec.h"

const uint8_t* GroundSpeed_Data::serialize(int* length) {
  sensordata::writeValueAndStamp(buffer_, groundSpeed, timeStamp);
  *length = PAYLOAD_LENGTH;
  return buffer_;
}

bool GroundSpeed_Data::deserialize(const void* data, int length) {
  // Under 12 bytes this gives false and changes neither field.
  return sensordata::readValueAndStamp(data, length, groundSpeed, timeStamp);
}

std::string GroundSpeed_Data::printText() const {
  auto s = sensordata::textStream();
  s << "GroundSpeed: " << groundSpeed << "Knots " << " timeStamp: " << timeStamp << "\n";
  return s.str();
}
