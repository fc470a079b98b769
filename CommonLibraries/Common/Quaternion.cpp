#include "Quaternion.h"

#include <cmath>

#include "Geodesy.h"

Quaternion::Quaternion() : x(0), y(0), z(0), w(1) {}

Quaternion::Quaternion(double X, double Y, double Z, double W) : x(X), y(Y), z(Z), w(W) {}

Quaternion::Quaternion(const Matrix3x3& m) {
  const double t = m.e00 + m.e11 + m.e22 + 1.0;  // 4 w²
  // The trace branch divides by S = 4|w|. Near a half turn t is as small as the rounding noise
  // in the trace (1e-15) and that branch returns a wrong rotation, so it is taken only while t
  // is clearly above the noise; the others then divide by the largest of 4|x|, 4|y|, 4|z|,
  // which is above 2 for any rotation. Only a matrix that is no rotation can make a root
  // argument vanish or go negative.
  double arg;
  int branch;
  if (t > 1e-3) {
    arg = t;
    branch = 0;
  } else if (m.e00 > m.e11 && m.e00 > m.e22) {
    arg = 1.0 + m.e00 - m.e11 - m.e22;
    branch = 1;
  } else if (m.e11 > m.e22) {
    arg = 1.0 + m.e11 - m.e00 - m.e22;
    branch = 2;
  } else {
    arg = 1.0 + m.e22 - m.e00 - m.e11;
    branch = 3;
  }
  if (!(arg > 1e-12)) {
    x = y = z = 0;
    w = 1;
    return;
  }
  const double S = 2.0 * std::sqrt(arg);
  switch (branch) {
    case 0:
      x = (m.e21 - m.e12) / S;
      y = (m.e02 - m.e20) / S;
      z = (m.e10 - m.e01) / S;
      w = S / 4.0;
      break;
    case 1:
      x = S / 4.0;
      y = (m.e10 + m.e01) / S;
      z = (m.e02 + m.e20) / S;
      w = (m.e21 - m.e12) / S;
      break;
    case 2:
      x = (m.e10 + m.e01) / S;
      y = S / 4.0;
      z = (m.e21 + m.e12) / S;
      w = (m.e02 - m.e20) / S;
      break;
    default:
      x = (m.e20 + m.e02) / S;
      y = (m.e21 + m.e12) / S;
      z = S / 4.0;
      w = (m.e10 - m.e01) / S;
      break;
  }
  normalize();
}

Quaternion& Quaternion::fromAngleAxis(double X, double Y, double Z, double alpha) {
  const double s = std::sin(alpha / 2.0);
  w = std::cos(alpha / 2.0);
  x = s * X;
  y = s * Y;
  z = s * Z;
  return *this;
}

void Quaternion::toAngleAxis(double& outX, double& outY, double& outZ, double& outAlpha) const {
  const double scale = std::sqrt(x * x + y * y + z * z);
  // The range test on w also keeps acos defined.
  if (std::fabs(scale) < 1e-9 || w > 1.0 || w < -1.0) {
    outX = 0;
    outY = 1;
    outZ = 0;
    outAlpha = 0;
    return;
  }
  outAlpha = 2.0 * std::acos(w);
  outX = x / scale;
  outY = y / scale;
  outZ = z / scale;
}

Matrix3x3 Quaternion::toMatrix() const {
  return Matrix3x3(1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * z * w, 2 * w * y + 2 * x * z,
                   2 * w * z + 2 * x * y, 1 - 2 * x * x - 2 * z * z, 2 * z * y - 2 * x * w,
                   2 * x * z - 2 * y * w, 2 * w * x + 2 * z * y, 1 - 2 * x * x - 2 * y * y);
}

Quaternion& Quaternion::normalize() {
  const double n = w * w + (x * x + y * y + z * z);
  if (n == 1.0) return *this;
  if (n == 0.0) {
    // No rotation can be read from it; the identity is the one harmless choice.
    x = y = z = 0;
    w = 1;
    return *this;
  }
  const double len = std::sqrt(n);
  x /= len;
  y /= len;
  z /= len;
  w /= len;
  return *this;
}

double Quaternion::dotProduct(const Quaternion& b) const {
  return x * b.x + y * b.y + z * b.z + w * b.w;
}

Quaternion& Quaternion::lerp(const Quaternion& start, const Quaternion& end, double time) {
  *this = start * (1.0 - time) + end * time;
  return *this;
}

Quaternion& Quaternion::slerp(Quaternion start, const Quaternion& end, double time,
                              double threshold) {
  double c = start.dotProduct(end);
  if (c < 0) {
    start = start * -1.0;
    c = -c;
  }
  if (c <= 1.0 - threshold) {
    const double theta = acos2(c);
    const double sinTheta = std::sin(theta);
    // A threshold of 0 or less would let nearly equal orientations through to 1 / sin(0).
    if (sinTheta > 1e-9) {
      const double k = 1.0 / sinTheta;
      *this = start * (std::sin((1.0 - time) * theta) * k) + end * (std::sin(time * theta) * k);
      return normalize();
    }
  }
  lerp(start, end, time);
  return normalize();
}

Quaternion& Quaternion::slerpByAngle(const Quaternion& start, const Quaternion& end, double angle,
                                     double threshold) {
  constexpr double epsilon = 4.450147717014403e-308;  // 2^-1021
  if (angle <= epsilon) {
    *this = start;
    return *this;
  }
  const double total = start.angleWith(end);
  if (angle >= total) {
    *this = end;
    return *this;
  }
  // total > angle > 0 here.
  return slerp(start, end, angle / total, threshold);
}

Quaternion Quaternion::getInverse() const { return Quaternion(-x, -y, -z, w); }

double Quaternion::angleWith(const Quaternion& b) const {
  return 2.0 * acos2(std::fabs(dotProduct(b)));
}

Quaternion Quaternion::subtractRotationAround(double X, double Y, double Z) {
  normalize();
  // q and -q are the same orientation; the rotation vector is taken from the one with w >= 0
  // (angle up to pi), or the result would depend on which sign the quaternion happens to have.
  const Quaternion q = w < 0 ? *this * -1.0 : *this;
  double ax, ay, az, alpha;
  q.toAngleAxis(ax, ay, az, alpha);
  double rx = alpha * ax, ry = alpha * ay, rz = alpha * az;
  const double b = rx * X + ry * Y + rz * Z;
  rx -= b * X;
  ry -= b * Y;
  rz -= b * Z;
  const double c = std::sqrt(rx * rx + ry * ry + rz * rz);
  if (c < 1e-9) return Quaternion();
  Quaternion result;
  result.fromAngleAxis(rx / c, ry / c, rz / c, c);
  return result;
}

Quaternion Quaternion::operator+(const Quaternion& b) const {
  return Quaternion(x + b.x, y + b.y, z + b.z, w + b.w);
}

Quaternion Quaternion::operator*(double b) const { return Quaternion(x * b, y * b, z * b, w * b); }
