/*
 * Holds one vertical speed reading with its time stamp, both zero until set or deserialized,
 * behind the common sensor record interface.
 */
#ifndef VERTICALSPEEDDATA_H_INCLUDED
#define VERTICALSPEEDDATA_H_INCLUDED

#include "ISensorData.h"

// Vertical speed in metres per second. Payload: float64 value, uint32 timestamp (12 bytes).
class VerticalSpeed_Data : public ISensorData {
 public:
  static constexpr int PAYLOAD_LENGTH = 12;

  double verticalSpeed = 0.0;
  uint32_t timeStamp = 0;

  VerticalSpeed_Data() = default;
  VerticalSpeed_Data(double verticalSpeed, uint32_t timeStamp) : verticalSpeed(verticalSpeed), timeStamp(timeStamp) {}

  Type getType() const override { return VERTICALSPEED_DATA; }
  const uint8_t* serialize(int* length) override;
  bool deserialize(const void* data, int length) override;
  std::string printText() const override;

 private:
  // Serialize returns a pointer into this array, which lives no longer than the record.
  uint8_t buffer_[PAYLOAD_LENGTH] = {};
};

#endif
