/*
 * Holds one airspeed sample together with the buffer that its serialized form is written to.
 */
#ifndef AIRSPEEDDATA_H_INCLUDED
#define AIRSPEEDDATA_H_INCLUDED

#include "ISensorData.h"

// Airspeed in knots. Payload: float64 value, uint32 timestamp (12 bytes).
class AirSpeed_Data : public ISensorData {
 public:
  static constexpr int PAYLOAD_LENGTH = 12;

  double airSpeed = 0.0;
  uint32_t timeStamp = 0;

  AirSpeed_Data() = default;
  AirSpeed_Data(double airSpeed, uint32_t timeStamp) : airSpeed(airSpeed), timeStamp(timeStamp) {}

  Type getType() const override { return AIRSPEED_DATA; }
  const uint8_t* serialize(int* length) override;
  bool deserialize(const void* data, int length) override;
  std::string printText() const override;

 private:
  // The pointer from serialize() leads here: it is good until the object ends, and the next call
  // rewrites the bytes.
  uint8_t buffer_[PAYLOAD_LENGTH] = {};
};

#endif
