/*
 * Builds an attitude in three steps: tilt from the blurred acceleration, a yaw on top of it, then
 * the gyro rotations since the blurred vectors. The setters only store values with their times and
 * calculateRotationMatrix combines them, so the inputs and the iteration time must be set first.
 * Ground speed enters only as the time of the last fast movement.
 */
#include "Acc_And_Mag_At_0_Velocity_RotationEstimation.h"

#include "AttitudeFromVectors.h"
#include "Timing.h"

using V = irr::core::vector3d<double>;

namespace {
constexpr double GROUND_TRACK_TIMEOUT = 5;
}

// Before any blurred vector the carry-forward starts where the estimator started.
Acc_And_Mag_At_0_Velocity_RotationEstimation::Acc_And_Mag_At_0_Velocity_RotationEstimation()
    : bluredTime(getSecs()) {}

void Acc_And_Mag_At_0_Velocity_RotationEstimation::setDeltaRotation(Matrix3x3* m, double start,
                                                                    double end) {
  if (m) deltaRotations.addSample(DeltaRotation(*m, start, end));
}

void Acc_And_Mag_At_0_Velocity_RotationEstimation::setAverageGroundspeed(double* speed, double t1,
                                                                         double t2) {
  // A slower speed leaves the old time standing, so the track expires 5 s after the last fast
  // sample.
  if (speed && *speed >= 5) groundSpeedTime = 0.5 * t1 + 0.5 * t2;
}

void Acc_And_Mag_At_0_Velocity_RotationEstimation::setBluredAcc_rel(V* v, double t) {
  // Null only clears the flag for the warning level; the last direction stays in use for the tilt.
  accelerationReceived = v != nullptr;
  if (!v) return;
  bluredTime = t;
  gravityDirection = unitOrSelf(*v);
}

void Acc_And_Mag_At_0_Velocity_RotationEstimation::setBluredMag_rel(V* v, double t) {
  magnetometerReceived = v != nullptr;
  if (!v) return;
  // Both blurred vectors share this time, so the setter called last decides where the gyro
  // carry-forward starts.
  bluredTime = t;
  magneticDirection = unitOrSelf(*v);
}

void Acc_And_Mag_At_0_Velocity_RotationEstimation::setAverageGroundtrack(double* track, double t1,
                                                                         double t2) {
  if (!track) return;
  groundTrack = *track;
  groundTrackTime = 0.5 * t1 + 0.5 * t2;
}

bool Acc_And_Mag_At_0_Velocity_RotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
  out = Acceleration2RotationMatrix(gravityDirection);
  bool useGroundTrack;
  if (magnetometerReceived) {
    useGroundTrack = groundTrackTime > 0 &&
                     iterationTime - groundTrackTime < GROUND_TRACK_TIMEOUT &&
                     iterationTime - groundSpeedTime < GROUND_TRACK_TIMEOUT;
  } else {
    // Without a magnetometer a track of any age gives the heading; without either, the bare tilt
    // is returned and the gyro rotations are not applied.
    if (!(groundTrackTime > 0)) return true;
    useGroundTrack = true;
  }
  if (debug) {
    *debug << "useGt: " << (useGroundTrack ? 1 : 0) << " dtgt: " << iterationTime - groundTrackTime
           << " dtgs: " << iterationTime - groundSpeedTime << " timeout: " << GROUND_TRACK_TIMEOUT
           << "\n";
    debug->flush();
  }
  // The magnetic heading needs the tilt-only matrix, so it is taken before the yaw is multiplied
  // in.
  double heading =
      useGroundTrack ? groundTrack : RotationAndMag2Heading(out, magneticDirection);
  out = createYawMatrix(heading / 57.29577950560105) * out;
  // The end time plus 1 s lets the newest sample pass the upper limit. Samples that ended before
  // bluredTime are dropped for good, so a later call cannot start from an earlier time.
  Matrix3x3 sinceBlured =
      deltaRotations.integrate(bluredTime, deltaRotations.getLast().endTime + 1, bluredTime);
  out = out * sinceBlured;
  return true;
}

void Acc_And_Mag_At_0_Velocity_RotationEstimation::setWarningLevels(ISensor::WarningLevel* levels,
                                                                    ISensor::WarningLevel gnss) {
  if (!levels) return;
  levels[ISensorData::ATTITUDE_DATA] = gnss;
  levels[ISensorData::HEADING_DATA] = magnetometerReceived ? ISensor::MAYBE_WRONG : ISensor::WRONG;
  levels[ISensorData::ACCELERATION_DATA] = accelerationReceived ? ISensor::GOOD : ISensor::WRONG;
}

// Before any speed or iteration time the difference is -1 - (-10) = 9 s, so the estimator starts
// out usable.
bool Acc_And_Mag_At_0_Velocity_RotationEstimation::usableForGyroCalibration() {
  return !(iterationTime - groundSpeedTime < GROUND_TRACK_TIMEOUT);
}
