#ifndef ACCELERATIONDATA_H_INCLUDED
#define ACCELERATIONDATA_H_INCLUDED

#include "records/shared/AFixedSizeSensorData.h"

// Acceleration in metres per second squared. Payload: float64 X, Y, Z, uint32 timestamp.
class Acceleration_Data : public AFixedSizeSensorData<28> {
 public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  uint32_t timeStamp = 0;

  Acceleration_Data() = default;
  Acceleration_Data(double x, double y, double z) : x(x), y(y), z(z) {}

  Type getType() const override { return ACCELERATION_DATA; }
  bool isInRange() const override;
  std::string printText() const override;

 protected:
  void write(ByteWriter& out) const override;
  void read(ByteReader& in) override;
};

#endif
