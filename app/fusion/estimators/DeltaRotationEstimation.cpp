/*
 * Finds gravity in a moving aircraft by adding the acceleration of its path, taken from ground
 * speed and gyro rotation over a 2 s window, to the mean accelerometer reading. The setters fill
 * time-stamped histories, and calculateRotationMatrix reads them back from the iteration time.
 * setWarningLevels is more than a report: it stores the GNSS state that later decides between
 * ground track and magnetometer for the heading.
 */
#include "DeltaRotationEstimation.h"

#include "AttitudeFromVectors.h"
#include "Geodesy.h"
#include "Timing.h"

#include <cmath>
#include <cstdio>

using V = irr::core::vector3d<double>;

namespace {
}

DeltaRotationEstimation::DeltaRotationEstimation()
    : groundSpeed(0.0, getSecs(), nullptr, nullptr, 0.001, 2, false, 2),
      trackDirection(V(0, 0, 1), getSecs(), nullptr, nullptr, 0.001, 2, false, 2) {}

void DeltaRotationEstimation::setDeltaRotation(Matrix3x3* m, double start, double end) {
  if (!m) return;
  deltaRotationReceived = true;
  deltaRotations.addSample(DeltaRotation(*m, start, end));
}

void DeltaRotationEstimation::setAverageGroundspeed(double* speed, double newer, double older) {
  if (speed) groundSpeed.addSample(*speed, 0.5 * newer + 0.5 * older);
}

void DeltaRotationEstimation::setAcc_rel(V* a, double t) {
  if (!a) return;
  history.add(*a, t);
  accelerationReceived = true;
}

void DeltaRotationEstimation::setBluredMag_rel(V* m, double) {
  if (!m) return;
  magnetometer = *m;
  magnetometerReceived = true;
}

void DeltaRotationEstimation::setAverageGroundtrack(double* track, double newer, double older) {
  if (!track) return;
  // An average over an interval is stamped with the interval's middle.
  double m = 0.5 * newer + 0.5 * older;
  // Equal middle times give no rate rather than a division by zero.
  if (lastTrack >= 0)
    trackRate = lastTrackTime != m ? Angle180(lastTrack - *track) / (lastTrackTime - m) : 0;
  // Wrapping to 0..360 keeps -1 free to mean that no track has come yet.
  lastTrack = Angle0to360(*track);
  lastTrackTime = m;
  double tau = *track / RAD2DEG;
  // Stored as a vector because directions blend properly across north: 350 and 10 degrees combine
  // to 0, while their mean as angles is 180.
  trackDirection.addSample(V(std::sin(tau), 0, std::cos(tau)), m);
}

// Rates of 2 and 0.5 differ by more than 1 and need correction, 2 and 1.5 do not, and 6 and 6 do
// because of their size.
bool DeltaRotationEstimation::turnNeedsCorrection(double trackRate, double gyroRate) {
  double d = std::fabs(trackRate), f = std::fabs(gyroRate);
  return ((d > 1.5 || f > 1.5) && std::fabs(trackRate - gyroRate) > 1) || d > 5 || f > 5;
}

bool DeltaRotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
  double t1 = iterationTime, t0 = t1 - 2;
  Matrix3x3 M = deltaRotations.integrate(t0, t1);
  Matrix3x3 half, halfT;
  double angle;
  halfRotation(M, half, halfT, &angle);
  double s0 = groundSpeed.getValueAt(t0), s1 = groundSpeed.getValueAt(t1);

  V F = M.getColumn(2);
  // Column 2 is the forward axis at the window's end seen from its start; half its yaw is the rate
  // over 2 s, so 20 degrees give 10 per second.
  double gyroRate = std::atan2(F.X, F.Z) * RAD2DEG * 0.5;
  bool corrected = turnNeedsCorrection(trackRate, gyroRate);
  if (corrected && (std::fabs(trackRate) > 3 || std::fabs(gyroRate) > 3)) lastStrongTurn = t1;
  // The correction is held for 1 s after a strong turn, even if the rates agree again.
  if (!corrected && t1 - lastStrongTurn < 1) corrected = true;
  // Equal speeds leave only the change of direction in the linear acceleration: 50 and 54 both
  // become 52.
  if (corrected) s0 = s1 = (s0 + s1) / 2;
  if (debug) {
    *debug << "yaw/s in Delta: " << gyroRate << " in gt: " << trackRate
           << " diff: " << trackRate - gyroRate << " correction: " << (corrected ? 1 : 0) << "\n";
    debug->flush();
  }

  // The forward axes at the window's start and end, both expressed in the device frame at its
  // middle, so that the velocities can be subtracted.
  V w0 = halfT * V(0, 0, 1), w1 = half * V(0, 0, 1);
  V mean;
  // With no entry in reach the previous mean stays in use, at first plain gravity.
  if (history.windowMean(t0, t1, mean)) meanAcceleration = mean;
  linear = t1 != t0 ? (w1 * s1 - w0 * s0) / (t1 - t0) : V();
  // A thousand lines a second: the trace goes to the iteration's diagnostic stream only.
  if (debug) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "a: %f %f %f  a_lin: %f %f %f  absV0: %f  absV1: %f  alpha: %f, t0: %f, t1: %f\n",
                  meanAcceleration.X, meanAcceleration.Y, meanAcceleration.Z, linear.X, linear.Y,
                  linear.Z, s0, s1, angle * RAD2DEG, t0, t1);
    *debug << line;
  }
  // The reading is gravity minus the device's own acceleration, so adding that back leaves
  // gravity: speeding up level by 2 m/s², (0, -9.81, -2) + (0, 0, 2) gives (0, -9.81, 0).
  out = Acceleration2RotationMatrix(unitOrSelf(meanAcceleration + linear));

  if (gnssGood) lastGnssGood = t1;
  // GNSS may have been bad for up to 3 s before the magnetometer takes over. Without a
  // magnetometer the track is used whatever the speed.
  if ((t1 - lastGnssGood < 3 && s0 > 2.5 && s1 > 2.5) || !magnetometerReceived) {
    if (debug) *debug << "Using groundvec\n";
    V direction = unitOrSelf(trackDirection.getValueAt(0.5 * t0 + 0.5 * t1));
    out = Matrix3x3(V(0, 1, 0), direction) * out;
    axisReliability = V(1, 1, 1);
  } else {
    if (debug) *debug << "Using heading\n";
    out = createYawMatrix(RotationAndMag2Heading(out, magnetometer) / RAD2DEG) * out;
    axisReliability = gnssGood ? V(1, 0.1, 1) : V(1, 0.1, 0.5);
  }
  // out is filled even when this is false; both flags stay set once their first sample has
  // arrived.
  return deltaRotationReceived && accelerationReceived;
}

void setDeltaRotationWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gnss,
                                   bool accelerationReceived, bool deltaRotationReceived) {
  if (!levels) return;
  levels[ISensorData::HEADING_DATA] = gnss;
  if (accelerationReceived) {
    levels[ISensorData::ACCELERATION_DATA] = ISensor::GOOD;
    // Attitude is GOOD only with good GNSS, acceleration and delta rotations together.
    levels[ISensorData::ATTITUDE_DATA] = gnss != ISensor::GOOD ? ISensor::MAYBE_WRONG
                                         : deltaRotationReceived ? ISensor::GOOD
                                                                 : ISensor::MAYBE_WRONG;
  } else {
    levels[ISensorData::ACCELERATION_DATA] = ISensor::WRONG;
    levels[ISensorData::ATTITUDE_DATA] = ISensor::MAYBE_WRONG;
  }
}

void DeltaRotationEstimation::setWarningLevels(ISensor::WarningLevel* levels,
                                               ISensor::WarningLevel gnss) {
  // Stored before the levels are touched, so a call with null levels still updates the choice of
  // heading.
  gnssGood = gnss == ISensor::GOOD;
  setDeltaRotationWarningLevels(levels, gnss, accelerationReceived, deltaRotationReceived);
}
