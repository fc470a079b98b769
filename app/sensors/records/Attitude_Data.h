#ifndef ATTITUDEDATA_H_INCLUDED
#define ATTITUDEDATA_H_INCLUDED

#include "records/shared/AFixedSizeSensorData.h"
#include "Matrix3x3.h"

// The attitude as a rotation matrix. Payload: 9 float64 (row by row), int32 reset mode,
// uint32 timestamp (80 bytes).
class Attitude_Data : public AFixedSizeSensorData<80> {
 public:
  enum ResetMode {
    NO_RESET = 0,
    RESET_TO_UNIT_MATRICES = 1,
    RESET_INSTALLATION_MATRIX = 2,
    RESET_ORIENTATION_MATRIX = 3,
  };

  Matrix3x3 m;
  int32_t resetMode = NO_RESET;
  uint32_t timeStamp = 0;

  Attitude_Data() = default;
  explicit Attitude_Data(const Matrix3x3& m) : m(m) {}

  Type getType() const override { return ATTITUDE_DATA; }
  bool isInRange() const override;
  // The rotation of a heading, pitch and roll in degrees, in the record's sense (positive pitch
  // lowers the nose, positive roll lifts the right wing). Angles no aircraft has give a matrix
  // of NaN: out of range, so no reading, where the rotation would show a plausible attitude.
  static Matrix3x3 fromAngles(double headingDeg, double pitchDeg, double rollDeg);
  std::string printText() const override;

 protected:
  void write(ByteWriter& out) const override;
  void read(ByteReader& in) override;
};

#endif
