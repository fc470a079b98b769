/*
 * Sends the shader constants for SDF text with a drop shadow: the base class uploads those of the
 * plain material, then the shadow's offset, smoothing and colour follow from the font manager.
 */
#include "SDFFWithShadowsCallback.h"

#include "FlexibleFontManager.h"

SDFFWithShadowsCallback::SDFFWithShadowsCallback(irr::IrrlichtDevice* device,
                                                 FlexibleFontManager* fmgr)
    : SDFFCallback(device, fmgr) {}

void SDFFWithShadowsCallback::OnSetConstants(irr::video::IMaterialRendererServices* services,
                                             irr::s32 userData) {
  if (!services || !fmgr) return;
  // Looked up before the base call, while the inherited flag still has the value this call started
  // with; the base method may change it.
  if (firstSetConstants) {
    shadowOffsetID = getConstantID("uShadowOffset");
    shadowSmoothingID = getConstantID("uShadowSmoothing");
    shadowColorID = getConstantID("uShadowColor");
  }
  SDFFCallback::OnSetConstants(services, userData);
  const FlexibleFontManager::Shadow& shadow = fmgr->getShadow();
  const irr::f32 offset[2] = {shadow.offset.X, shadow.offset.Y};
  setPixelConstant(services, shadowOffsetID, offset, 2);
  setPixelConstant(services, shadowSmoothingID, &shadow.smoothing, 1);
  irr::f32 color[4];
  FlexibleFontManager::convertColor2RGBAFloats(color, shadow.color);
  setPixelConstant(services, shadowColorID, color, 4);
}
