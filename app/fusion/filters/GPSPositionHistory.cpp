/*
 * Keeps a two-step position history and derives an acceleration from it by finite differences. A
 * caller tests isComplete() and timesInvalid() before kinematicAcceleration(), and calls shift()
 * afterwards, since shifting first would make the new fix its own predecessor.
 */
#include "GPSPositionHistory.h"

#include "Geodesy.h"

#include <cmath>

// The old last entry must be copied before it is overwritten. After forget() two calls are needed
// until the history is complete again.
void GPSPositionHistory::shift(const GPS_Data& fix, double t) {
  previousPosition = lastPosition;
  previousAltitude = lastAltitude;
  previousTime = lastTime;
  hasPrevious = hasLast;
  lastPosition = ChartPosition(fix.longitude, fix.latitude);
  lastAltitude = fix.altitude;
  lastTime = t;
  hasLast = true;
}

bool GPSPositionHistory::timesInvalid(double t, bool withT1) const {
  const double t0 = lastTime, t1 = previousTime;
  // The negated comparison also catches NaN, which a plain "<=" would let through.
  auto tooSmall = [](double d) { return !(std::fabs(d) > 1e-8); };
  return tooSmall(t - t0) || tooSmall(t0 - t1) || tooSmall(0.5 * (t + t0) - 0.5 * (t0 + t1)) ||
         (withT1 && tooSmall(t - t1));
}

// Difference of the two mean velocities, divided by the time between the interval midpoints.
// Altitudes 0, 1 and 4 m at 0, 1 and 2 s give 1 and 3 m/s, one second apart: 2 m/s² upwards.
irr::core::vector3d<double> GPSPositionHistory::kinematicAcceleration(const GPS_Data& fix,
                                                                      double t) const {
  const ChartPosition here(fix.longitude, fix.latitude);
  const irr::core::vector3d<double> N(0, fix.altitude, 0);
  const irr::core::vector3d<double> L =
      ChartPosition2Vector3df64(here, lastPosition, lastAltitude, 10000);
  const irr::core::vector3d<double> P =
      ChartPosition2Vector3df64(here, previousPosition, previousAltitude, 10000);
  const double t0 = lastTime, t1 = previousTime;
  return ((N - L) / (t - t0) - (L - P) / (t0 - t1)) / (0.5 * (t + t0) - 0.5 * (t0 + t1));
}
