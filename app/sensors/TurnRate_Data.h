/*
 * Holds one turn rate reading with its time stamp, both zero until set or deserialized, behind the
 * common sensor record interface.
 */
#ifndef TURNRATEDATA_H_INCLUDED
#define TURNRATEDATA_H_INCLUDED

#include "ISensorData.h"

// Turn rate in degrees per second. Payload: float64 value, uint32 timestamp (12 bytes).
class TurnRate_Data : public ISensorData {
 public:
  static constexpr int PAYLOAD_LENGTH = 12;

  double turnRate = 0.0;
  uint32_t timeStamp = 0;

  TurnRate_Data() = default;
  TurnRate_Data(double turnRate, uint32_t timeStamp) : turnRate(turnRate), timeStamp(timeStamp) {}

  Type getType() const override { return TURNRATE_DATA; }
  const uint8_t* serialize(int* length) override;
  bool deserialize(const void* data, int length) override;
  std::string printText() const override;

 private:
  // Serialize returns a pointer into this array, so callers must not free it.
  uint8_t buffer_[PAYLOAD_LENGTH] = {};
};

#endif
