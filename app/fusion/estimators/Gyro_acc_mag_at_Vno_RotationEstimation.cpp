/*
 * Derives tilt from the smoothed accelerometer direction, adds the bank of the assumed turn and
 * finally turns the result to the magnetic heading. Each vector setter records whether its latest
 * argument was non-null, so a null withdraws that sensor from the next calculation, which then
 * uses a level tilt, no bank or no heading correction instead.
 */
#include "Gyro_acc_mag_at_Vno_RotationEstimation.h"

#include "AttitudeFromVectors.h"

#include <cmath>

using V = irr::core::vector3d<double>;

void Gyro_acc_mag_at_Vno_RotationEstimation::setBluredAcc_rel(V* v, double) {
  accelerationReceived = v != nullptr;
  if (!v) return;
  accelerationLength = v->getLength();
  // A zero vector is invalid by its length; keep the last direction rather than divide by zero.
  if (accelerationLength != 0) gravityDirection = *v / accelerationLength;
}

void Gyro_acc_mag_at_Vno_RotationEstimation::setBluredMag_rel(V* v, double) {
  magnetometerReceived = v != nullptr;
  if (v) magneticDirection = unitOrSelf(*v);
}

void Gyro_acc_mag_at_Vno_RotationEstimation::setBluredGyro_rel(V* v, double) {
  gyroReceived = v != nullptr;
  if (v) turnRate = *v;
}

bool Gyro_acc_mag_at_Vno_RotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
  // At a turn rate of 0.1 rad/s and the default speed, atan2(6.17, 9.81) gives about 32 degrees,
  // applied with a negative sign.
  double bank = gyroReceived ? -std::atan2(turnRate.Y * fallbackSpeed, 9.81) : 0;
  V g = accelerationReceived ? gravityDirection : V(0, -1, 0);
  Matrix3x3 tilt = Acceleration2RotationMatrix(g);
  out = tilt * createRollMatrix(bank);
  // The heading comes from the tilt without the bank.
  if (magnetometerReceived)
    out = createYawMatrix(RotationAndMag2Heading(tilt, magneticDirection) / 57.29577950560105) *
          out;
  // The matrix is written even when this is false. A zero sample keeps the old direction, and the
  // length test is what rejects it.
  return accelerationReceived && accelerationLength > 0.2 && gyroReceived;
}

void Gyro_acc_mag_at_Vno_RotationEstimation::setWarningLevels(ISensor::WarningLevel* levels,
                                                              ISensor::WarningLevel) {
  if (!levels) return;
  levels[ISensorData::ATTITUDE_DATA] = ISensor::WRONG;
  levels[ISensorData::HEADING_DATA] = ISensor::WRONG;
  levels[ISensorData::ACCELERATION_DATA] = accelerationReceived ? ISensor::GOOD : ISensor::WRONG;
}
