/*
 * Setters file the inputs in time series, and calculateRotationMatrix reads them around one past
 * moment, advances the GNSS state, builds the tilt, then the heading, and multiplies on the gyro
 * rotation up to now. setIterationTime has to run before it, since the look-back and the liveness
 * test are measured from that value. The calculation leaves behind the validity, axis trust and
 * extrapolation angle that the reporting methods use, so those are called afterwards.
 */
#include "NoDeltaRotationEstimation.h"

#include "AttitudeFromVectors.h"
#include "DeltaRotationEstimation.h"
#include "Geodesy.h"
#include "Quaternion.h"
#include "Timing.h"

#include <cmath>
#include <iomanip>

using V = irr::core::vector3d<double>;

namespace {
constexpr double FILTER_WIDTH = 1.9166666666666665;
constexpr double LOOK_BACK = 2.75;
}  // namespace

// Starting previousFixTime 4 s in the past, beyond the 2 s limit, keeps the estimator from
// counting as live before the first ground track, given iteration times on the same clock.
NoDeltaRotationEstimation::NoDeltaRotationEstimation()
    : groundSpeed(0.0, 0, nullptr, nullptr, 0.1, FILTER_WIDTH, false, FILTER_WIDTH),
      accelerations(V(), 0, nullptr, nullptr, 0.001, FILTER_WIDTH, false, FILTER_WIDTH),
      magnetometer(V(), 0, nullptr, nullptr, 0.001, FILTER_WIDTH, false, FILTER_WIDTH),
      gyro(V(), 0, nullptr, nullptr, 0.001, FILTER_WIDTH, false, FILTER_WIDTH),
      trackDirection(V(), 0, nullptr, nullptr, 0.001, FILTER_WIDTH, false, FILTER_WIDTH),
      previousFixTime(getSecs() - 4) {}

void NoDeltaRotationEstimation::Smoother::update(const V& x, double t) {
  if (!initialised) {
    value = x;
    lastUpdate = t;
    initialised = true;
  } else if (t - lastUpdate > 0.001) {
    // The weight depends on elapsed time, so the smoothing does not change with the sample rate: d
    // is 0.1 after 0.1 s and about 0.79 after 0.01 s.
    double d = std::exp(-(t - lastUpdate) * 23.025850929940454);
    value = x * (1 - d) + value * d;
    lastUpdate = t;
  }
}

void NoDeltaRotationEstimation::smoothInto(Smoother& s, Series& series, const V& x, double t) {
  s.update(x, t);
  series.addSample(s.value, t);
}

void NoDeltaRotationEstimation::setDeltaRotation(Matrix3x3* m, double start, double end) {
  if (!m) return;
  deltaRotationReceived = true;
  deltaRotations.addSample(DeltaRotation(*m, start, end));
}

void NoDeltaRotationEstimation::setAverageGroundspeed(double* speed, double newer, double older) {
  if (speed) groundSpeed.addSample(*speed, 0.5 * newer + 0.5 * older);
}

void NoDeltaRotationEstimation::setAcc_rel(V* v, double t) {
  if (!v) return;
  accelerationReceived = true;
  smoothInto(accSmoother, accelerations, *v, t);
}

void NoDeltaRotationEstimation::setMag_rel(V* v, double t) {
  if (v) smoothInto(magSmoother, magnetometer, *v, t);
}

void NoDeltaRotationEstimation::setGyro_rel(V* v, double t) {
  if (v) smoothInto(gyroSmoother, gyro, *v, t);
}

void NoDeltaRotationEstimation::setAverageGroundtrack(double* track, double newer, double older) {
  if (!track) return;
  previousFixTime = older;
  double tau = *track / RAD2DEG;
  // Unit vectors average correctly across north: 359 and 1 degrees give 0, where plain angles
  // would give 180.
  trackDirection.addSample(V(std::sin(tau), 0, std::cos(tau)), 0.5 * newer + 0.5 * older);
}

bool NoDeltaRotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
  double now = iterationTime;
  bool live = now - previousFixTime < 2;
  if (live) {
    if (!liveAtLastCall) liveSince = now;
    // If live begins at 100 s, state 1 holds until the first call after 102.75 s, when the
    // look-back time itself falls in the live period. A break returns to state 0 and the wait
    // starts again.
    if (state == 0)
      state = 1;
    else if (state == 1 && now - liveSince > LOOK_BACK)
      state = 2;
  } else if (state != 0) {
    state = 0;
  }
  liveAtLastCall = live;
  if (debug) *debug << "NoDeltaState: " << state << std::endl;

  valid = state == 2;
  double t = now - LOOK_BACK;
  V a = accelerations.getValueAt(t);
  V w = gyro.getValueAt(t);
  double v = 0;
  thrust = 0;
  if (state == 2) {
    v = groundSpeed.getValueAt(t);
    // The two speeds lie 0.5 s apart, so doubling their difference gives the slope: 50 and 51 m/s
    // make 2 m/s^2.
    thrust = 2 * (groundSpeed.getValueAt(t + 1.25) - groundSpeed.getValueAt(t + 0.75));
    double s = (a.Z + thrust) / 9.81;
    velocityFactor = 1;
    if (1 - s * s > 0) {
      velocityFactor = 1 / std::sqrt(1 - s * s);
      // The factor is 1 / cos(pitch) and turns horizontal speed into speed along the forward axis:
      // s = 0.5 gives 1.155. From 1.5 upwards, about 48 degrees, it is recorded but not applied.
      if (velocityFactor < 1.5) {
        thrust *= velocityFactor;
        v *= velocityFactor;
      }
    }
    if (debug) {
      *debug << "vel fac: " << velocityFactor << std::endl;
      *debug << "thrust: " << thrust << " v: " << v << std::endl;
    }
  }
  out = Acceleration2RotationMatrix(unitOrSelf(V(a.X + w.Y * v, a.Y + w.X * v, a.Z + thrust)));

  if (valid && v >= 0.25) {
    if (debug) *debug << "Using groundvec" << std::endl;
    out = Matrix3x3(V(0, 1, 0), unitOrSelf(trackDirection.getValueAt(t))) * out;
    axisReliability = V(1, 1, 1);
  } else {
    if (debug) *debug << "Using heading" << std::endl;
    out = createYawMatrix(RotationAndMag2Heading(out, magnetometer.getValueAt(t)) / RAD2DEG) * out;
    axisReliability = gnssGood ? V(1, 0.1, 1) : V(1, 0.1, 0.5);
  }

  if (deltaRotationReceived) {
    Matrix3x3 carried = deltaRotations.integrate(t, now);
    out = out * carried;
    double x, y, z;
    Quaternion(carried).toAngleAxis(x, y, z, extrapolationAngle);
    if (debug) {
      std::ios::fmtflags flags = debug->flags();
      std::streamsize precision = debug->precision();
      *debug << "Extrapolation angle: " << extrapolationAngle * RAD2DEG << " dt: " << std::fixed
             << std::setprecision(1) << now - t << std::endl;
      debug->flags(flags);
      debug->precision(precision);
    }
  }
  return valid;
}

double NoDeltaRotationEstimation::getConvergenceParameter() {
  double p = userConvergenceParameter;
  // Past half a turn the angle would push the parameter above 1.
  double share = std::min(1.0, std::max(0.0, extrapolationAngle / 3.141592654));
  // With p = 0.9 and an angle of 45 degrees, share is 0.25 and the result 0.1 * 0.5 + 0.9 = 0.95;
  // a zero angle gives p itself.
  return std::min(1.0, (1 - p) * std::sqrt(share) + p);
}

void NoDeltaRotationEstimation::setWarningLevels(ISensor::WarningLevel* levels,
                                                 ISensor::WarningLevel gnss) {
  // Stored before the null check because calculateRotationMatrix needs it for the roll trust when
  // the heading is magnetic.
  gnssGood = gnss == ISensor::GOOD;
  if (!levels) return;
  setDeltaRotationWarningLevels(levels, gnss, accelerationReceived,
                                deltaRotationReceived && valid);
}
