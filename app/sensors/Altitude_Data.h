#ifndef ALTITUDEDATA_H_INCLUDED
#define ALTITUDEDATA_H_INCLUDED

#include "ISensorData.h"

// Altitude in metres above mean sea level. Payload: float64 value, uint32 timestamp (12 bytes).
class Altitude_Data : public ISensorData {
 public:
  static constexpr int PAYLOAD_LENGTH = 12;

  double altitude = 400.0;
  uint32_t timeStamp = 0;

  Altitude_Data() = default;
  Altitude_Data(double altitude, uint32_t timeStamp) : altitude(altitude), timeStamp(timeStamp) {}

  Type getType() const override { return ALTITUDE_DATA; }
  const uint8_t* serialize(int* length) override;
  bool deserialize(const void* data, int length) override;
  std::string printText() const override;

 private:
  uint8_t buffer_[PAYLOAD_LENGTH] = {};
};

#endif
