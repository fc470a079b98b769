/*
 * Reads the OpenGL back buffer into memory and copies it, flipped vertically, into a new engine
 * image.
 */
#include "ScreenCapture.h"

#include "IrrCompat.h"

#include <GL/gl.h>

#include <cstring>
#include <vector>

irr::video::IImage* captureBackBuffer(irr::video::IVideoDriver* driver) {
  if (!driver || driver->getDriverType() != irr::video::EDT_OPENGL) return nullptr;
  const irr::core::dimension2d<irr::u32> size = driver->getScreenSize();
  if (size.Width == 0 || size.Height == 0 || size.Width > 16384 || size.Height > 16384) {
    return nullptr;
  }
  const size_t rowBytes = size_t(size.Width) * 3;
  std::vector<unsigned char> rows(rowBytes * size.Height);

  GLint oldReadBuffer = 0;
  GLint oldPackAlignment = 4;
  glGetIntegerv(GL_READ_BUFFER, &oldReadBuffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &oldPackAlignment);
  // Drains errors left by earlier GL calls, so that the check after the read reports only this
  // function's own.
  while (glGetError() != GL_NO_ERROR) {
  }
  glReadBuffer(GL_BACK);
  // Packs rows without padding: a width of 5 takes 15 bytes, where an alignment of 4 would write
  // 16 and no longer fit rows.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, GLsizei(size.Width), GLsizei(size.Height), GL_RGB, GL_UNSIGNED_BYTE,
               rows.data());
  const bool ok = glGetError() == GL_NO_ERROR;
  // Restored before ok is tested, so a failed read leaves the engine's GL state unchanged as well.
  glPixelStorei(GL_PACK_ALIGNMENT, oldPackAlignment);
  glReadBuffer(GLenum(oldReadBuffer));
  if (!ok) return nullptr;

  irr::video::IImage* img = driver->createImage(irr::video::ECF_R8G8B8, size);
  if (!img) return nullptr;
  unsigned char* dst = static_cast<unsigned char*>(compat::imageData(img));
  const size_t pitch = img->getPitch();
  // GL rows run bottom-up, image rows top-down.
  for (irr::u32 y = 0; y < size.Height; ++y) {
    std::memcpy(dst + pitch * y, rows.data() + rowBytes * (size.Height - 1 - y), rowBytes);
  }
  return img;
}
