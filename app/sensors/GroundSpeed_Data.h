/*
 * Holds one ground speed reading together with the buffer its payload is written into, so the
 * bytes from serialize belong to the record.
 */
#ifndef GROUNDSPEEDDATA_H_INCLUDED
#define GROUNDSPEEDDATA_H_INCLUDED

#include "ISensorData.h"

// Ground speed in knots. Payload: float64 value, uint32 timestamp (12 bytes).
class GroundSpeed_Data : public ISensorData {
 public:
  static constexpr int PAYLOAD_LENGTH = 12;

  double groundSpeed = 0.0;
  uint32_t timeStamp = 0;

  GroundSpeed_Data() = default;
  GroundSpeed_Data(double groundSpeed, uint32_t timeStamp) : groundSpeed(groundSpeed), timeStamp(timeStamp) {}

  Type getType() const override { return GROUNDSPEED_DATA; }
  const uint8_t* serialize(int* length) override;
  bool deserialize(const void* data, int length) override;
  std::string printText() const override;

 private:
  // Overwritten by the next serialize call, so a caller that keeps the bytes longer must copy
  // them.
  uint8_t buffer_[PAYLOAD_LENGTH] = {};
};

#endif
