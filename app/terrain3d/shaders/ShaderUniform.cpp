/*
 * Uploads uniforms by name and remembers from the first try whether the program has them. That
 * memory belongs to the object, so one ShaderUniform must not serve two programs.
 */
#include "ShaderUniform.h"

#include <IMaterialRendererServices.h>
#include <IVideoDriver.h>

void ShaderUniform::set(irr::video::IMaterialRendererServices* services, const irr::f32* values,
                        int count) {
  if (state == ABSENT) return;
  // Vertex and fragment stages of a linked GLSL program share their uniforms, so this call serves
  // both.
  const bool ok = services->setPixelShaderConstant(name, values, count);
  if (state == UNKNOWN) state = ok ? PRESENT : ABSENT;
}

void ShaderUniform::set(irr::video::IMaterialRendererServices* services, irr::s32 value) {
  if (state == ABSENT) return;
  const bool ok = services->setPixelShaderConstant(name, &value, 1);
  if (state == UNKNOWN) state = ok ? PRESENT : ABSENT;
}

irr::core::matrix4 worldViewProjection(irr::video::IVideoDriver* driver) {
  // The order matters: the factor multiplied in last, world, is applied to a vertex first.
  irr::core::matrix4 wvp = driver->getTransform(irr::video::ETS_PROJECTION);
  wvp *= driver->getTransform(irr::video::ETS_VIEW);
  wvp *= driver->getTransform(irr::video::ETS_WORLD);
  return wvp;
}
