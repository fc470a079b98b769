/*
 * Uploads the constants of the 3D terrain programs from three sources: the driver's current
 * transforms, the thickness kept by OnSetMaterial, and the heights and light held by the base
 * class.
 */
#include "OGLES2TerrainCB.h"

#include "OGLES2SimpleCB.h"

#include <IMaterialRendererServices.h>
#include <IVideoDriver.h>

// A scale of 1 where the 2D callback passes 255: the 3D program compares heights in plain metres.
OGLES2TerrainCB::OGLES2TerrainCB() : ATerrainShaderCB(1.f) {}

void OGLES2TerrainCB::OnSetMaterial(const irr::video::SMaterial& material) {
  thickness = shaderThickness(material);
}

void OGLES2TerrainCB::OnSetConstants(irr::video::IMaterialRendererServices* services,
                                     irr::s32) {
  irr::video::IVideoDriver* driver = services->getVideoDriver();
  const irr::core::matrix4& world = driver->getTransform(irr::video::ETS_WORLD);
  const irr::core::matrix4& view = driver->getTransform(irr::video::ETS_VIEW);

  altitudeUniform.set(services, altitudeUniformValue());
  const irr::core::matrix4 wvp = worldViewProjection(driver);
  wvpMatrix.set(services, wvp.pointer(), 16);
  // The right-hand matrix applies first: model to world, then world to camera.
  const irr::core::matrix4 wv = view * world;
  wvMatrix.set(services, wv.pointer(), 16);
  wMatrix.set(services, world.pointer(), 16);
  thicknessUniform.set(services, thickness);
  textureUnit0.set(services, irr::s32(0));
  textureUnit1.set(services, irr::s32(1));
  minH.set(services, minHeight);
  maxH.set(services, maxHeight);
  // Passes three floats from the address of X, relying on X, Y and Z lying next to each other.
  lightDir.set(services, &lightDirection.X, 3);
  // The camera in world space; at the origin when the view cannot be inverted.
  irr::core::matrix4 inverse;
  if (!view.getInverse(inverse)) inverse.makeIdentity();
  // The inverse view maps the camera's own origin into the world, so its translation is the camera
  // position: a view that shifts by (0, 0, 10) gives (0, 0, -10).
  const irr::core::vector3df camera = inverse.getTranslation();
  camPos.set(services, &camera.X, 3);
}
