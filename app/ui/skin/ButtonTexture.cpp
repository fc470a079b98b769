/*
 * Draws one texture as a nine-part rectangle and tells which part of such a drawing is opaque, so
 * that a caller can leave out what lies beneath. Both paths take the corner from cornerSize with
 * the same inputs, so the reported area matches the stretched centre. The texels are inspected
 * once and the answer is kept.
 */
#include "ButtonTexture.h"

#include "Drawer2D.h"

#include <ITexture.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>

using namespace irr;

ButtonTexture::ButtonTexture(video::IVideoDriver* driver, Drawer2D* drawer,
                             const std::string& fileName, f32 uvCornerSize, f32 screenCornerSize)
    : driver(driver),
      drawer(drawer),
      texture(driver ? driver->getTexture(fileName.c_str()) : nullptr),
      uvCornerSize(uvCornerSize),
      screenCornerSize(screenCornerSize) {}

// With both shares 0.164, a 1920 by 1080 screen gives 177 pixels and a 300 by 40 button gives 7,
// so the corner is 7.
s32 ButtonTexture::cornerSize(const core::dimension2d<u32>& screen, const core::recti& rect,
                              f32 uvCornerSize, f32 screenCornerSize) {
  const u32 m = screen.Width < screen.Height ? screen.Width : screen.Height;
  const s32 screenCorner = s32(std::round(double(m) * screenCornerSize));
  const s32 r = rect.getWidth() < rect.getHeight() ? rect.getWidth() : rect.getHeight();
  const s32 rectCorner = s32(std::round(double(r) * uvCornerSize));
  return screenCorner < rectCorner ? screenCorner : rectCorner;
}

void ButtonTexture::drawButton(const core::recti& rect, const core::recti* clip,
                               const video::SColor* color, bool keepRect, const core::recti* hole) {
  if (!texture || !drawer || rect.getWidth() < 0 || rect.getHeight() < 0) return;
  const video::SColor c = color ? *color : video::SColor(0xffffffff);
  const s32 corner = cornerSize(driver->getScreenSize(), rect, uvCornerSize, screenCornerSize);
  // The drawer takes the inner rectangle and puts the corners outside it, so fitting into rect
  // means shrinking by one corner first.
  const s32 d = keepRect ? 0 : corner;
  const core::rectf inner(f32(rect.UpperLeftCorner.X + d), f32(rect.UpperLeftCorner.Y + d),
                          f32(rect.LowerRightCorner.X - d), f32(rect.LowerRightCorner.Y - d));
  drawer->drawRectWithCorner(inner, uvCornerSize, f32(corner), texture, c, clip, hole);
}

bool ButtonTexture::opaqueCentre(const core::recti& rect, const core::recti* clip,
                                 core::recti& out) {
  if (!texture || rect.getWidth() < 0 || rect.getHeight() < 0) return false;
  if (centreOpaque < 0) {
    // Set before the checks, so another texture format or a failed lock counts as not opaque and
    // is not tried again.
    centreOpaque = 0;
    // Looked at once: bilinear filtering reaches one texel beyond the centre's edges.
    const core::dimension2d<u32> size = texture->getSize();
    if (texture->getColorFormat() == video::ECF_A8R8G8B8 && size.Width > 0 && size.Height > 0) {
      if (const u32* texels = static_cast<const u32*>(texture->lock(video::ETLM_READ_ONLY))) {
        // The range is widened by one texel at each end and kept inside the image: 64 texels with
        // a corner share of 0.4 give 24 up to, but not including, 40.
        const auto from = [&](u32 n) {
          return u32(std::max(0.0, std::floor(double(n) * uvCornerSize) - 1.0));
        };
        const auto to = [&](u32 n) {
          return std::min(n, u32(std::ceil(double(n) * (1.0 - uvCornerSize)) + 1.0));
        };
        // An empty range proves nothing about the centre, so it counts as not opaque.
        bool opaque = from(size.Width) < to(size.Width) && from(size.Height) < to(size.Height);
        for (u32 y = from(size.Height); opaque && y < to(size.Height); y++) {
          for (u32 x = from(size.Width); x < to(size.Width); x++) {
            if ((texels[y * size.Width + x] >> 24) != 0xffu) {
              opaque = false;
              break;
            }
          }
        }
        texture->unlock();
        centreOpaque = opaque ? 1 : 0;
      }
    }
  }
  if (centreOpaque != 1) return false;
  const s32 corner = cornerSize(driver->getScreenSize(), rect, uvCornerSize, screenCornerSize);
  out = core::recti(rect.UpperLeftCorner.X + corner, rect.UpperLeftCorner.Y + corner,
                    rect.LowerRightCorner.X - corner, rect.LowerRightCorner.Y - corner);
  if (clip) out.clipAgainst(*clip);
  return out.getWidth() > 0 && out.getHeight() > 0;
}
