#ifndef TEMPERATUREDATA_H_INCLUDED
#define TEMPERATUREDATA_H_INCLUDED

#include "records/shared/AFixedSizeSensorData.h"

// Temperature in degrees Celsius, -300 meaning no reading. Payload: float64 value, uint32 timestamp (12 bytes).
// One class serves the inside and the outside kind; the flag is kept in the object, never in
// the payload, so a receiver deserializes into a record of the type its carrier names.
class Temperature_Data : public AFixedSizeSensorData<12> {
 public:
  static constexpr double NO_READING = -300.0;

  double temperature = NO_READING;
  bool inside = true;
  uint32_t timeStamp = 0;

  Temperature_Data() = default;
  Temperature_Data(double temperature, bool inside, uint32_t timeStamp)
      : temperature(temperature), inside(inside), timeStamp(timeStamp) {}

  Type getType() const override { return inside ? INSIDE_TEMPERATURE_DATA : OUTSIDE_TEMPERATURE_DATA; }
  bool isInRange() const override;
  std::string printText() const override;

 protected:
  void write(ByteWriter& out) const override;
  void read(ByteReader& in) override;
};

#endif
