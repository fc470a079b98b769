#include "ButtonTexture.h"

#include "Drawer2D.h"

#include <IVideoDriver.h>

#include <cmath>

using namespace irr;

ButtonTexture::ButtonTexture(video::IVideoDriver* driver, Drawer2D* drawer,
                             const std::string& fileName, f32 uvCornerSize, f32 screenCornerSize)
    : driver(driver),
      drawer(drawer),
      texture(driver ? driver->getTexture(fileName.c_str()) : nullptr),
      uvCornerSize(uvCornerSize),
      screenCornerSize(screenCornerSize) {}

s32 ButtonTexture::cornerSize(const core::dimension2d<u32>& screen, const core::recti& rect,
                              f32 uvCornerSize, f32 screenCornerSize) {
  const u32 m = screen.Width < screen.Height ? screen.Width : screen.Height;
  const s32 screenCorner = s32(std::round(double(m) * screenCornerSize));
  const s32 r = rect.getWidth() < rect.getHeight() ? rect.getWidth() : rect.getHeight();
  const s32 rectCorner = s32(std::round(double(r) * uvCornerSize));
  return screenCorner < rectCorner ? screenCorner : rectCorner;
}

void ButtonTexture::drawButton(const core::recti& rect, const core::recti* clip,
                               const video::SColor* color, bool keepRect) {
  if (!texture || !drawer || rect.getWidth() < 0 || rect.getHeight() < 0) return;
  const video::SColor c = color ? *color : video::SColor(0xffffffff);
  const s32 corner = cornerSize(driver->getScreenSize(), rect, uvCornerSize, screenCornerSize);
  const s32 d = keepRect ? 0 : corner;
  const core::rectf inner(f32(rect.UpperLeftCorner.X + d), f32(rect.UpperLeftCorner.Y + d),
                          f32(rect.LowerRightCorner.X - d), f32(rect.LowerRightCorner.Y - d));
  drawer->drawRectWithCorner(inner, uvCornerSize, f32(corner), texture, c, clip);
}
