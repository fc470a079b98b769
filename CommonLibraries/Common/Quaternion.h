#ifndef QUATERNION_H_INCLUDED
#define QUATERNION_H_INCLUDED

// A rotation as four doubles (x, y, z, w); (0, 0, 0, 1) is the identity. Unit length is expected
// for rotations; only normalize() and the constructor from a matrix enforce it. Angles are radians.

#include "Matrix3x3.h"

class Quaternion {
 public:
  double x, y, z, w;

  // The identity.
  Quaternion();
  Quaternion(double X, double Y, double Z, double W);
  // The rotation of a rotation matrix, normalised.
  explicit Quaternion(const Matrix3x3& m);

  // Rotation by alpha about the axis (X, Y, Z), which is not normalised; returns itself.
  Quaternion& fromAngleAxis(double X, double Y, double Z, double alpha);
  // Axis and angle (0..2 pi); the identity and invalid values give axis (0, 1, 0), angle 0.
  void toAngleAxis(double& outX, double& outY, double& outZ, double& outAlpha) const;

  // Assumes unit length.
  Matrix3x3 toMatrix() const;

  // Scales to unit length; the zero quaternion becomes the identity. Returns itself.
  Quaternion& normalize();

  double dotProduct(const Quaternion& b) const;

  // start * (1 - time) + end * time, not normalised; returns itself.
  Quaternion& lerp(const Quaternion& start, const Quaternion& end, double time);
  // Spherical interpolation along the shorter arc; linear when the two are closer than
  // threshold (in dot product). Normalised; returns itself.
  Quaternion& slerp(Quaternion start, const Quaternion& end, double time, double threshold);
  // Moves from start toward end by at most angle radians; returns itself.
  Quaternion& slerpByAngle(const Quaternion& start, const Quaternion& end, double angle,
                           double threshold);

  // The conjugate: the inverse of a unit quaternion.
  Quaternion getInverse() const;

  // The rotation angle between the two orientations, 0..pi (q and -q are the same).
  double angleWith(const Quaternion& b) const;

  // The rotation left after removing its part about the unit axis (X, Y, Z). Normalises this
  // quaternion in place first; the result is returned as a new value.
  Quaternion subtractRotationAround(double X, double Y, double Z);

  Quaternion operator+(const Quaternion& b) const;
  Quaternion operator*(double b) const;
};

#endif
