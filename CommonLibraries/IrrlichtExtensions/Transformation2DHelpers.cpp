/*
 * Builds the matrices that place flat shapes in front of a camera: one from shape to screen
 * pixels, one from pixels to a plane at a given distance, and one that does both in a single step.
 * Read by rows, they apply to a column (x, y, 1).
 */
#include "Transformation2DHelpers.h"

#include <cmath>

using irr::core::matrix4;

matrix4 create2DWorldTransformation(const irr::core::vector2df& translation,
                                    const irr::core::vector2df& scale, float angle,
                                    const irr::core::vector2df& origin) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float sx = scale.X, sy = scale.Y, ox = origin.X, oy = origin.Y;
  const float tx = translation.X, ty = translation.Y;
  // The origin is subtracted first, then come scale, rotation and translation, so the origin lands
  // on the translation. With angle 0, scale 2, origin (5, 5) and translation (100, 50), the point
  // (6, 5) goes to (102, 50).
  return createReadableCMatrix4<float>(
      c * sx, s * sy, tx - ox * sx * c - oy * sy * s, 0.f,
      -s * sx, c * sy, ty + ox * sx * s - oy * sy * c, 0.f,
      0.f, 0.f, 1.f, 0.f,
      0.f, 0.f, 0.f, 1.f);
}

matrix4 create2DInverseProjection(const CameraScreenParameters& params,
                                  const irr::core::dimension2du& viewPortSize, float distance) {
  // Shrinks the far plane to the wanted distance: a far Z of 1000 and a distance of 10 give 0.01.
  // The far Z and both viewport sides must not be zero.
  const float k = distance / params.farLeftUp.Z;
  const float W = static_cast<float>(viewPortSize.Width);
  const float H = static_cast<float>(viewPortSize.Height);
  return createReadableCMatrix4<float>(
      params.leftToRight.X * k / W, 0.f, params.farLeftUp.X * k, 0.f,
      0.f, params.upToDown.Y * k / H, params.farLeftUp.Y * k, 0.f,
      0.f, 0.f, params.farLeftUp.Z * k, 0.f,
      0.f, 0.f, 0.f, 1.f);
}

matrix4 createOptimized2DTransform(const irr::core::vector2df& translation,
                                   const irr::core::vector2df& scale, float angle,
                                   const irr::core::vector2df& origin,
                                   const CameraScreenParameters& params,
                                   const irr::core::dimension2du& viewPortSize, float distance) {
  const float k = distance / params.farLeftUp.Z;
  const float rx = params.leftToRight.X * k / static_cast<float>(viewPortSize.Width);
  const float ry = params.upToDown.Y * k / static_cast<float>(viewPortSize.Height);
  const float fx = params.farLeftUp.X * k, fy = params.farLeftUp.Y * k;
  const float c = std::cos(angle), s = std::sin(angle);
  const float sx = scale.X, sy = scale.Y, ox = origin.X, oy = origin.Y;
  const float tx = translation.X, ty = translation.Y;
  // This is the inverse projection times the world matrix, multiplied out by hand, so a change to
  // either function above must be repeated here.
  return createReadableCMatrix4<float>(
      rx * sx * c, rx * sy * s, rx * (tx - ox * sx * c - oy * sy * s) + fx, 0.f,
      -ry * sx * s, ry * sy * c, ry * (ty + ox * sx * s - oy * sy * c) + fy, 0.f,
      0.f, 0.f, distance, 0.f,
      0.f, 0.f, 0.f, 1.f);
}
