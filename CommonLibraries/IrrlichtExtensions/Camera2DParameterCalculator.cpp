/*
 * Keeps a perspective projection in step with the viewport's aspect ratio and hands it to the
 * driver along with a world transform that maps pixels. A set2DTransforms call first updates the
 * ratio, then compares the shared record of the driver's state with what it needs, and sends
 * matrices only on a difference. Code that changes the driver's transforms by other means must go
 * through reset2DTransforms or force the next set, or the record becomes stale.
 */
#include "Camera2DParameterCalculator.h"

#include <ICameraSceneNode.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cmath>

using irr::core::matrix4;

namespace {
// 72 degrees.
const float FIELD_OF_VIEW = 1.2566371f;

// True while the driver holds view, projection and the plain pixel-space world transform
// of a viewport of size transformsViewport. A world transform handed over by a caller
// (a transformed draw) or by anyone else clears it, so the next plain draw sends its own
// again instead of drawing through a stale one.
bool transformsSet = false;
irr::core::dimension2du transformsViewport(0, 0);
}  // namespace

Camera2DParameterCalculator::Camera2DParameterCalculator(float aspectRatio, float zNear,
                                                         float zFar, float recalculateEps)
    : aspectRatio(aspectRatio),
      zNear(zNear),
      zFar(zFar),
      recalculateEps(recalculateEps),
      calculatedAspectRatio(aspectRatio),
      recalculatedSinceSet(true) {
  recalculate();
}

// The view is the identity, so the projection alone defines the frustum and its corners come out
// in camera space. One far corner and two edge vectors are stored, from which any point of the far
// plane follows as corner + x * leftToRight + y * upToDown, with x and y from 0 to 1.
void Camera2DParameterCalculator::recalculate() {
  matrix4& proj = vf.getTransform(irr::video::ETS_PROJECTION);
  // The engine's left-handed projection maps depth to 0..1.
  proj.buildProjectionMatrixPerspectiveFovLH(FIELD_OF_VIEW, aspectRatio, zNear, zFar);
  vf.getTransform(irr::video::ETS_VIEW).makeIdentity();
  vf.setFrom(proj);
  params.farLeftUp = vf.getFarLeftUp();
  params.leftToRight = vf.getFarRightUp() - params.farLeftUp;
  params.upToDown = vf.getFarLeftDown() - params.farLeftUp;
  calculatedAspectRatio = aspectRatio;
  recalculatedSinceSet = true;
}

bool Camera2DParameterCalculator::setAspectRatio(float ratio) {
  // The negated comparison also rejects NaN, which a plain ratio <= 0 would let through.
  if (!(ratio > 0.f) || std::isinf(ratio)) return false;
  aspectRatio = ratio;
  // Measured from the last computed ratio: with an epsilon of 0.01 and 1.5 computed, 1.506 is only
  // stored, but a following 1.512 recomputes.
  if (std::fabs(ratio - calculatedAspectRatio) > recalculateEps) {
    recalculate();
    return true;
  }
  return false;
}

const matrix4& Camera2DParameterCalculator::getProjectionMatrix() const {
  return vf.getTransform(irr::video::ETS_PROJECTION);
}

const matrix4& Camera2DParameterCalculator::getViewMatrix() const {
  return vf.getTransform(irr::video::ETS_VIEW);
}

void Camera2DParameterCalculator::set2DTransforms(irr::IrrlichtDevice* device,
                                                  const matrix4* overrideWorldTransform,
                                                  bool forceSet) {
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  const irr::core::rect<irr::s32>& vp = driver->getViewPort();
  // Also keeps the division below from meeting a height of 0.
  if (vp.getWidth() <= 0 || vp.getHeight() <= 0) return;
  const irr::core::dimension2du size(vp.getWidth(), vp.getHeight());
  // Must precede the check below, since a recomputation sets recalculatedSinceSet and thereby
  // forces the new matrices out.
  setAspectRatio(static_cast<float>(size.Width) / static_cast<float>(size.Height));
  if (!recalculatedSinceSet && transformsSet && !forceSet && !overrideWorldTransform &&
      transformsViewport == size) {
    return;
  }
  recalculatedSinceSet = false;
  driver->setTransform(irr::video::ETS_VIEW, getViewMatrix());
  driver->setTransform(irr::video::ETS_PROJECTION, getProjectionMatrix());
  if (overrideWorldTransform) {
    driver->setTransform(irr::video::ETS_WORLD, *overrideWorldTransform);
    transformsSet = false;
  } else {
    driver->setTransform(irr::video::ETS_WORLD,
                         create2DInverseProjection(params, size,
                                                   getRecommendedInverseProjectionDistance()));
    transformsSet = true;
    transformsViewport = size;
  }
}

// Clears the record first, so the next plain 2D draw sends its matrices again. Without an active
// camera the driver keeps the 2D view and projection, and only the world transform is reset.
void Camera2DParameterCalculator::reset2DTransforms(irr::IrrlichtDevice* device) {
  transformsSet = false;
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  irr::scene::ISceneManager* smgr = device->getSceneManager();
  irr::scene::ICameraSceneNode* cam = smgr ? smgr->getActiveCamera() : nullptr;
  if (cam) {
    driver->setTransform(irr::video::ETS_VIEW, cam->getViewMatrix());
    driver->setTransform(irr::video::ETS_PROJECTION, cam->getProjectionMatrix());
  }
  driver->setTransform(irr::video::ETS_WORLD, matrix4());
}

// The record is static and outlives a device, while a new driver holds none of these matrices.
void Camera2DParameterCalculator::initStaticVars() { transformsSet = false; }

bool Camera2DParameterCalculator::are2DTransformsSet() { return transformsSet; }
