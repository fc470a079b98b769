#ifndef PRESSUREDATA_H_INCLUDED
#define PRESSUREDATA_H_INCLUDED

#include "records/shared/AFixedSizeSensorData.h"

// Pressure in mbar (hPa), -300 meaning no reading. Payload: float64 value, uint32 timestamp (12 bytes).
// One class serves the inside and the outside kind; the flag is kept in the object, never in
// the payload, so a receiver deserializes into a record of the type its carrier names.
class Pressure_Data : public AFixedSizeSensorData<12> {
 public:
  static constexpr double NO_READING = -300.0;

  double pressure = NO_READING;
  bool inside = true;
  uint32_t timeStamp = 0;

  Pressure_Data() = default;
  Pressure_Data(double pressure, bool inside, uint32_t timeStamp)
      : pressure(pressure), inside(inside), timeStamp(timeStamp) {}

  Type getType() const override { return inside ? INSIDE_PRESSURE_DATA : OUTSIDE_PRESSURE_DATA; }
  bool isInRange() const override;
  std::string printText() const override;

 protected:
  void write(ByteWriter& out) const override;
  void read(ByteReader& in) override;
};

#endif
