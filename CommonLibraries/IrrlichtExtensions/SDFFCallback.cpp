/*
 * Hands the font manager's current fatness, smoothing, border colour and border size to a shader,
 * with the transform matrix and the texture unit. An id here is an index into uniformNames:
 * OnSetConstants looks the ids up once, and the setters turn them back into names for the engine.
 * The settings are read from the manager on each call, so a change there takes effect at the next
 * one.
 */
#include "SDFFCallback.h"

#include "FlexibleFontManager.h"

#include <IMaterialRendererServices.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cstring>

namespace {

const char* const uniformNames[] = {"uWVPMatrix",   "uTextureUnit0", "uSmoothing",
                                    "uFatness",     "uBorderColor",  "uBorderSize",
                                    "uShadowOffset", "uShadowSmoothing", "uShadowColor"};
constexpr irr::s32 uniformCount = irr::s32(sizeof(uniformNames) / sizeof(uniformNames[0]));

}  // namespace

// device is dereferenced here and must not be null; with a null fmgr, OnSetConstants does nothing.
SDFFCallback::SDFFCallback(irr::IrrlichtDevice* device, FlexibleFontManager* fmgr)
    : device(device), driver(device->getVideoDriver()), fmgr(fmgr) {}

irr::s32 SDFFCallback::getConstantID(const char* name) {
  for (irr::s32 i = 0; i < uniformCount; ++i) {
    if (std::strcmp(uniformNames[i], name) == 0) return i;
  }
  // The setters ignore -1, so an unknown name leads to no engine call.
  return -1;
}

void SDFFCallback::setVertexConstant(irr::video::IMaterialRendererServices* services, irr::s32 id,
                                     const irr::f32* values, int count) {
  if (id >= 0 && id < uniformCount) services->setVertexShaderConstant(uniformNames[id], values, count);
}

void SDFFCallback::setPixelConstant(irr::video::IMaterialRendererServices* services, irr::s32 id,
                                    const irr::f32* values, int count) {
  if (id >= 0 && id < uniformCount) services->setPixelShaderConstant(uniformNames[id], values, count);
}

void SDFFCallback::setPixelConstant(irr::video::IMaterialRendererServices* services, irr::s32 id,
                                    const irr::s32* values, int count) {
  if (id >= 0 && id < uniformCount) services->setPixelShaderConstant(uniformNames[id], values, count);
}

void SDFFCallback::OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32) {
  if (!services || !fmgr) return;
  // The ids depend only on the table above, not on the compiled program, so one lookup is enough.
  if (firstSetConstants) {
    wvpMatrixID = getConstantID("uWVPMatrix");
    textureUnit0ID = getConstantID("uTextureUnit0");
    smoothingID = getConstantID("uSmoothing");
    fatnessID = getConstantID("uFatness");
    borderColorID = getConstantID("uBorderColor");
    borderSizeID = getConstantID("uBorderSize");
    firstSetConstants = false;
  }
  // The order is projection * view * world, so the world transform acts on a vertex first.
  irr::core::matrix4 wvp = driver->getTransform(irr::video::ETS_PROJECTION);
  wvp *= driver->getTransform(irr::video::ETS_VIEW);
  wvp *= driver->getTransform(irr::video::ETS_WORLD);
  setVertexConstant(services, wvpMatrixID, wvp.pointer(), 16);

  const irr::s32 textureUnit = 0;
  setPixelConstant(services, textureUnit0ID, &textureUnit, 1);

  const irr::f32 fatness = fmgr->getFatness();
  setPixelConstant(services, fatnessID, &fatness, 1);
  const irr::f32 smoothing = fmgr->getSmoothing();
  setPixelConstant(services, smoothingID, &smoothing, 1);

  irr::f32 color[4];
  FlexibleFontManager::convertColor2RGBAFloats(color, fmgr->getBorderColor());
  // The array holds four floats but the count is 3, so the fourth is not sent.
  setPixelConstant(services, borderColorID, color, 3);

  // Only exactly 0 is replaced by NO_BORDER; a size of 0.001 is sent as it is.
  const irr::f32 border = fmgr->getBorderSize() == 0.f ? NO_BORDER : fmgr->getBorderSize();
  setPixelConstant(services, borderSizeID, &border, 1);
}
