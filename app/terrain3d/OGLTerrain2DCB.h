#ifndef OGLTERRAIN2DCB_H_INCLUDED
#define OGLTERRAIN2DCB_H_INCLUDED

#include "ShaderUniform.h"

#include <IShaderConstantSetCallBack.h>
#include <SColor.h>
#include <vector3d.h>

// Constants of the 2D terrain materials ("Terrain2D", "Terrain2DForRasterChart"): the
// transform, the height span of the colour ramp, the aircraft's altitude for the proximity
// warning, the light, the water and minimum colours, the ambient levels and the alphas. The
// programs take heights as metres / 255; the setters take metres. The 2D map sets the values
// between frames; the engine uploads them whenever it draws with the material. A uniform the
// raster-chart program lacks is skipped. Main thread only.
class OGLTerrain2DCB : public irr::video::IShaderConstantSetCallBack {
 public:
  OGLTerrain2DCB();

  void OnSetConstants(irr::video::IMaterialRendererServices* services,
                      irr::s32 userData) override;

  // The elevation statistics of the terrain on show and the aircraft's altitude, metres; the
  // limits are corrected as correctHeightLimitsForTerrainGradient does. Limits that are not
  // finite leave the old ones; an altitude that is not finite shows no warning.
  void setHeightLimits(float minimum, float average, float maximum, float altitude);
  // Stored at unit length (a zero vector as it is); it points from the light to the scene.
  void setLightDirection(irr::core::vector3df direction);
  void setWarningColorsEnabled(bool enabled);
  void setAmbientLight(float ambient, float ambientWarnings);
  void setWaterColor(irr::video::SColor color);
  void setMinColor(irr::video::SColor color);
  void setAlpha(float normalAlpha, float warnAlpha);

  // As stored: heights in metres / 255.
  float getMinHeight() const { return minHeight; }
  float getMaxHeight() const { return maxHeight; }
  float getAltitude() const { return altitude; }
  const irr::core::vector3df& getLightDirection() const { return lightDirection; }
  bool areWarningColorsEnabled() const { return warningColors; }

 private:
  bool warningColors = true;
  ShaderUniform wvpMatrix{"uWVPMatrix"};
  ShaderUniform textureUnit0{"uTextureUnit0"};
  ShaderUniform textureUnit1{"uTextureUnit1"};
  ShaderUniform minH{"uMinH"};
  ShaderUniform maxH{"uMaxH"};
  ShaderUniform altitudeUniform{"uAltitude"};
  ShaderUniform normalAlphaUniform{"normalAlpha"};
  ShaderUniform warnAlphaUniform{"warnAlpha"};
  ShaderUniform lightDir{"lightDir"};
  ShaderUniform waterColorUniform{"uWaterColor"};
  ShaderUniform minColorUniform{"uMinColor"};
  ShaderUniform ambientUniform{"uAmbient"};
  ShaderUniform ambientWarningsUniform{"uAmbientWarnings"};
  float minHeight;
  float maxHeight;
  float altitude = 0.f;
  float normalAlpha = 1.f;
  float warnAlpha = 1.f;
  irr::core::vector3df lightDirection;
  irr::video::SColor waterColor{255, 0, 50, 108};
  irr::video::SColor minColor{255, 0, 0, 0};
  float ambient = 0.5f;
  float ambientWarnings = 0.5f;
};

#endif
