/*
 * Estimates the attitude from the accelerometer mean, corrected by the acceleration that a flight
 * at an assumed speed would need for the measured turn. The setters store samples and invalidate
 * the window where it depends on them. calculateRotationMatrix has prepareWindow renew the window
 * if needed, scales its turn by the fallback speed, and finally puts a heading on the tilt.
 */
#include "FixedVelocityDeltaRotationEstimation.h"

#include "AttitudeFromVectors.h"
#include "Geodesy.h"

using V = irr::core::vector3d<double>;

void FixedVelocityDeltaRotationEstimation::setDeltaRotation(Matrix3x3* m, double start,
                                                            double end) {
  if (!m) return;
  deltaRotationReceived = true;
  deltaRotations.addSample(DeltaRotation(*m, start, end));
  windowPrepared = false;
}

void FixedVelocityDeltaRotationEstimation::setAcc_rel(V* a, double t) {
  if (!a) return;
  history.add(*a, t);
  accelerationReceived = true;
  windowPrepared = false;
}

void FixedVelocityDeltaRotationEstimation::setAverageGroundtrack(double* track, double t1,
                                                                 double t2) {
  if (!track) return;
  // A track of -1 means none: the later test against -1 then sends the heading to the
  // magnetometer.
  if (*track == -1) {
    trackRate = 0;
    groundTrack = -1;
    groundTrackTime = 0;
    return;
  }
  double m = 0.5 * t1 + 0.5 * t2;
  // Equal middle times give no rate rather than a division by zero.
  trackRate = m != groundTrackTime ? Angle180(*track - groundTrack) / (m - groundTrackTime) : 0;
  groundTrackTime = m;
  groundTrack = *track;
}

void FixedVelocityDeltaRotationEstimation::prepareWindow() {
  // The fallback speed is not part of this test because it is applied outside the window.
  if (windowPrepared && windowTime == iterationTime) return;
  double t = iterationTime;
  Matrix3x3 half, halfT;
  halfRotation(deltaRotations.integrate(t - 2, t), half, halfT);
  forwardChange = half * V(0, 0, 1) - halfT * V(0, 0, 1);
  V mean;
  if (history.windowMean(t - 2, t, mean)) meanAcceleration = mean;
  windowPrepared = true;
  windowTime = t;
}

bool FixedVelocityDeltaRotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
  prepareWindow();
  double t = iterationTime;
  // The window is 2 s long, hence the division by 2. At speed 60 a turn of 6 degrees changes the
  // forward axis by about 0.105, which gives about 3.14 m/s².
  linear = forwardChange * (fallbackSpeed / 2);
  out = Acceleration2RotationMatrix(unitOrSelf(meanAcceleration + linear));
  double age = t - groundTrackTime;
  if (age > 3 && trackRate != 0) {
    // After 3 s the turn is applied one last time and then stopped: track 90 with rate 2 and age 4
    // stays at 98. Clearing the rate keeps further evaluations from adding it again.
    groundTrack += trackRate * age;
    trackRate = 0;
  }
  bool talk = debug && fallbackSpeed <= 1;
  double heading;
  if (age < 6 && t - groundSpeedTime < 6 && groundTrack != -1) {
    if (talk) *debug << "using groundtrack\n";
    heading = age * trackRate + groundTrack;
    axisReliability = V(1, 0.5, 1);
  } else {
    if (talk) *debug << "using heading\n";
    // Here out still holds the bare tilt, which the magnetometer heading needs, so the yaw is
    // multiplied in afterwards.
    heading = RotationAndMag2Heading(out, magnetometer);
    axisReliability = V(1, 0.1, 1);
  }
  out = createYawMatrix(heading / 57.29577950560105) * out;
  return deltaRotationReceived && accelerationReceived;
}

void FixedVelocityDeltaRotationEstimation::setWarningLevels(ISensor::WarningLevel* levels,
                                                            ISensor::WarningLevel) {
  if (!levels) return;
  levels[ISensorData::ATTITUDE_DATA] = ISensor::MAYBE_WRONG;
  levels[ISensorData::HEADING_DATA] = ISensor::MAYBE_WRONG;
  levels[ISensorData::ACCELERATION_DATA] = accelerationReceived ? ISensor::GOOD : ISensor::WRONG;
}
