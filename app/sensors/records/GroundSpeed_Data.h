/*
 * Holds one ground-speed reading with its time, and hands its 12-byte payload to the fixed-size
 * base through write and read.
 */
#ifndef GROUNDSPEEDDATA_H_INCLUDED
#define GROUNDSPEEDDATA_H_INCLUDED

#include "records/shared/AFixedSizeSensorData.h"

// Ground speed in knots. Payload: float64 value, uint32 timestamp (12 bytes).
class GroundSpeed_Data : public AFixedSizeSensorData<12> {
 public:
  // The default is an ordinary speed of zero, not a marker for a missing reading.
  double groundSpeed = 0.0;
  uint32_t timeStamp = 0;

  GroundSpeed_Data() = default;
  GroundSpeed_Data(double groundSpeed, uint32_t timeStamp) : groundSpeed(groundSpeed), timeStamp(timeStamp) {}

  Type getType() const override { return GROUNDSPEED_DATA; }
  bool isInRange() const override;
  std::string printText() const override;

 protected:
  void write(ByteWriter& out) const override;
  void read(ByteReader& in) override;
};

#endif
