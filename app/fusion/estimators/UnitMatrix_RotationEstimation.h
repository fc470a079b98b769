/*
 * Supplies a constant attitude that ignores every input. It reports success from
 * calculateRotationMatrix, yet keeps the inherited reliability of zero on all axes and marks
 * attitude and heading WRONG.
 */
#ifndef UNITMATRIX_ROTATIONESTIMATION_H_INCLUDED
#define UNITMATRIX_ROTATIONESTIMATION_H_INCLUDED

#include "IRotationEstimationFactory.h"

// Always the identity: a level attitude facing north, never a trustworthy one.
class UnitMatrix_RotationEstimation : public IRotationEstimation {
 public:
  bool calculateRotationMatrix(Matrix3x3& out) override {
    out = Matrix3x3();
    return true;
  }
  void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel) override {
    if (!levels) return;
    // The acceleration level is left as it was, since no accelerometer value is used here.
    levels[ISensorData::ATTITUDE_DATA] = ISensor::WRONG;
    levels[ISensorData::HEADING_DATA] = ISensor::WRONG;
  }
};

class UnitMatrix_RotationEstimationFactory
    : public RotationEstimationFactoryOf<UnitMatrix_RotationEstimation,
                                         IRotationEstimationFactory::UNIT_MATRIX> {
 public:
  UnitMatrix_RotationEstimationFactory() : RotationEstimationFactoryOf("unit matrix") {}
};

#endif
