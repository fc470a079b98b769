/*
 * Writes and reads a position as longitude, latitude, timestamp; both directions must keep this
 * order, because the payload carries no field names.
 */
#include "Position_Data.h"

#include "ByteStream.h"
#include "SensorDataCodec.h"

const uint8_t* Position_Data::serialize(int* length) {
  ByteWriter out(buffer_, PAYLOAD_LENGTH);
  out.f64(longitude);
  out.f64(latitude);
  out.u32(timeStamp);
  *length = PAYLOAD_LENGTH;
  return buffer_;
}

bool Position_Data::deserialize(const void* data, int length) {
  // Longer payloads pass too; only their first 20 bytes are used.
  if (!sensordata::holdsFixedPayload(length, PAYLOAD_LENGTH)) return false;
  ByteReader in(data, length);
  longitude = in.f64();
  latitude = in.f64();
  timeStamp = in.u32();
  return true;
}

std::string Position_Data::printText() const {
  auto s = sensordata::textStream();
  s << "Longitude: " << longitude << " Latitude: " << latitude << " timeStamp: " << timeStamp
    << "\n";
  return s.str();
}
