#ifndef MATRIX3X3_H_INCLUDED
#define MATRIX3X3_H_INCLUDED

// A 3x3 rotation matrix in doubles. Its columns are the body's right, up and forward vectors in
// the world frame of the local plane (X east, Y up, Z north); a world vector is M * body vector.
// Angles are radians.

#include <matrix4.h>
#include <vector3d.h>

#include <string>

class Matrix3x3 {
 public:
  // Row-major: eRC is row R, column C.
  double e00, e01, e02;
  double e10, e11, e12;
  double e20, e21, e22;

  // The identity.
  Matrix3x3();
  Matrix3x3(double E00, double E01, double E02, double E10, double E11, double E12, double E20,
            double E21, double E22);
  // Columns cross(upVector, fwdVector), upVector, fwdVector; nothing is normalised.
  Matrix3x3(const irr::core::vector3d<double>& upVector,
            const irr::core::vector3d<double>& fwdVector);
  // The rotation of the quaternion (x, y, z, w).
  Matrix3x3(double x, double y, double z, double w);

  Matrix3x3 operator*(const Matrix3x3& other) const;
  irr::core::vector3d<double> operator*(const irr::core::vector3d<double>& v) const;
  // Computed in doubles.
  irr::core::vector3df operator*(const irr::core::vector3df& v) const;

  Matrix3x3 getTranspose() const;

  // Index 0 and 1 select the first and second column (row), any other value the third.
  irr::core::vector3d<double> getColumn(int i) const;
  irr::core::vector3d<double> getRow(int i) const;
  void setColumn(int i, const irr::core::vector3d<double>& v);
  void setRow(int i, const irr::core::vector3d<double>& v);

  irr::core::vector3d<double> getUpVector() const;
  irr::core::vector3d<double> getForwardVector() const;

  // Three lines "/a, b, c\", "|d, e, f|", "\g, h, i/", each ended by a line end.
  std::string toString() const;
  // toString() and one more line end to standard output.
  void print() const;
};

// Rotation about X (pitch), Y (yaw) and Z (roll). A positive yaw turns north toward east.
Matrix3x3 createPitchMatrix(double phi);
Matrix3x3 createYawMatrix(double phi);
Matrix3x3 createRollMatrix(double phi);

// The matrix turned about the vertical so that its forward vector points north; pitch and roll
// stay. A forward vector pointing straight up or down leaves the matrix unchanged.
Matrix3x3 removeHeadingFromMatrix(const Matrix3x3& m);

// To and from the engine's 4x4 float matrix (rotation part only; translation 0).
irr::core::matrix4 Matrix3x32Matrix4x4(const Matrix3x3& mat);
Matrix3x3 Matrix4x42Matrix3x3(const irr::core::matrix4& matrix);

#endif
