/*
 * Declares the airspeed record, whose fixed payload size is the base class's template argument.
 */
#ifndef AIRSPEEDDATA_H_INCLUDED
#define AIRSPEEDDATA_H_INCLUDED

#include "records/shared/AFixedSizeSensorData.h"

// Airspeed in knots. Payload: float64 value, uint32 timestamp (12 bytes).
class AirSpeed_Data : public AFixedSizeSensorData<12> {
 public:
  double airSpeed = 0.0;
  uint32_t timeStamp = 0;

  AirSpeed_Data() = default;
  AirSpeed_Data(double airSpeed, uint32_t timeStamp) : airSpeed(airSpeed), timeStamp(timeStamp) {}

  Type getType() const override { return AIRSPEED_DATA; }
  bool isInRange() const override;
  std::string printText() const override;

 protected:
  // A field added here and in read also changes the 12 in the base class: 8 bytes plus 4 today.
  void write(ByteWriter& out) const override;
  void read(ByteReader& in) override;
};

#endif
