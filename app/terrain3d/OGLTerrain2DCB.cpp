/*
 * Keeps the values of the 2D terrain shaders between frames and uploads them when the engine
 * draws. The setters only store, converting heights from metres to units of 255 m on the way in;
 * OnSetConstants sends the whole set each time it is called, so a change shows at the next draw
 * without further notice.
 */
#include "OGLTerrain2DCB.h"

#include "ShaderHeightLimits.h"

#include <IMaterialRendererServices.h>
#include <IVideoDriver.h>

#include <cmath>

namespace {

// The unit of the 2D programs: a byte read as 0..1 is a height in metres / 255.
constexpr float METRES_PER_UNIT = 255.f;

// Scales the 0 to 255 channels to 0..1 and leaves alpha out. The default water colour (0, 50, 108)
// becomes about (0, 0.196, 0.424).
void setColor(ShaderUniform& uniform, irr::video::IMaterialRendererServices* services,
              const irr::video::SColor& c) {
  const irr::f32 rgb[3] = {c.getRed() / 255.f, c.getGreen() / 255.f, c.getBlue() / 255.f};
  uniform.set(services, rgb, 3);
}

}  // namespace

OGLTerrain2DCB::OGLTerrain2DCB()
    : minHeight(0.f),
      maxHeight(INITIAL_MAX_HEIGHT / METRES_PER_UNIT),
      lightDirection(irr::core::vector3df(1.f, -1.f, -1.f).normalize()) {}

void OGLTerrain2DCB::setHeightLimits(float minimum, float average, float maximum,
                                     float aircraftAltitude) {
  // The altitude is stored before the limits are checked, so it is updated even when they are
  // rejected: 510 m with a NaN maximum gives altitude 2 and leaves the old span.
  altitude = std::isfinite(aircraftAltitude) ? aircraftAltitude / METRES_PER_UNIT
                                             : NO_WARNING_ALTITUDE;
  if (!std::isfinite(minimum) || !std::isfinite(average) || !std::isfinite(maximum)) return;
  // The correction works in metres, so the division has to come after it.
  correctHeightLimitsForTerrainGradient(minimum, average, maximum);
  minHeight = minimum / METRES_PER_UNIT;
  maxHeight = maximum / METRES_PER_UNIT;
}

void OGLTerrain2DCB::setLightDirection(irr::core::vector3df direction) {
  // The vector was passed by value, so normalising it in place leaves the caller's copy alone.
  lightDirection = direction.normalize();
}

void OGLTerrain2DCB::setWarningColorsEnabled(bool enabled) {
  warningColors = enabled;
}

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

void OGLTerrain2DCB::setAlpha(float normal, float warn) {
  normalAlpha = normal;
  warnAlpha = warn;
}

void OGLTerrain2DCB::OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32) {
  const irr::core::matrix4 wvp = worldViewProjection(services->getVideoDriver());
  wvpMatrix.set(services, wvp.pointer(), 16);
  // GLSL samplers take the number of a texture unit as an integer, hence the s32 and not a float.
  textureUnit0.set(services, irr::s32(0));
  textureUnit1.set(services, irr::s32(1));
  minH.set(services, minHeight);
  maxH.set(services, maxHeight);
  // Off: an altitude far above anything, in metres; no terrain comes close below it.
  altitudeUniform.set(services, warningColors ? altitude : NO_WARNING_ALTITUDE);
  normalAlphaUniform.set(services, normalAlpha);
  warnAlphaUniform.set(services, warnAlpha);
  // Passes X, Y and Z as an array of three floats, relying on their being adjacent in the vector.
  lightDir.set(services, &lightDirection.X, 3);
  ambientUniform.set(services, ambient);
  ambientWarningsUniform.set(services, ambientWarnings);
  setColor(waterColorUniform, services, waterColor);
  setColor(minColorUniform, services, minColor);
}
