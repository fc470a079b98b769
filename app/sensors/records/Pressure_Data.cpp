#include "records/Pressure_Data.h"

#include "records/SensorDataCodec.h"

void Pressure_Data::write(ByteWriter& out) const {
  out.f64(pressure);
  out.u32(timeStamp);
}

void Pressure_Data::read(ByteReader& in) {
  pressure = in.f64();
  timeStamp = in.u32();
}

std::string Pressure_Data::printText() const {
  return std::string(inside ? "Inside" : "Outside") +
         sensordata::printfText("Pressure: %f mbars    timeStamp: %i\n", pressure, int(timeStamp));
}

bool Pressure_Data::isInRange() const {
  return pressure == NO_READING || sensordata::within(pressure, 0, 2000);
}
