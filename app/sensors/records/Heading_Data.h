/*
 * Holds one heading with its time, and supplies the fixed-size base with the write and read steps
 * for 12 bytes.
 */
#ifndef HEADINGDATA_H_INCLUDED
#define HEADINGDATA_H_INCLUDED

#include "records/shared/AFixedSizeSensorData.h"

// Heading in degrees. Payload: float64 value, uint32 timestamp (12 bytes).
class Heading_Data : public AFixedSizeSensorData<12> {
 public:
  // Zero is a real heading, so a default record cannot be told from a reading of 0 degrees.
  double heading = 0.0;
  uint32_t timeStamp = 0;

  Heading_Data() = default;
  Heading_Data(double heading, uint32_t timeStamp) : heading(heading), timeStamp(timeStamp) {}

  Type getType() const override { return HEADING_DATA; }
  bool isInRange() const override;
  std::string printText() const override;

 protected:
  void write(ByteWriter& out) const override;
  void read(ByteReader& in) override;
};

#endif
