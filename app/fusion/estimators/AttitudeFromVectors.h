#ifndef ATTITUDEFROMVECTORS_H_INCLUDED
#define ATTITUDEFROMVECTORS_H_INCLUDED

#include "Matrix3x3.h"

#include <vector3d.h>

#include <cmath>

// The tilt-only attitude for a unit acceleration vector (device frame, along gravity): up is
// -acc, forward the device's z axis projected perpendicular to it. Not normalised: a rotation
// only for a unit input.
Matrix3x3 Acceleration2RotationMatrix(const irr::core::vector3d<double>& acc);

// The magnetic heading, degrees 0..360, of a device with attitude m reading mag.
double RotationAndMag2Heading(Matrix3x3 m, const irr::core::vector3d<double>& mag);

// Turns the device's up direction (-a) into the direction of the world specific force s and the
// device's forward axis, tilted perpendicular to it, into heading h (degrees) tilted
// perpendicular to s. False, out untouched, when either up is within 0.02 of horizontal.
bool alignAccelerations(const irr::core::vector3d<double>& s, const irr::core::vector3d<double>& a,
                        double heading, Matrix3x3& out);

// Half of the rotation m (slerp from the identity at 0.5, threshold 0.05) and its transpose;
// the rotation angle of m in radians when angle is given.
void halfRotation(const Matrix3x3& m, Matrix3x3& half, Matrix3x3& halfTransposed,
                  double* angle = nullptr);

// v / |v|, or v itself when its length is zero.
inline irr::core::vector3d<double> unitOrSelf(const irr::core::vector3d<double>& v) {
  double l = v.getLength();
  return l != 0 ? v / l : v;
}

// Whether every component is finite.
inline bool isFinite(const irr::core::vector3d<double>& v) {
  return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}
inline bool isFinite(const Matrix3x3& m) {
  return isFinite(irr::core::vector3d<double>(m.e00, m.e01, m.e02)) &&
         isFinite(irr::core::vector3d<double>(m.e10, m.e11, m.e12)) &&
         isFinite(irr::core::vector3d<double>(m.e20, m.e21, m.e22));
}

#endif
