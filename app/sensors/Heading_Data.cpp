/*
 * Converts the heading record to and from the shared 12-byte value-and-stamp payload and prints it
 * as text.
 */
#include "Heading_Data.h"

#include "SensorDataCodec.h"

const uint8_t* Heading_Data::serialize(int* length) {
  // The helper takes no length, so buffer_ has to hold all 12 bytes.
  sensordata::writeValueAndStamp(buffer_, heading, timeStamp);
  *length = PAYLOAD_LENGTH;
  return buffer_;
}

bool Heading_Data::deserialize(const void* data, int length) {
  return sensordata::readValueAndStamp(data, length, heading, timeStamp);
}

std::string Heading_Data::printText() const {
  auto s = sensordata::textStream();
  s << "Heading: " << heading << "\u00b0  timeStamp: " << timeStamp << "\n";
  return s.str();
}
