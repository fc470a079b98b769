#ifndef VERTEXANDTEXTURECOLORCB_H_INCLUDED
#define VERTEXANDTEXTURECOLORCB_H_INCLUDED

#include "ShaderUniform.h"

#include <IShaderConstantSetCallBack.h>

// Constants of "VertexAndTextureColor" (vertex colour times texel): the transform and the
// sampler of texture unit 0.
class VertexAndTextureColorCB : public irr::video::IShaderConstantSetCallBack {
 public:
  void OnSetConstants(irr::video::IMaterialRendererServices* services,
                      irr::s32 userData) override;

 private:
  ShaderUniform wvpMatrix{"uWVPMatrix"};
  ShaderUniform textureUnit0{"uTextureUnit0"};
};

#endif
