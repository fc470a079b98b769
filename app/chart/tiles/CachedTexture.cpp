/*
 * Removes the old texture from the driver before the pointer to it is lost.
 */
#include "CachedTexture.h"

#include <IVideoDriver.h>

CachedTexture::~CachedTexture() {
  if (texture) driver->removeTexture(texture);
}

void CachedTexture::setTexture(irr::video::ITexture* newTexture) {
  if (newTexture == texture) return;
  if (texture) driver->removeTexture(texture);
  texture = newTexture;
}
