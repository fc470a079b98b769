/*
 * Uploads the transform and the texture unit; it keeps no material values, since the colours come
 * with the vertices.
 */
#include "VertexAndTextureColorCB.h"

#include <IMaterialRendererServices.h>

void VertexAndTextureColorCB::OnSetConstants(irr::video::IMaterialRendererServices* services,
                                             irr::s32) {
  const irr::core::matrix4 wvp = worldViewProjection(services->getVideoDriver());
  wvpMatrix.set(services, wvp.pointer(), 16);
  textureUnit0.set(services, irr::s32(0));
}
