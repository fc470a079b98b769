#ifndef IROTATIONESTIMATIONFACTORY_H_INCLUDED
#define IROTATIONESTIMATIONFACTORY_H_INCLUDED

#include "IRotationEstimation.h"

#include <string>

// Makes one kind of attitude estimator. The type numbers are stored in the user's settings as
// positions in the list of factories: they never change.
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

  virtual ~IRotationEstimationFactory() = default;
  // A new estimator; the caller owns it.
  virtual IRotationEstimation* create() = 0;
  virtual std::string getName() = 0;
  virtual Type getType() = 0;
};

// The factory of estimator class E with its type and display name.
template <class E, IRotationEstimationFactory::Type T>
class RotationEstimationFactoryOf : public IRotationEstimationFactory {
 public:
  explicit RotationEstimationFactoryOf(const char* name) : name(name) {}
  IRotationEstimation* create() override { return new E(); }
  std::string getName() override { return name; }
  Type getType() override { return T; }

 private:
  const char* name;
};

#endif
