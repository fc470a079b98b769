/*
 * Feeds the simple programs in two steps: OnSetMaterial copies the thickness and colours out of
 * the material, and OnSetConstants uploads those copies with the current transforms and ambient
 * light. OnSetMaterial has to run first, or the upload carries the previous material's values.
 */
#include "OGLES2SimpleCB.h"

#include <IMaterialRendererServices.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>
#include <SMaterial.h>

namespace {

// Writes red, green, blue, alpha, the component order of a GLSL vec4; a byte of 51 becomes 0.2.
void toFloats(const irr::video::SColor& c, irr::f32 out[4]) {
  out[0] = c.getRed() / 255.f;
  out[1] = c.getGreen() / 255.f;
  out[2] = c.getBlue() / 255.f;
  out[3] = c.getAlpha() / 255.f;
}

}  // namespace

irr::f32 shaderThickness(const irr::video::SMaterial& material) {
  return material.Thickness > 0.f ? material.Thickness : 1.f;
}

OGLES2SimpleCB::OGLES2SimpleCB(irr::scene::ISceneManager* scene, bool textured)
    : scene(scene), textured(textured) {}

void OGLES2SimpleCB::OnSetMaterial(const irr::video::SMaterial& material) {
  thickness = shaderThickness(material);
  toFloats(material.AmbientColor, materialAmbient);
  toFloats(material.EmissiveColor, materialEmissive);
}

void OGLES2SimpleCB::OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32) {
  const irr::core::matrix4 wvp = worldViewProjection(services->getVideoDriver());
  wvpMatrix.set(services, wvp.pointer(), 16);
  irr::video::SColorf ambient(0.f, 0.f, 0.f, 1.f);
  if (scene) ambient = scene->getAmbientLight();
  const irr::f32 global[4] = {ambient.r, ambient.g, ambient.b, ambient.a};
  globalAmbient.set(services, global, 4);
  materialAmbientUniform.set(services, materialAmbient, 4);
  materialEmissiveUniform.set(services, materialEmissive, 4);
  thicknessUniform.set(services, thickness);
  // The value is the number of the texture unit, not a texture.
  if (textured) textureUnit0.set(services, irr::s32(0));
}
