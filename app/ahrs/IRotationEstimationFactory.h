#ifndef IROTATIONESTIMATIONFACTORY_H_INCLUDED
#define IROTATIONESTIMATIONFACTORY_H_INCLUDED

#include <memory>
#include <string>

// One attitude estimator of the program's own attitude estimation.
class IRotationEstimation {
 public:
  virtual ~IRotationEstimation() = default;
};

// Makes the estimators of one kind. The type numbers index the engine's estimator table.
class IRotationEstimationFactory {
 public:
  enum Type {
    ACC_AND_MAG_AT_0_VELOCITY = 0,
    GPS_AND_ACC_AT_HIGH_VELOCITIES = 1,
    GYRO_ACC_MAG_AT_VNO = 2,
    GPS_ACC_HIGH_VEL_NO_BLUR = 3,
    DELTA_ROTATION = 4,
    GPS_ACC_HIGH_VEL_LOW_SD = 5,
    GPS_ACC_DELTA = 6,
    FIXED_VELOCITY_DELTA_ROTATION = 7,
    DELTA_ROTATION_PARTICLE = 8,
    NO_DELTA_ROTATION = 9,
    UNIT_MATRIX = 10,
  };
  static constexpr int TYPE_COUNT = 11;

  // A new estimator, or null where the kind cannot make one.
  virtual std::unique_ptr<IRotationEstimation> create() = 0;
  // UTF-8.
  virtual std::string getName() = 0;
  virtual Type getType() = 0;
  virtual ~IRotationEstimationFactory() = default;
};

#endif
