/*
 * Keeps the values of the 2D terrain materials and uploads them with the current transform. The
 * setters just store, so a change shows from the next OnSetConstants on, and values that are not
 * set again carry over from draw to draw.
 */
#include "OGLTerrain2DCB.h"

#include <IMaterialRendererServices.h>
#include <IVideoDriver.h>

namespace {

// Leaves the colour's alpha out, as the uniforms are vec3; water takes its opacity from
// normalAlpha.
void setColor(ShaderUniform& uniform, irr::video::IMaterialRendererServices* services,
              const irr::video::SColor& c) {
  const irr::f32 rgb[3] = {c.getRed() / 255.f, c.getGreen() / 255.f, c.getBlue() / 255.f};
  uniform.set(services, rgb, 3);
}

}  // namespace

// The 2D programs take heights in metres / 255, the unit of a byte read as 0..1.
OGLTerrain2DCB::OGLTerrain2DCB() : ATerrainShaderCB(255.f) {}

// The share of brightness that does not depend on the light: at 0.5, slopes range from 0.5 to 1.
// The second level replaces the first within the warning range.
void OGLTerrain2DCB::setAmbientLight(float ambientLevel, float ambientWarningsLevel) {
  ambient = ambientLevel;
  ambientWarnings = ambientWarningsLevel;
}

void OGLTerrain2DCB::setWaterColor(irr::video::SColor color) {
  waterColor = color;
}

void OGLTerrain2DCB::setMinColor(irr::video::SColor color) {
  minColor = color;
}

// Within the warning range the program mixes the two by distance.
void OGLTerrain2DCB::setAlpha(float normal, float warn) {
  normalAlpha = normal;
  warnAlpha = warn;
}

void OGLTerrain2DCB::OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32) {
  const irr::core::matrix4 wvp = worldViewProjection(services->getVideoDriver());
  wvpMatrix.set(services, wvp.pointer(), 16);
  textureUnit0.set(services, irr::s32(0));
  textureUnit1.set(services, irr::s32(1));
  minH.set(services, minHeight);
  maxH.set(services, maxHeight);
  altitudeUniform.set(services, altitudeUniformValue());
  normalAlphaUniform.set(services, normalAlpha);
  warnAlphaUniform.set(services, warnAlpha);
  lightDir.set(services, &lightDirection.X, 3);
  ambientUniform.set(services, ambient);
  ambientWarningsUniform.set(services, ambientWarnings);
  setColor(waterColorUniform, services, waterColor);
  setColor(minColorUniform, services, minColor);
}
