/*
 * Extends the base callback with its own probe of the sampler uniform: the first OnSetConstants
 * call tests the name, and later calls set unit 0 again after the base constants if it was
 * accepted.
 */
#include "PolyShaderWithTextureCallback.h"

#include <IMaterialRendererServices.h>

PolyShaderWithTextureCallback::PolyShaderWithTextureCallback()
    : ownTextureUnit0ID(-1), ownFirstSetConstants(true) {}

// Resets this class's flag and the base's together, so both probe again on the next call.
void PolyShaderWithTextureCallback::init(irr::IrrlichtDevice* dev) {
  ownTextureUnit0ID = -1;
  ownFirstSetConstants = true;
  PolyShaderCallback::init(dev);
}

void PolyShaderWithTextureCallback::OnSetConstants(irr::video::IMaterialRendererServices* services,
                                                   irr::s32 userData) {
  const irr::s32 unit = 0;
  if (ownFirstSetConstants) {
    ownFirstSetConstants = false;
    ownTextureUnit0ID = probePixelConstant(services, "uTextureUnit0", &unit, 1);
    PolyShaderCallback::OnSetConstants(services, userData);
    return;
  }
  PolyShaderCallback::OnSetConstants(services, userData);
  if (ownTextureUnit0ID >= 0) services->setPixelShaderConstant("uTextureUnit0", &unit, 1);
}
