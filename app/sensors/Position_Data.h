/*
 * Holds one position with its timestamp and the buffer behind the result of serialize.
 */
#ifndef POSITIONDATA_H_INCLUDED
#define POSITIONDATA_H_INCLUDED

#include "ISensorData.h"

// A position in degrees. Payload: float64 longitude, float64 latitude, uint32 timestamp.
class Position_Data : public ISensorData {
 public:
  // 8 + 8 + 4 bytes. It sizes buffer_ and is the least length deserialize accepts, so a new
  // payload field must raise it.
  static constexpr int PAYLOAD_LENGTH = 20;

  double longitude = -10.0;
  double latitude = -10.0;
  uint32_t timeStamp = 0;

  Position_Data() = default;
  Position_Data(double longitude, double latitude, uint32_t timeStamp)
      : longitude(longitude), latitude(latitude), timeStamp(timeStamp) {}

  Type getType() const override { return POSITION_DATA; }
  const uint8_t* serialize(int* length) override;
  bool deserialize(const void* data, int length) override;
  std::string printText() const override;

 private:
  uint8_t buffer_[PAYLOAD_LENGTH] = {};
};

#endif
