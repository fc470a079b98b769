/*
 * Holds one acceleration sample together with the buffer that its serialized form is written to.
 */
#ifndef ACCELERATIONDATA_H_INCLUDED
#define ACCELERATIONDATA_H_INCLUDED

#include "ISensorData.h"

// Acceleration in metres per second squared. Payload: float64 X, Y, Z, uint32 timestamp.
class Acceleration_Data : public ISensorData {
 public:
  // Three 8-byte doubles and a 4-byte stamp: 3 * 8 + 4 = 28.
  static constexpr int PAYLOAD_LENGTH = 28;

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  uint32_t timeStamp = 0;

  Acceleration_Data() = default;
  Acceleration_Data(double x, double y, double z) : x(x), y(y), z(z) {}

  Type getType() const override { return ACCELERATION_DATA; }
  const uint8_t* serialize(int* length) override;
  bool deserialize(const void* data, int length) override;
  std::string printText() const override;

 private:
  // serialize() returns a pointer into this buffer, so the next call overwrites the bytes.
  uint8_t buffer_[PAYLOAD_LENGTH] = {};
};

#endif
