#ifndef TRANSFORMATION2DHELPERS_H_INCLUDED
#define TRANSFORMATION2DHELPERS_H_INCLUDED

// Matrices of the 2D drawing path: vertices in viewport pixels (x right, y down, origin
// at the viewport's upper-left corner, z = 1) are mapped onto a plane in front of the
// fixed 2D camera where its perspective projection puts them back on those pixels.

#include <dimension2d.h>
#include <matrix4.h>
#include <vector2d.h>
#include <vector3d.h>

// The far plane of the 2D camera's frustum in camera space.
struct CameraScreenParameters {
  irr::core::vector3df farLeftUp;    // upper-left corner
  irr::core::vector3df leftToRight;  // upper-left to upper-right corner
  irr::core::vector3df upToDown;     // upper-left to lower-left corner

  CameraScreenParameters()
      : farLeftUp(0, 0, 0), leftToRight(0, 0, 0), upToDown(0, 0, 0) {}
};

// A matrix from its sixteen elements written row by row as read with column vectors:
// eIO is the coefficient of input I (x, y, z, w) in output O.
template <typename T>
irr::core::CMatrix4<T> createReadableCMatrix4(T e00, T e10, T e20, T e30, T e01, T e11, T e21,
                                              T e31, T e02, T e12, T e22, T e32, T e03, T e13,
                                              T e23, T e33) {
  irr::core::CMatrix4<T> m(irr::core::CMatrix4<T>::EM4CONST_NOTHING);
  const T e[16] = {e00, e01, e02, e03, e10, e11, e12, e13,
                   e20, e21, e22, e23, e30, e31, e32, e33};
  m.setM(e);
  return m;
}

// p' = translation + R(angle) * (scale * (p - origin)) for a vertex with z = 1; a positive
// angle (radians) turns counter-clockwise on a y-down screen.
irr::core::matrix4 create2DWorldTransformation(const irr::core::vector2df& translation,
                                               const irr::core::vector2df& scale, float angle,
                                               const irr::core::vector2df& origin);

// Maps the pixel (x, y, 1) of a viewport of the given size onto the camera-space plane at
// depth distance that projects onto that pixel.
irr::core::matrix4 create2DInverseProjection(const CameraScreenParameters& params,
                                             const irr::core::dimension2du& viewPortSize,
                                             float distance);

// create2DInverseProjection * create2DWorldTransformation, built in one step.
irr::core::matrix4 createOptimized2DTransform(const irr::core::vector2df& translation,
                                              const irr::core::vector2df& scale, float angle,
                                              const irr::core::vector2df& origin,
                                              const CameraScreenParameters& params,
                                              const irr::core::dimension2du& viewPortSize,
                                              float distance);

#endif
