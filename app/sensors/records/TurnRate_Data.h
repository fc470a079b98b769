/*
 * Holds one turn rate with its time; the base class owns the buffer and the length check and calls
 * write and read for the fields.
 */
#ifndef TURNRATEDATA_H_INCLUDED
#define TURNRATEDATA_H_INCLUDED

#include "records/shared/AFixedSizeSensorData.h"

// Turn rate in degrees per second. Payload: float64 value, uint32 timestamp (12 bytes).
class TurnRate_Data : public AFixedSizeSensorData<12> {
 public:
  // 0.0 is also a valid rate, so a default record passes isInRange.
  double turnRate = 0.0;
  uint32_t timeStamp = 0;

  TurnRate_Data() = default;
  TurnRate_Data(double turnRate, uint32_t timeStamp) : turnRate(turnRate), timeStamp(timeStamp) {}

  Type getType() const override { return TURNRATE_DATA; }
  bool isInRange() const override;
  std::string printText() const override;

 protected:
  void write(ByteWriter& out) const override;
  void read(ByteReader& in) override;
};

#endif
