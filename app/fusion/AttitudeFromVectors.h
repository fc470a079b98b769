#ifndef ATTITUDEFROMVECTORS_H_INCLUDED
#define ATTITUDEFROMVECTORS_H_INCLUDED

#include "Matrix3x3.h"

#include <vector3d.h>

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

#endif
