/*
 * Feeds the polyline shader its uniforms by name. OnSetMaterial keeps the anti-aliasing fraction,
 * and the OnSetConstants call that follows sends it with the transform matrix and the texture
 * unit. The first such call after construction or init also records which names were accepted, and
 * later calls send only those.
 */
#include "PolyShaderCallback.h"

#include "MathUtils.h"

#include <IMaterialRendererServices.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

PolyShaderCallback::PolyShaderCallback()
    : device(nullptr),
      driver(nullptr),
      firstSetConstants(true),
      wvpMatrixID(-1),
      textureUnit0ID(-1),
      aaDeltaID(-1),
      usedMaterial(nullptr),
      aaDelta(0.f) {}

PolyShaderCallback::~PolyShaderCallback() {}

// Starts the probing over, so results from an earlier program are not reused. With a null dev,
// OnSetConstants takes the driver from its services argument.
void PolyShaderCallback::init(irr::IrrlichtDevice* dev) {
  firstSetConstants = true;
  device = dev;
  driver = dev ? dev->getVideoDriver() : nullptr;
  wvpMatrixID = -1;
  textureUnit0ID = -1;
  aaDeltaID = -1;
}

void PolyShaderCallback::OnSetMaterial(const irr::video::SMaterial& material) {
  usedMaterial = &material;
  // Copied, so OnSetConstants does not have to read the material again.
  aaDelta = material.Shininess;
}

irr::s32 PolyShaderCallback::probeVertexConstant(irr::video::IMaterialRendererServices* services,
                                                 const char* name, const irr::f32* values,
                                                 int count) {
  // The result is a flag, not a uniform location: 0 for a name the engine accepted, -1 for one it
  // did not.
  return services->setVertexShaderConstant(name, values, count) ? 0 : -1;
}

irr::s32 PolyShaderCallback::probePixelConstant(irr::video::IMaterialRendererServices* services,
                                                const char* name, const irr::s32* values,
                                                int count) {
  return services->setPixelShaderConstant(name, values, count) ? 0 : -1;
}

irr::s32 PolyShaderCallback::probePixelConstant(irr::video::IMaterialRendererServices* services,
                                                const char* name, const irr::f32* values,
                                                int count) {
  return services->setPixelShaderConstant(name, values, count) ? 0 : -1;
}

void PolyShaderCallback::OnSetConstants(irr::video::IMaterialRendererServices* services,
                                        irr::s32 /*userData*/) {
  irr::video::IVideoDriver* drv = driver ? driver : services->getVideoDriver();
  // Built as projection * view * world, so a vertex goes through the world transform first.
  irr::core::matrix4 wvp = drv->getTransform(irr::video::ETS_PROJECTION);
  wvp *= drv->getTransform(irr::video::ETS_VIEW);
  wvp *= drv->getTransform(irr::video::ETS_WORLD);
  const irr::s32 unit = 0;
  // Keeps the fraction above 0 for the shader's smoothstep: a Shininess of 0 is sent as 0.0001.
  const irr::f32 delta = Max(aaDelta, 1e-4f);

  if (firstSetConstants) {
    firstSetConstants = false;
    wvpMatrixID = probeVertexConstant(services, "uWVPMatrix", wvp.pointer(), 16);
    textureUnit0ID = probePixelConstant(services, "uTextureUnit0", &unit, 1);
    aaDeltaID = probePixelConstant(services, "uAADelta", &delta, 1);
    // The probes have already set the values for this draw.
    return;
  }
  if (wvpMatrixID >= 0) services->setVertexShaderConstant("uWVPMatrix", wvp.pointer(), 16);
  if (textureUnit0ID >= 0) services->setPixelShaderConstant("uTextureUnit0", &unit, 1);
  if (aaDeltaID >= 0) services->setPixelShaderConstant("uAADelta", &delta, 1);
}
