/*
 * Compares the force that two GNSS fixes imply with the accelerometer mean over the same time to
 * obtain an attitude, and holds the helpers that judge the GNSS filter result for related
 * estimators. The setters keep the newest two values of speed, track and vertical speed, and
 * calculateRotationMatrix differences them. It gives up early when the interval or the force
 * cannot support an alignment.
 */
#include "GPSAccHighVelLowSD_RotationEstimation.h"

#include "AttitudeFromVectors.h"
#include "Geodesy.h"

#include <algorithm>
#include <cmath>

using V = irr::core::vector3d<double>;

bool gnssFilterTrusted(GPS_Filter::FilterResult r) {
  // NO_NEW_FIX counts like ACCEPTED, so reliability does not drop between fixes.
  return r == GPS_Filter::ACCEPTED || r == GPS_Filter::NO_NEW_FIX;
}

V gnssAlignmentReliability(GPS_Filter::FilterResult r) {
  return gnssFilterTrusted(r) ? V(1, 1, 1) : V(0.1, 0, 0);
}

void setGnssAlignmentWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gnss,
                                   bool accelerationReceived) {
  if (!levels) return;
  levels[ISensorData::ACCELERATION_DATA] = accelerationReceived ? ISensor::GOOD : ISensor::WRONG;
  levels[ISensorData::HEADING_DATA] = gnss;
  levels[ISensorData::ATTITUDE_DATA] =
      accelerationReceived && gnss == ISensor::GOOD ? ISensor::GOOD : ISensor::MAYBE_WRONG;
}

void GPSAccHighVelLowSD_RotationEstimation::FixPair::store(double v, double t1, double t2) {
  // An interval that starts before the stored middle is ignored. After t1 = 10 and t2 = 11 the
  // middle is 10.5, so the same call again is dropped and does not push out the older value, while
  // 11 to 12 is taken.
  if (t1 < time[1] - 0.0001) return;
  value[0] = value[1];
  time[0] = time[1];
  value[1] = v;
  time[1] = 0.5 * t1 + 0.5 * t2;
}

V GPSAccHighVelLowSD_RotationEstimation::getAxisReliability() {
  return gnssAlignmentReliability(filterResult);
}

void GPSAccHighVelLowSD_RotationEstimation::setAverageVel_abs(V* v, double t1, double t2) {
  if (v) verticalSpeed.store(v->Y, t1, t2);
}

void GPSAccHighVelLowSD_RotationEstimation::setAverageGroundspeed(double* s, double t1, double t2) {
  if (s) speed.store(*s, t1, t2);
}

void GPSAccHighVelLowSD_RotationEstimation::setAverageGroundtrack(double* s, double t1, double t2) {
  if (s) track.store(*s, t1, t2);
}

void GPSAccHighVelLowSD_RotationEstimation::setAcc_rel(V* v, double t) {
  if (!v) return;
  history.add(*v, t);
  accelerationReceived = true;
}

bool GPSAccHighVelLowSD_RotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
  const double deg = 57.29577950560105;
  double tN = speed.time[1], tO = speed.time[0];
  double vN = speed.value[1], vO = speed.value[0];
  double trN = track.value[1], trO = track.value[0];
  // At rest the force points up with 9.81, opposite to the accelerometer's resting value.
  V s(0, 9.81, 0);
  if (tN != tO) {
    double dt = tN - tO;
    s.X = (vN * std::sin(trN / deg) - vO * std::sin(trO / deg)) / dt;
    s.Z = (vN * std::cos(trN / deg) - vO * std::cos(trO / deg)) / dt;
    double ay = (verticalSpeed.value[1] - verticalSpeed.value[0]) / dt;
    if (ay < -9.81) return false;
    // A climb rate going from 1 to 3 within 1 s gives 11.81; the cap is twice gravity.
    s.Y = ay > 9.81 ? 19.62 : ay + 9.81;
    // Near free fall the vertical part almost vanishes: ay = -9.80 leaves 0.01 and is refused.
    if (std::fabs(s.Y) < 0.02) return false;
  }
  double t0 = std::min(tN, tO), t1 = std::max(tN, tO);
  // Equal fix times skip the division above and end here.
  if (!(t1 > t0 + 0.01)) return false;
  V a;
  if (!history.windowMean(t0, t1, a)) return false;
  double heading = trO + AngleDiff(trN, trO) / 2;
  if (!alignAccelerations(s, a, heading, out)) return false;
  // By now out is filled, even if a tiny mean or the filter result makes the answer false.
  return a.getLength() > 0.2 && gnssFilterTrusted(filterResult);
}

void GPSAccHighVelLowSD_RotationEstimation::setWarningLevels(ISensor::WarningLevel* levels,
                                                             ISensor::WarningLevel gnss) {
  setGnssAlignmentWarningLevels(levels, gnss, accelerationReceived);
}
