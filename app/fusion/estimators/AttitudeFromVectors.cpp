/*
 * Turns direction vectors into rotation matrices by pairing an up vector with a forward vector
 * perpendicular to it, once in device axes and, for a full alignment, once in world axes.
 * Transposing the device pair makes it map device to world.
 */
#include "AttitudeFromVectors.h"

#include "Geodesy.h"
#include "Quaternion.h"

#include <cmath>

using V = irr::core::vector3d<double>;

Matrix3x3 Acceleration2RotationMatrix(const V& a) {
  V up = -a;
  V forward;
  // The other branch divides by a.Y; here the z axis minus its part along a is used instead.
  if (std::fabs(a.Y) < 1e-8) {
    forward = V(-a.Z * a.X, -a.Z * a.Y, 1 - a.Z * a.Z);
    double l = forward.getLength();
    if (l != 0) forward /= l;
  } else {
    double q = a.Z / a.Y;
    forward = V(0, -q, 1) / std::sqrt(q * q + 1);
  }
  return Matrix3x3(up, forward).getTranspose();
}

double RotationAndMag2Heading(Matrix3x3 m, const V& mag) {
  V v = m * mag;
  // A levelled reading along +x gives 180 - 90 = 90 degrees, one along -z gives 0.
  return Angle0to360(180 - 57.29577950560105 * std::atan2(v.X, v.Z));
}

bool alignAccelerations(const V& s, const V& a, double heading, Matrix3x3& out) {
  V u = unitOrSelf(-a);
  if (std::fabs(u.Y) < 0.02 || std::fabs(s.Y) < 0.02) return false;
  V f = V(0, -u.Z / u.Y, 1).normalize();
  double h = heading / 57.29577950560105;
  double sh = std::sin(h), ch = std::cos(h);
  // The Y component is solved so that F is perpendicular to s while its horizontal part keeps the
  // heading.
  V F = V(sh, (-sh * s.X - ch * s.Z) / s.Y, ch).normalize();
  Matrix3x3 device(u, f);
  Matrix3x3 world(s / s.getLength(), F);
  out = world * device.getTranspose();
  return true;
}

void halfRotation(const Matrix3x3& m, Matrix3x3& half, Matrix3x3& halfTransposed, double* angle) {
  Quaternion q(m);
  Quaternion h;
  h.slerp(Quaternion(), q, 0.5, 0.05);
  half = h.toMatrix();
  halfTransposed = half.getTranspose();
  if (angle) {
    double x, y, z;
    q.toAngleAxis(x, y, z, *angle);
  }
}
