#ifndef ANGLEOFATTACKDATA_H_INCLUDED
#define ANGLEOFATTACKDATA_H_INCLUDED

#include "records/shared/AFixedSizeSensorData.h"

// Angle of attack and its maximum, in degrees (unit 0) or parts (unit 1). Payload: float32
// angle, float32 maxAngle, uint32 timestamp, uint8 unit (13 bytes; the unit travels as the
// low byte of the int held here).
class AngleOfAttack_Data : public AFixedSizeSensorData<13> {
 public:
  enum Unit { DEGREES = 0, PARTS = 1 };

  float angle = 0.0f;
  float maxAngle = 1.0f;
  uint32_t timeStamp = 0;
  int32_t unit = PARTS;

  AngleOfAttack_Data() = default;
  AngleOfAttack_Data(float angle, float maxAngle, int32_t unit, uint32_t timeStamp)
      : angle(angle), maxAngle(maxAngle), timeStamp(timeStamp), unit(unit) {}

  Type getType() const override { return ANGLE_OF_ATTACK_DATA; }
  bool isInRange() const override;
  std::string printText() const override;

 protected:
  void write(ByteWriter& out) const override;
  void read(ByteReader& in) override;
};

#endif
