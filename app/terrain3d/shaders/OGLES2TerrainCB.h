#ifndef OGLES2TERRAINCB_H_INCLUDED
#define OGLES2TERRAINCB_H_INCLUDED

#include "ATerrainShaderCB.h"
#include "ShaderUniform.h"

// Constants of the 3D terrain material ("Terrain"), heights in metres: the transforms, the
// camera position, the height span of the colour ramp, the aircraft's altitude for the
// proximity warning and the light. The 3D view sets the values between frames; the engine
// uploads them whenever it draws with the material. Main thread only.
class OGLES2TerrainCB : public ATerrainShaderCB {
 public:
  OGLES2TerrainCB();

  void OnSetMaterial(const irr::video::SMaterial& material) override;
  void OnSetConstants(irr::video::IMaterialRendererServices* services,
                      irr::s32 userData) override;

 private:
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
};

#endif
