#ifndef POLYSHADERWITHTEXTURECALLBACK_H_INCLUDED
#define POLYSHADERWITHTEXTURECALLBACK_H_INCLUDED

#include "PolyShaderCallback.h"

// Constants of the textured polyline material: those of the untextured one and the
// sampler on texture unit 0.
class PolyShaderWithTextureCallback : public PolyShaderCallback {
 public:
  PolyShaderWithTextureCallback();

  void OnSetConstants(irr::video::IMaterialRendererServices* services,
                      irr::s32 userData) override;
  void init(irr::IrrlichtDevice* device) override;

 private:
  irr::s32 ownTextureUnit0ID;
  bool ownFirstSetConstants;
};

#endif
