#ifndef OGLES2SIMPLECB_H_INCLUDED
#define OGLES2SIMPLECB_H_INCLUDED

#include "ShaderUniform.h"

#include <IShaderConstantSetCallBack.h>

namespace irr {
namespace scene {
class ISceneManager;
}
}  // namespace irr

// Constants of the OpenGL ES 2 replacements of the fixed-function materials ("Solid",
// "VertexAlpha", "TextureAlpha", "Alpha", "AlphaRef"): the transform, the point size and the
// material's ambient and emissive colours of the material being drawn.
class OGLES2SimpleCB : public irr::video::IShaderConstantSetCallBack {
 public:
  // scene: whose ambient light goes to "uGlobalAmbient" (null: black). textured: the
  // programs sample texture unit 0.
  OGLES2SimpleCB(irr::scene::ISceneManager* scene, bool textured);

  void OnSetMaterial(const irr::video::SMaterial& material) override;
  void OnSetConstants(irr::video::IMaterialRendererServices* services,
                      irr::s32 userData) override;

  irr::f32 getThickness() const { return thickness; }

 protected:
  irr::scene::ISceneManager* scene;
  const bool textured;
  ShaderUniform wvpMatrix{"uWVPMatrix"};
  ShaderUniform thicknessUniform{"uThickness"};
  ShaderUniform textureUnit0{"uTextureUnit0"};
  ShaderUniform globalAmbient{"uGlobalAmbient"};
  ShaderUniform materialAmbientUniform{"uMaterialAmbient"};
  ShaderUniform materialEmissiveUniform{"uMaterialEmissive"};
  irr::f32 thickness = 1.f;
  irr::f32 materialAmbient[4] = {0.f, 0.f, 0.f, 1.f};
  irr::f32 materialEmissive[4] = {0.f, 0.f, 0.f, 1.f};
};

// A material's thickness as the programs take it for their point size: 1 when it is not
// above 0.
irr::f32 shaderThickness(const irr::video::SMaterial& material);

#endif
