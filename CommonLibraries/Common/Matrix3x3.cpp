/*
 * Builds, combines and converts rotation matrices. The constructors and the three axis functions
 * fill the nine elements directly, and products chain such rotations, the right-hand factor acting
 * first. Nothing here re-orthogonalises a result, so input that is not a pure rotation carries its
 * scale or skew through every later product. The 4x4 conversions at the end fix how elements map
 * to the engine's flat array and must stay mirror images of each other.
 */
#include "Matrix3x3.h"

#include <cmath>
#include <iostream>
#include <locale>
#include <sstream>

using irr::core::vector3d;
using irr::core::vector3df;

Matrix3x3::Matrix3x3() : e00(1), e01(0), e02(0), e10(0), e11(1), e12(0), e20(0), e21(0), e22(1) {}

Matrix3x3::Matrix3x3(double E00, double E01, double E02, double E10, double E11, double E12,
                     double E20, double E21, double E22)
    : e00(E00), e01(E01), e02(E02), e10(E10), e11(E11), e12(E12), e20(E20), e21(E21), e22(E22) {}

// The operand order of the cross product sets the handedness: up (0, 1, 0) and forward (0, 0, 1)
// give right (1, 0, 0), the identity. Swapped operands would give a mirrored matrix. The two
// vectors must be perpendicular unit vectors for the result to be a rotation.
Matrix3x3::Matrix3x3(const vector3d<double>& upVector, const vector3d<double>& fwdVector) {
  setColumn(0, upVector.crossProduct(fwdVector));
  setColumn(1, upVector);
  setColumn(2, fwdVector);
}

// The diagonal uses all four squares instead of assuming unit length, so a quaternion of length n
// gives the rotation scaled by n squared: (0, 0, 0, 2) gives 4 times the identity.
Matrix3x3::Matrix3x3(double x, double y, double z, double w) {
  const double xx = x * x, yy = y * y, zz = z * z, ww = w * w;
  e00 = ww + xx - yy - zz;
  e01 = 2 * x * y - 2 * w * z;
  e02 = 2 * x * z + 2 * w * y;
  e10 = 2 * x * y + 2 * w * z;
  e11 = ww - xx + yy - zz;
  e12 = 2 * y * z - 2 * w * x;
  e20 = 2 * x * z - 2 * w * y;
  e21 = 2 * y * z + 2 * w * x;
  e22 = ww - xx - yy + zz;
}

Matrix3x3 Matrix3x3::operator*(const Matrix3x3& o) const {
  return Matrix3x3(e00 * o.e00 + e01 * o.e10 + e02 * o.e20,  //
                   e00 * o.e01 + e01 * o.e11 + e02 * o.e21,  //
                   e00 * o.e02 + e01 * o.e12 + e02 * o.e22,  //
                   e10 * o.e00 + e11 * o.e10 + e12 * o.e20,  //
                   e10 * o.e01 + e11 * o.e11 + e12 * o.e21,  //
                   e10 * o.e02 + e11 * o.e12 + e12 * o.e22,  //
                   e20 * o.e00 + e21 * o.e10 + e22 * o.e20,  //
                   e20 * o.e01 + e21 * o.e11 + e22 * o.e21,  //
                   e20 * o.e02 + e21 * o.e12 + e22 * o.e22);
}

vector3d<double> Matrix3x3::operator*(const vector3d<double>& v) const {
  return vector3d<double>(e00 * v.X + e01 * v.Y + e02 * v.Z,  //
                          e10 * v.X + e11 * v.Y + e12 * v.Z,  //
                          e20 * v.X + e21 * v.Y + e22 * v.Z);
}

vector3df Matrix3x3::operator*(const vector3df& v) const {
  const vector3d<double> r = *this * vector3d<double>(v.X, v.Y, v.Z);
  return vector3df(float(r.X), float(r.Y), float(r.Z));
}

// For a pure rotation this is also the inverse, so it takes world vectors back to the body frame.
Matrix3x3 Matrix3x3::getTranspose() const {
  return Matrix3x3(e00, e10, e20, e01, e11, e21, e02, e12, e22);
}

vector3d<double> Matrix3x3::getColumn(int i) const {
  if (i == 0) return vector3d<double>(e00, e10, e20);
  if (i == 1) return vector3d<double>(e01, e11, e21);
  return vector3d<double>(e02, e12, e22);
}

vector3d<double> Matrix3x3::getRow(int i) const {
  if (i == 0) return vector3d<double>(e00, e01, e02);
  if (i == 1) return vector3d<double>(e10, e11, e12);
  return vector3d<double>(e20, e21, e22);
}

void Matrix3x3::setColumn(int i, const vector3d<double>& v) {
  if (i == 0) {
    e00 = v.X;
    e10 = v.Y;
    e20 = v.Z;
  } else if (i == 1) {
    e01 = v.X;
    e11 = v.Y;
    e21 = v.Z;
  } else {
    e02 = v.X;
    e12 = v.Y;
    e22 = v.Z;
  }
}

void Matrix3x3::setRow(int i, const vector3d<double>& v) {
  if (i == 0) {
    e00 = v.X;
    e01 = v.Y;
    e02 = v.Z;
  } else if (i == 1) {
    e10 = v.X;
    e11 = v.Y;
    e12 = v.Z;
  } else {
    e20 = v.X;
    e21 = v.Y;
    e22 = v.Z;
  }
}

vector3d<double> Matrix3x3::getUpVector() const { return getColumn(1); }

vector3d<double> Matrix3x3::getForwardVector() const { return getColumn(2); }

std::string Matrix3x3::toString() const {
  std::ostringstream out;
  // Keeps the decimal point and leaves out digit grouping whatever the global locale is.
  out.imbue(std::locale::classic());
  out << "/" << e00 << ", " << e01 << ", " << e02 << "\\\n";
  out << "|" << e10 << ", " << e11 << ", " << e12 << "|\n";
  out << "\\" << e20 << ", " << e21 << ", " << e22 << "/\n";
  return out.str();
}

void Matrix3x3::print() const { std::cout << toString() << std::endl; }

// A positive angle tips the forward vector down: its column is (0, -s, c), so a quarter turn gives
// (0, -1, 0).
Matrix3x3 createPitchMatrix(double phi) {
  const double c = std::cos(phi), s = std::sin(phi);
  return Matrix3x3(1, 0, 0, 0, c, -s, 0, s, c);
}

Matrix3x3 createYawMatrix(double phi) {
  const double c = std::cos(phi), s = std::sin(phi);
  return Matrix3x3(c, 0, s, 0, 1, 0, -s, 0, c);
}

// A positive angle lifts the right vector toward up, its column being (c, s, 0), so the up vector
// leans left.
Matrix3x3 createRollMatrix(double phi) {
  const double c = std::cos(phi), s = std::sin(phi);
  return Matrix3x3(c, -s, 0, s, c, 0, 0, 0, 1);
}

Matrix3x3 removeHeadingFromMatrix(const Matrix3x3& m) {
  vector3d<double> f = m.getForwardVector();
  f.Y = 0;
  f.normalize();  // leaves a zero vector as it is: atan2(0, 0) is 0, no turn
  const double angle = std::atan2(f.X, f.Z);
  // The yaw stands on the left to turn about the world's vertical; on the right it would turn
  // about the body's own up axis and change the attitude. Forward (1, 0, 0) gives a quarter turn,
  // and the yaw back brings it to (0, 0, 1).
  return createYawMatrix(-angle) * m;
}

irr::core::matrix4 Matrix3x32Matrix4x4(const Matrix3x3& mat) {
  irr::core::matrix4 r;  // identity
  // Element eRC goes to index 4 * C + R, so e10 lands in 1 and e01 in 4. The indices not written
  // keep their identity values.
  r[0] = float(mat.e00);
  r[1] = float(mat.e10);
  r[2] = float(mat.e20);
  r[4] = float(mat.e01);
  r[5] = float(mat.e11);
  r[6] = float(mat.e21);
  r[8] = float(mat.e02);
  r[9] = float(mat.e12);
  r[10] = float(mat.e22);
  return r;
}

Matrix3x3 Matrix4x42Matrix3x3(const irr::core::matrix4& m) {
  return Matrix3x3(m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]);
}
