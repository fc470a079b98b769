/*
 * Holds one vertical speed with its time; serialize and deserialize come from the base class,
 * which calls write and read for the fields.
 */
#ifndef VERTICALSPEEDDATA_H_INCLUDED
#define VERTICALSPEEDDATA_H_INCLUDED

#include "records/shared/AFixedSizeSensorData.h"

// Vertical speed in metres per second. Payload: float64 value, uint32 timestamp (12 bytes).
class VerticalSpeed_Data : public AFixedSizeSensorData<12> {
 public:
  double verticalSpeed = 0.0;
  uint32_t timeStamp = 0;

  VerticalSpeed_Data() = default;
  VerticalSpeed_Data(double verticalSpeed, uint32_t timeStamp) : verticalSpeed(verticalSpeed), timeStamp(timeStamp) {}

  Type getType() const override { return VERTICALSPEED_DATA; }
  bool isInRange() const override;
  std::string printText() const override;

 protected:
  // Has to fill exactly the 12 bytes given to the base class, 8 + 4, in the order read takes them.
  void write(ByteWriter& out) const override;
  void read(ByteReader& in) override;
};

#endif
