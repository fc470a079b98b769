#ifndef ALTITUDEDATA_H_INCLUDED
#define ALTITUDEDATA_H_INCLUDED

#include "records/shared/AFixedSizeSensorData.h"

// Altitude in metres above mean sea level. Payload: float64 value, uint32 timestamp (12 bytes).
class Altitude_Data : public AFixedSizeSensorData<12> {
 public:
  double altitude = 400.0;
  uint32_t timeStamp = 0;

  Altitude_Data() = default;
  Altitude_Data(double altitude, uint32_t timeStamp) : altitude(altitude), timeStamp(timeStamp) {}

  Type getType() const override { return ALTITUDE_DATA; }
  bool isInRange() const override;
  std::string printText() const override;

 protected:
  void write(ByteWriter& out) const override;
  void read(ByteReader& in) override;
};

#endif
