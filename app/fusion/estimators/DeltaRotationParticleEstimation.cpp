/*
 * Turns gyro rotations, accelerometer samples, ground speed, ground track and magnetometer
 * readings into an attitude for one of many hypotheses. The setters collect samples, and
 * calculateMultiPassConstants marks the shared values as due. computePassConstants derives them
 * once from the lists, and calculateRotationMatrix then applies c0 and c1 to them. The iteration
 * time and the GNSS level must be set before the constants are computed, since both choose what is
 * read from the lists. A new iteration time alone does not renew the constants.
 */
#include "DeltaRotationParticleEstimation.h"

#include "AttitudeFromVectors.h"
#include "DeltaRotationEstimation.h"
#include "Geodesy.h"
#include "Timing.h"
#include "records/samples/ComputationPath.h"

#include <algorithm>
#include <cmath>

using V = irr::core::vector3d<double>;

namespace {
constexpr double WIDTH = 1.6666666666666665;
}  // namespace

DeltaRotationParticleEstimation::DeltaRotationParticleEstimation()
    : groundSpeed(0.0, getSecs(), nullptr, nullptr, 0.001, WIDTH, false, WIDTH),
      trackDirection(V(0, 0, 1), getSecs(), nullptr, nullptr, 0.001, WIDTH, false, WIDTH) {}

void DeltaRotationParticleEstimation::setDeltaRotation(Matrix3x3* m, double start, double end) {
  if (!m) return;
  deltaRotationReceived = true;
  const DeltaRotation sample(*m, start, end);
  windowRotations.addSample(sample);
  carryRotations.addSample(sample);
}

void DeltaRotationParticleEstimation::setAverageGroundspeed(double* speed, double newer,
                                                            double older) {
  // The speed is an average over an interval, so it is stamped with the interval's middle.
  if (speed) groundSpeed.addSample(*speed, 0.5 * newer + 0.5 * older);
}

void DeltaRotationParticleEstimation::setAcc_rel(V* a, double t) {
  if (!a) return;
  history.add(*a, t);
  accelerationReceived = true;
}

void DeltaRotationParticleEstimation::setBluredMag_rel(V* m, double) {
  if (!m) return;
  magnetometer = *m;
  magnetometerReceived = true;
}

void DeltaRotationParticleEstimation::setAverageGroundtrack(double* track, double newer,
                                                            double older) {
  if (!track) return;
  double tau = *track / RAD2DEG;
  // As a vector the track has no jump at 360 degrees: 359 and 1 give X of about -0.017 and 0.017
  // with Z near 1, so a mix of both stays near north instead of swinging to 180.
  trackDirection.addSample(V(std::sin(tau), 0, std::cos(tau)), 0.5 * newer + 0.5 * older);
}

void DeltaRotationParticleEstimation::setCustomData(void* data) {
  if (!data) return;
  const double* c = static_cast<const double*>(data);
  c0 = c[0];
  c1 = c[1];
}

void DeltaRotationParticleEstimation::calculateMultiPassConstants() {
  constantsDue = true;
  // In direct mode the constants are fixed here; otherwise they wait for the first reader, which
  // finds constantsDue set.
  if (ComputationPath::direct) computePassConstants();
}

void DeltaRotationParticleEstimation::computePassConstants() {
  constantsDue = false;
  double now = iterationTime;
  // With now = 100 the window is 98 to 99 and its middle 98.5.
  t1 = now - 1;
  t0 = t1 - 1;
  middle = 0.5 * t0 + 0.5 * t1;
  Matrix3x3 half, halfT;
  halfRotation(windowRotations.integrate(t0, t1), half, halfT);
  w0 = halfT * V(0, 0, 1);
  w1 = half * V(0, 0, 1);
  s0 = groundSpeed.getValueAt(t0);
  s1 = groundSpeed.getValueAt(t1);
  // Without a current speed both ends share the last one, so the speed change drops out and only
  // turning contributes to the acceleration.
  if (groundSpeed.getLastTime() < now - 1 || !gnssGood) s0 = s1 = groundSpeed.getLastValue();
  V mean;
  // A failed mean leaves the previous one in use, at first plain gravity.
  if (history.windowMean(t0, t1, mean)) meanAcceleration = mean;
  largestSpeedStep = 0;
  double previous = groundSpeed.getValueAt(t0);
  // For now = 100 this compares the speeds at 98, 99 and 100; 50, 52 and 51 give a largest step of
  // 2.
  for (double d = t0 + 1; d <= now; d += 1) {
    double value = groundSpeed.getValueAt(d);
    largestSpeedStep = std::max(largestSpeedStep, std::fabs(value - previous));
    previous = value;
  }
  if (gnssGood) lastGnssGood = now;
  // The track bridges a GNSS loss of less than 3 s while both speeds exceed 2.5. Before the first
  // magnetometer sample it is the sole heading source, however old or slow.
  useGroundVector = (now - lastGnssGood < 3 && s0 > 2.5 && s1 > 2.5) || !magnetometerReceived;
  if (useGroundVector) {
    groundYaw = Matrix3x3(V(0, 1, 0), unitOrSelf(trackDirection.getValueAt(middle)));
    axisReliability = V(1, 1, 1);
  } else {
    axisReliability = gnssGood ? V(1, 0.1, 1) : V(1, 0.1, 0.5);
  }
  propagation = carryRotations.integrate(middle, now + 1);
}

bool DeltaRotationParticleEstimation::calculateRotationMatrix(Matrix3x3& out) {
  if (constantsDue) computePassConstants();
  double k = 0.05 * c1;
  // With c1 = 1 a ground speed of 60 becomes 63.
  double v0 = s0 * k + s0, v1 = s1 * k + s1;
  V linear = t1 != t0 ? (w1 * v1 - w0 * v0) / (t1 - t0) : V();
  V g = linear + meanAcceleration;
  // The smaller of the two limits the shift: with c0 = 0.5, g.Z = -0.4 and a step of 2, g.Z
  // becomes 0.
  g.Z += 2 * c0 * std::min(std::fabs(g.Z), largestSpeedStep);
  Matrix3x3 tilt = Acceleration2RotationMatrix(unitOrSelf(g));
  if (useGroundVector)
    out = groundYaw * tilt;
  else
    out = createYawMatrix(RotationAndMag2Heading(tilt, magnetometer) / RAD2DEG) * tilt;
  out = out * propagation;
  // The matrix is written in either case; the result tells whether gyro and accelerometer have
  // both delivered.
  return deltaRotationReceived && accelerationReceived;
}

void DeltaRotationParticleEstimation::setWarningLevels(ISensor::WarningLevel* levels,
                                                       ISensor::WarningLevel gnss) {
  gnssGood = gnss == ISensor::GOOD;
  setDeltaRotationWarningLevels(levels, gnss, accelerationReceived, deltaRotationReceived);
}
