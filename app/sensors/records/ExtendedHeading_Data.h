#ifndef EXTENDEDHEADINGDATA_H_INCLUDED
#define EXTENDEDHEADINGDATA_H_INCLUDED

#include "records/shared/AFixedSizeSensorData.h"

#include <limits>

// True and magnetic heading in degrees, a quiet NaN meaning not available. Payload: float32
// true heading, float32 magnetic heading, uint32 timestamp (12 bytes).
class ExtendedHeading_Data : public AFixedSizeSensorData<12> {
 public:
  float trueHeading = std::numeric_limits<float>::quiet_NaN();
  float magneticHeading = std::numeric_limits<float>::quiet_NaN();
  uint32_t timeStamp = 0;

  ExtendedHeading_Data() = default;
  ExtendedHeading_Data(float trueHeading, float magneticHeading, uint32_t timeStamp)
      : trueHeading(trueHeading), magneticHeading(magneticHeading), timeStamp(timeStamp) {}

  Type getType() const override { return EXTENDED_HEADING_DATA; }
  bool isInRange() const override;
  std::string printText() const override;

 protected:
  void write(ByteWriter& out) const override;
  void read(ByteReader& in) override;
};

#endif
