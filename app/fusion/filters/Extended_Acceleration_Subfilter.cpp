/*
 * Compares the smoothed acceleration implied by successive fixes with the accelerometer mean over
 * the matching time, then checks how far its direction has turned. setRelativeAcceleration has to
 * supply samples before accept() needs them; with none at or after the start of the interval, the
 * mean is taken as 9.81 m/s^2. A rejection takes a newly added value back out of the smoothing
 * series and leaves the position history and the last direction unchanged.
 */
#include "Extended_Acceleration_Subfilter.h"

#include "AttitudeFromVectors.h"
#include "FusionDebug.h"
#include "Geodesy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {


}  // namespace

Extended_Acceleration_Subfilter::Extended_Acceleration_Subfilter(double maxAcceleration)
    : maxAcceleration(maxAcceleration),
      gpsAccelerations(irr::core::vector3d<double>(0, 0, 0), 0.0, nullptr, nullptr, 0.05, 1.0,
                       false, 1.0) {}

void Extended_Acceleration_Subfilter::setRelativeAcceleration(
    irr::core::vector3d<double> acceleration, double time) {
  if (!isFinite(acceleration) || !std::isfinite(time)) return;
  // Samples less than 1 ms after the last one, or older than it, are skipped, which keeps the list
  // in time order for the search in meanImuMagnitude.
  if (imuHistory.empty() || time - imuHistory.back().second >= 0.001)
    imuHistory.emplace_back(acceleration, time);
  while (!imuHistory.empty() && imuHistory.front().second < time - 60.0) imuHistory.pop_front();
}

void Extended_Acceleration_Subfilter::reset() {
  // Only the position history and the direction are dropped; smoothed accelerations, accelerometer
  // samples and the rating stay.
  history.forget();
  hasLastDirection = false;
}

double Extended_Acceleration_Subfilter::meanImuMagnitude(double lo, double hi, double m2) {
  if (!(hi > lo + 1e-8)) return 9.81;
  // Trapezoid integral of the accelerometer vectors over [lo, hi], each end held flat.
  auto it = std::find_if(imuHistory.begin(), imuHistory.end(),
                         [lo](const auto& entry) { return entry.second >= lo; });
  double v = 9.81;
  if (it != imuHistory.end()) {
    irr::core::vector3d<double> e = it->first;
    double w = it->second;
    // The first sample also stands for the time back to lo: over 0 to 1 s with samples at 0.2 and
    // 0.6, the parts last 0.2, 0.4 and 0.4 s. If it lies beyond hi, the two end terms still add up
    // to hi - lo and its own length results.
    irr::core::vector3d<double> integral = e * (w - lo);
    for (++it; it != imuHistory.end() && it->second <= hi; ++it) {
      integral += (e + it->first) * (0.5 * (it->second - w));
      e = it->first;
      w = it->second;
    }
    integral += e * (hi - w);
    // This is the length of the mean vector, not the mean of the lengths, so opposing vibrations
    // cancel.
    v = (integral / (hi - lo)).getLength();
  }
  // The entries before the middle of this interval are not needed by the next fix.
  while (!imuHistory.empty() && imuHistory.front().second < m2) imuHistory.pop_front();
  return v;
}

bool Extended_Acceleration_Subfilter::accept(double t, GPS_Data* fix) {
  const double period = t - lastCallTime;
  // Updated before any return, so the period runs from the last call, accepted or not.
  lastCallTime = t;
  if (!history.isComplete()) {
    history.shift(*fix, t);
    return true;
  }
  const double t0 = history.getLastTime(), t1 = history.getPreviousTime();
  // The allowed difference is divided by the squared period: a zero period is invalid as well.
  if (history.timesInvalid(t, true) || !(std::fabs(period) > 1e-8)) {
    if (isFusionDebugOutput()) {
      char line[256];
      std::snprintf(line, sizeof line,
                    "Time invalid: tmt0: %f, t0mt1: %f, tmt: %f, t-t1: %f, t: %f, t0: %f, t1: %f\n",
                    t - t0, t0 - t1, 0.5 * (t + t0) - 0.5 * (t0 + t1), t - t1, t, t0, t1);
      fusionDebugPrint(line);
    }
    rating = GPS_Filter::QUALITY_BAD;
    return false;
  }
  const irr::core::vector3d<double> a = history.kinematicAcceleration(*fix, t);
  const irr::core::vector3d<double> s(-a.X, -a.Y - 9.81, -a.Z);
  // A non-finite acceleration would stay in the smoothed value for the whole window.
  const bool finite = isFinite(s);
  if (finite) gpsAccelerations.addSample(s, t);
  // A sample within the series' minimum step is not taken; withdrawing would drop an older one.
  const bool added = finite && gpsAccelerations.getLastTime() == t;
  const irr::core::vector3d<double> B = gpsAccelerations.calcLastValueBlured();
  const double D = B.getLength();

  // Fixes at 0, 1 and 2 s give 0.5 and 1.5, the centres of the two fix intervals.
  const double m1 = 0.5 * (t1 + t0), m2 = 0.5 * (t + t0);
  const double v = meanImuMagnitude(std::min(m1, m2), std::max(m1, m2), m2);
  const double E = finite ? std::fabs(D - v) : NAN;
  // Halving the period allows four times the difference, doubling it a quarter.
  const double allowed = maxAcceleration / (period * period);
  // Written as a negation so that a NaN difference is rejected too.
  if (!(allowed >= E)) {
    if (isFusionDebugOutput()) {
      std::ostringstream line;
      line << "Acceleration difference too high: " << E << " m/s^2, allowed:" << allowed
           << " m/s^2 gpsPeriod:" << period << "\n";
      fusionDebugPrint(line.str());
    }
    if (added) gpsAccelerations.popLastSample();
    rating = GPS_Filter::QUALITY_BAD;
    return false;
  }
  const irr::core::vector3d<double> dir = D * D != 0 ? B / D : B;
  if (D >= 2.4525) {
    if (hasLastDirection) {
      const double F = lastDirection.dotProduct(dir);
      // Rounding can push the product of two unit vectors just past 1, where acos returns NaN;
      // that would fail both comparisons below and end as doubtful.
      if (F < -1 || F > 1) {
        rating = GPS_Filter::QUALITY_GOOD;
      } else {
        const double angle = std::acos(F) * RAD2DEG;
        if (angle < 60) {
          rating = GPS_Filter::QUALITY_GOOD;
        } else if (angle >= 110) {
          if (isFusionDebugOutput()) {
            std::ostringstream line;
            line << "Rapid angle change: " << angle << "\n";
            fusionDebugPrint(line.str());
          }
          if (added) gpsAccelerations.popLastSample();
          rating = GPS_Filter::QUALITY_BAD;
          return false;
        } else {
          rating = GPS_Filter::QUALITY_DOUBTFUL;
        }
      }
    }
    lastDirection = dir;
    hasLastDirection = true;
  }
  history.shift(*fix, t);
  return true;
}
