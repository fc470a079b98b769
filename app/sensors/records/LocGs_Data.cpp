/*
 * Stores the two modulation amplitudes as 8 bytes, and prints and checks them.
 */
#include "records/LocGs_Data.h"

#include "records/shared/SensorDataCodec.h"

void LocGs_Data::write(ByteWriter& out) const {
  out.f32(amplitude90Hz);
  out.f32(amplitude150Hz);
}

// The localizer flag is left alone, so the object must be constructed for the right kind before a
// payload is read into it.
void LocGs_Data::read(ByteReader& in) {
  amplitude90Hz = in.f32();
  amplitude150Hz = in.f32();
}

std::string LocGs_Data::printText() const {
  return sensordata::printfText("%s data: amplitude90Hz: %f, amplitude150Hz: %f\n",
                                localizer ? "Localizer" : "Glideslope", double(amplitude90Hz),
                                double(amplitude150Hz));
}

bool LocGs_Data::isInRange() const {
  return sensordata::within(amplitude90Hz, -10, 10) && sensordata::within(amplitude150Hz, -10, 10);
}
