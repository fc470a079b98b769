/*
 * Holds one heading with its timestamp and owns the bytes that serialize returns.
 */
#ifndef HEADINGDATA_H_INCLUDED
#define HEADINGDATA_H_INCLUDED

#include "ISensorData.h"

// Heading in degrees. Payload: float64 value, uint32 timestamp (12 bytes).
class Heading_Data : public ISensorData {
 public:
  // Must stay equal to the 12 bytes the shared value-and-stamp helpers write, since it sizes
  // buffer_ and is the length serialize reports.
  static constexpr int PAYLOAD_LENGTH = 12;

  double heading = 0.0;
  uint32_t timeStamp = 0;

  Heading_Data() = default;
  Heading_Data(double heading, uint32_t timeStamp) : heading(heading), timeStamp(timeStamp) {}

  Type getType() const override { return HEADING_DATA; }
  const uint8_t* serialize(int* length) override;
  bool deserialize(const void* data, int length) override;
  std::string printText() const override;

 private:
  uint8_t buffer_[PAYLOAD_LENGTH] = {};
};

#endif
