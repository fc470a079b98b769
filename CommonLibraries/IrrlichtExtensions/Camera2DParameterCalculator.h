#ifndef CAMERA2DPARAMETERCALCULATOR_H_INCLUDED
#define CAMERA2DPARAMETERCALCULATOR_H_INCLUDED

#include "Transformation2DHelpers.h"

#include <SViewFrustum.h>

namespace irr {
class IrrlichtDevice;
}

// The fixed perspective camera through which all 2D drawing goes, so that shader
// materials and per-draw 2D transforms work the same for textures, polygons and text.
// Every user owns one; the driver's transforms are shared, so whether they currently
// hold the plain pixel-space transforms is tracked once for all of them.
class Camera2DParameterCalculator {
 public:
  Camera2DParameterCalculator(float aspectRatio, float zNear, float zFar, float recalculateEps);

  // Ignores ratios that are not above 0 (false). Stores the ratio and recomputes the
  // projection when it moved by more than the epsilon since the last recomputation
  // (true).
  bool setAspectRatio(float ratio);

  const CameraScreenParameters& getCameraScreenParameters() const { return params; }
  const irr::core::matrix4& getProjectionMatrix() const;
  const irr::core::matrix4& getViewMatrix() const;
  float getRecommendedInverseProjectionDistance() const { return zNear + 1.0f; }

  // Hands the driver the camera's view and projection and, as world transform, either
  // overrideWorldTransform or (null) the mapping of the viewport's pixels. Skipped when
  // the driver already holds the pixel-space transforms for a viewport of this size and
  // forceSet is false. An empty viewport changes nothing.
  void set2DTransforms(irr::IrrlichtDevice* device,
                       const irr::core::matrix4* overrideWorldTransform = nullptr,
                       bool forceSet = false);

  // Gives the driver back the active scene camera's view and projection (when there is
  // one) and the identity world transform.
  static void reset2DTransforms(irr::IrrlichtDevice* device);

  // Forgets what the driver holds; called once at start-up of each device.
  static void initStaticVars();

  // Whether the driver holds the pixel-space transforms set by some calculator.
  static bool are2DTransformsSet();

 private:
  void recalculate();

  CameraScreenParameters params;
  irr::scene::SViewFrustum vf;
  float aspectRatio;
  float zNear;
  float zFar;
  float recalculateEps;
  // The ratio of the last recomputation, against which the epsilon is measured, so that
  // small steps cannot add up unnoticed.
  float calculatedAspectRatio;
  // Recomputed since the driver last got this camera's matrices.
  bool recalculatedSinceSet;
};

#endif
