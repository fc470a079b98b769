/*
 * Converts a turn rate reading to and from its binary payload, using the shared value-and-stamp
 * codec and a buffer inside the record.
 */
#include "TurnRate_Data.h"

#include "SensorDataCodec.h"

const uint8_t* TurnRate_Data::serialize(int* length) {
  sensordata::writeValueAndStamp(buffer_, turnRate, timeStamp);
  *length = PAYLOAD_LENGTH;
  return buffer_;
}

bool TurnRate_Data::deserialize(const void* data, int length) {
  return sensordata::readValueAndStamp(data, length, turnRate, timeStamp);
}

std::string TurnRate_Data::printText() const {
  return sensordata::printfText("TurnRate: %f \u00b0/s    timeStamp: %i\n", turnRate, int(timeStamp));
}
