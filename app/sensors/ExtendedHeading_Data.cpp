/*
 * Packs two headings and a timestamp into the record's own buffer and reads them back in the same
 * order, as 4 + 4 + 4 = 12 bytes.
 */
#include "ExtendedHeading_Data.h"

#include "ByteStream.h"
#include "SensorDataCodec.h"

const uint8_t* ExtendedHeading_Data::serialize(int* length) {
  ByteWriter out(buffer_, PAYLOAD_LENGTH);
  out.f32(trueHeading);
  out.f32(magneticHeading);
  out.u32(timeStamp);
  *length = PAYLOAD_LENGTH;
  return buffer_;
}

bool ExtendedHeading_Data::deserialize(const void* data, int length) {
  // Checked before the first read, so a payload that is too short leaves all three fields as they
  // were.
  if (!sensordata::holdsFixedPayload(length, PAYLOAD_LENGTH)) return false;
  ByteReader in(data, length);
  trueHeading = in.f32();
  magneticHeading = in.f32();
  timeStamp = in.u32();
  return true;
}

std::string ExtendedHeading_Data::printText() const {
  auto s = sensordata::textStream();
  s << "True Heading: " << trueHeading << "\u00b0  Magnetic Heading: " << magneticHeading
    << "\u00b0  timeStamp: " << timeStamp << "\n";
  return s.str();
}
