#include "AttitudeIndicatorOverlayStandIn.h"

#include <algorithm>
#include <cmath>

using namespace irr;

void drawAttitudeIndicatorOverlayStandIn(video::IVideoDriver* driver, const core::recti& area,
                                         double rightWingUp, double noseDown) {
  if (!driver || area.getWidth() <= 0 || area.getHeight() <= 0) return;
  const video::SColor sky(255, 40, 110, 210), ground(255, 130, 80, 30), mark(255, 255, 200, 0);
  driver->draw2DRectangle(sky, area);
  const double cx = area.getCenter().X, cy = area.getCenter().Y;
  // 30 degrees of pitch move the horizon by half the area's height.
  const double shift = noseDown * 57.29577950560105 * area.getHeight() / 60.0;
  // Screen y grows downward: a positive roll (right wing up) lowers the horizon on the right.
  const double slope = std::tan(std::max(-1.5, std::min(1.5, rightWingUp)));
  for (s32 x = area.UpperLeftCorner.X; x < area.LowerRightCorner.X; ++x) {
    const double y = cy + shift + slope * (x - cx);
    const s32 top = s32(std::max<double>(area.UpperLeftCorner.Y, std::min<double>(area.LowerRightCorner.Y, y)));
    if (top < area.LowerRightCorner.Y)
      driver->draw2DRectangle(ground, core::recti(x, top, x + 1, area.LowerRightCorner.Y));
  }
  const s32 w = area.getWidth() / 4, h = std::max(2, area.getHeight() / 60);
  driver->draw2DRectangle(mark, core::recti(s32(cx) - w, s32(cy) - h, s32(cx) + w, s32(cy) + h));
}
