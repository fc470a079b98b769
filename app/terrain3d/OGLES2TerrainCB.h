#ifndef OGLES2TERRAINCB_H_INCLUDED
#define OGLES2TERRAINCB_H_INCLUDED

#include "ShaderUniform.h"

#include <IShaderConstantSetCallBack.h>
#include <vector3d.h>

// Constants of the 3D terrain material ("Terrain"), heights in metres: the transforms, the
// camera position, the height span of the colour ramp, the aircraft's altitude for the
// proximity warning and the light. The 3D view sets the values between frames; the engine
// uploads them whenever it draws with the material. Main thread only.
class OGLES2TerrainCB : public irr::video::IShaderConstantSetCallBack {
 public:
  OGLES2TerrainCB();

  void OnSetMaterial(const irr::video::SMaterial& material) override;
  void OnSetConstants(irr::video::IMaterialRendererServices* services,
                      irr::s32 userData) override;

  // The elevation statistics of the terrain on show and the aircraft's altitude, metres; the
  // limits are corrected as correctHeightLimitsForTerrainGradient does. Limits that are not
  // finite leave the old ones; an altitude that is not finite shows no warning.
  void setHeightLimits(float minimum, float average, float maximum, float altitude);
  // Stored at unit length (a zero vector as it is); it points from the light to the scene.
  void setLightDirection(irr::core::vector3df direction);
  void setWarningColorsEnabled(bool enabled);

  float getMinHeight() const { return minHeight; }
  float getMaxHeight() const { return maxHeight; }
  float getAltitude() const { return altitude; }
  const irr::core::vector3df& getLightDirection() const { return lightDirection; }
  bool areWarningColorsEnabled() const { return warningColors; }

 private:
  bool warningColors = true;
  ShaderUniform wvpMatrix{"uWVPMatrix"};
  ShaderUniform wvMatrix{"uWVMatrix"};
  ShaderUniform wMatrix{"uWMatrix"};
  ShaderUniform thicknessUniform{"uThickness"};
  ShaderUniform altitudeUniform{"uAltitude"};
  ShaderUniform textureUnit0{"uTextureUnit0"};
  ShaderUniform textureUnit1{"uTextureUnit1"};
  ShaderUniform minH{"uMinH"};
  ShaderUniform maxH{"uMaxH"};
  ShaderUniform lightDir{"lightDir"};
  ShaderUniform camPos{"camPos"};
  float thickness = 1.f;
  float minHeight;
  float maxHeight;
  float altitude = 0.f;
  irr::core::vector3df lightDirection;
};

#endif
