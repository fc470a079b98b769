#include "records/Pressure_Data.h"

#include "records/shared/ReadingLimits.h"
#include "records/shared/SensorDataCodec.h"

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
  // 0 is the factories' mark of a sensor without a barometer, -300 of no reading yet.
  return pressure == NO_READING || pressure == 0.0 || limits::PRESSURE_HPA.holds(pressure);
}
