/*
 * Adds the matrix for the normals to the base class's uploads; the constructor's false stops the
 * base from setting a sampler the plane programs do not have.
 */
#include "OGLES2PlaneCB.h"

#include <IMaterialRendererServices.h>
#include <IVideoDriver.h>

OGLES2PlaneCB::OGLES2PlaneCB(irr::scene::ISceneManager* scene) : OGLES2SimpleCB(scene, false) {}

void OGLES2PlaneCB::OnSetConstants(irr::video::IMaterialRendererServices* services,
                                   irr::s32 userData) {
  OGLES2SimpleCB::OnSetConstants(services, userData);
  const irr::core::matrix4 world =
      services->getVideoDriver()->getTransform(irr::video::ETS_WORLD).getTransposed();
  normalMatrix.set(services, world.pointer(), 16);
}
