/*
 * Builds an attitude from the last two GNSS fixes, the accelerometer mean between them and the
 * gyro. calculateRotationMatrix finds the velocity change in the half-way frame, adds it to the
 * mean, smooths the resulting direction in the gravity list, and then applies heading and gyro
 * carry. Each call adds a sample to that list, so the result also depends on earlier calls.
 */
#include "GPSAccDelta_RotationEstimation.h"

#include "Geodesy.h"

#include <algorithm>
#include <cmath>

using V = irr::core::vector3d<double>;

namespace {
// The up axis nearest the world's up that is perpendicular to the direction d.
V upAcross(const V& d) { return unitOrSelf(V(0, 1, 0) - d * d.Y); }
}  // namespace

bool GPSAccDelta_RotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
  const double deg = 57.29577950560105;
  double vN = speed.value[1], vO = speed.value[0], tN = speed.time[1], tO = speed.time[0];
  double trN = track.value[1], trO = track.value[0];
  V velN(vN * std::sin(trN / deg), verticalSpeed.value[1], vN * std::cos(trN / deg));
  V velO(vO * std::sin(trO / deg), verticalSpeed.value[0], vO * std::cos(trO / deg));
  // A velocity below 1 has no dependable direction, so it borrows the other fix's; if both are
  // slow, the forward axis stands in and no turn results.
  bool slowN = velN.getLength() < 1, slowO = velO.getLength() < 1;
  if (slowN && slowO) {
    velN = velO = V(0, 0, 1);
  } else if (slowN) {
    velN = velO;
  } else if (slowO) {
    velO = velN;
  }
  V dN = unitOrSelf(velN), dO = unitOrSelf(velO);
  Matrix3x3 older(upAcross(dO), dO);
  // The newer direction as seen from the older one's frame, so that half of this rotation leads to
  // the middle.
  V e = unitOrSelf(older.getTranspose() * dN);
  Matrix3x3 H, HT;
  halfRotation(Matrix3x3(upAcross(e), e), H, HT);
  V startVelocity = HT * V(0, 0, 1) * vO;
  V endVelocity = H * V(0, 0, 1) * vN;

  double t0 = std::min(tN, tO), t1 = std::max(tN, tO);
  V mean(0, -9.81, 0);
  if (!(t1 > t0 + 1e-8) || !history.windowMean(t0, t1, mean)) mean = V(0, -9.81, 0);

  double dt = tN - tO;
  linear = V();
  if (dt != 0) {
    linear = (endVelocity - startVelocity) / dt;
    // Limits the vertical part to twice gravity.
    linear.Y = std::max(-19.62, std::min(19.62, linear.Y));
  }
  double middle = 0.5 * tO + 0.5 * tN;
  gravity.addSample(unitOrSelf(mean + linear), middle);
  out = Acceleration2RotationMatrix(gravity.calcLastValueBlured());
  // Adding half the difference to the older track avoids the plain mean, which for 350 and 10
  // would be 180.
  double h = (trO + AngleDiff(trN, trO) / 2) / deg;
  out = Matrix3x3(V(0, 1, 0), V(std::sin(h), 0, std::cos(h))) * out;
  out = out * deltaRotations.integrate(middle, deltaRotations.getLast().endTime + 1, middle);
  return vN >= 1 && vO >= 1 && gnssFilterTrusted(filterResult) && gnssLevel == ISensor::GOOD &&
         accelerationReceived && filterRating == GPS_Filter::QUALITY_GOOD &&
         iterationTime - tN < 1.5;
}
