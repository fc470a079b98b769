#ifndef OGLTERRAIN2DCB_H_INCLUDED
#define OGLTERRAIN2DCB_H_INCLUDED

#include "ATerrainShaderCB.h"
#include "ShaderUniform.h"

#include <SColor.h>

// Constants of the 2D terrain materials ("Terrain2D", "Terrain2DForRasterChart"): the
// transform, the height span of the colour ramp, the aircraft's altitude for the proximity
// warning, the light, the water and minimum colours, the ambient levels and the alphas. The
// programs take heights as metres / 255; the setters take metres. The 2D map sets the values
// between frames; the engine uploads them whenever it draws with the material. A uniform the
// raster-chart program lacks is skipped. Main thread only.
class OGLTerrain2DCB : public ATerrainShaderCB {
 public:
  OGLTerrain2DCB();

  void OnSetConstants(irr::video::IMaterialRendererServices* services,
                      irr::s32 userData) override;

  void setAmbientLight(float ambient, float ambientWarnings);
  void setWaterColor(irr::video::SColor color);
  void setMinColor(irr::video::SColor color);
  void setAlpha(float normalAlpha, float warnAlpha);

 private:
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
  float normalAlpha = 1.f;
  float warnAlpha = 1.f;
  irr::video::SColor waterColor{255, 0, 50, 108};
  irr::video::SColor minColor{255, 0, 0, 0};
  float ambient = 0.5f;
  float ambientWarnings = 0.5f;
};

#endif
