/*
 * Carries the 90 Hz and 150 Hz amplitudes of a localizer or glideslope record as two float32
 * values, 4 + 4 = 8 bytes, with no timestamp.
 */
#include "LocGs_Data.h"

#include "ByteStream.h"
#include "SensorDataCodec.h"

const uint8_t* LocGs_Data::serialize(int* length) {
  ByteWriter out(buffer_, PAYLOAD_LENGTH);
  out.f32(amplitude90Hz);
  out.f32(amplitude150Hz);
  *length = PAYLOAD_LENGTH;
  return buffer_;
}

// The localizer flag is not in the payload, so a read keeps the kind the record already had.
bool LocGs_Data::deserialize(const void* data, int length) {
  if (!sensordata::holdsFixedPayload(length, PAYLOAD_LENGTH)) return false;
  ByteReader in(data, length);
  amplitude90Hz = in.f32();
  amplitude150Hz = in.f32();
  return true;
}

std::string LocGs_Data::printText() const {
  return sensordata::printfText("%s data: amplitude90Hz: %f, amplitude150Hz: %f\n",
                                localizer ? "Localizer" : "Glideslope", double(amplitude90Hz),
                                double(amplitude150Hz));
}
