/*
 * Paints the background of a container: first an optional flat colour, then an optional sunken
 * pane, which is either the skin's own 3D pane or a texture drawn with corners. The constructor
 * copies the colour and fixes the corner size, so painting only reads stored state. A null skin
 * yields a corner size of 0 and paints nothing.
 */
#include "AggregateSkinExtension.h"

#include "Drawer2D.h"
#include "IExtendableSkin.h"
#include "MathUtils.h"

#include <cmath>

using namespace irr;

namespace {

float screenCornerSize(IExtendableSkin* skin) {
  IrrlichtDevice* device = skin ? skin->getDevice() : nullptr;
  if (!device || !device->getVideoDriver()) return 0.f;
  const core::dimension2du s = device->getVideoDriver()->getScreenSize();
  // The geometric mean of the two sides times 0.005, the same in either orientation: 1600 x 900
  // gives 1200 and a corner of 6 pixels. Multiplying as double keeps the product from wrapping at
  // 32 bits.
  return static_cast<float>(std::sqrt(static_cast<double>(s.Width) * s.Height) * 0.005);
}

}  // namespace

AggregateSkinExtension::AggregateSkinExtension(IExtendableSkin* skin, bool highlightIfActive,
                                               bool shallDrawSunkenPane,
                                               video::ITexture* sunkenPaneBgAlpha,
                                               const video::SColor* bgColor, bool highlightIfPressed)
    : IAggregatableSkinExtension(skin, highlightIfActive, highlightIfPressed),
      shallDrawSunkenPane(shallDrawSunkenPane),
      realCornerSize(screenCornerSize(skin)),
      sunkenPaneBgAlpha(sunkenPaneBgAlpha),
      bgColor(bgColor ? *bgColor : video::SColor(0, 0, 0, 0)),
      useBgColor(bgColor != nullptr) {}

void AggregateSkinExtension::drawSunkenPane(gui::IGUIElement* ele, const core::rect<s32>& rect,
                                            const core::rect<s32>* clip) {
  if (!skin) return;
  // The fill comes first so that the pane lies over it, and it is painted even when no pane is
  // wanted.
  if (useBgColor) skin->draw2DRectangle(ele, bgColor, rect, clip);
  if (!shallDrawSunkenPane) return;
  if (!sunkenPaneBgAlpha) {
    skin->draw3DSunkenPane(ele, skin->getColor(gui::EGDC_3D_HIGH_LIGHT), false, false, rect, clip);
    return;
  }
  Drawer2D* drawer = skin->getDrawer2D();
  if (!drawer) return;
  // The nine-patch's corners lie outside the rectangle: widen the clip by them, so that
  // they show wherever the clip lets the rectangle itself show.
  core::rect<s32> cornerClip;
  if (clip) {
    const float c = realCornerSize;
    // Intersects first, then widens: a rectangle from x 100 to 300 under a clip from 0 to 200 with
    // corner 6 gives 94 to 206.
    cornerClip = core::rect<s32>(
        static_cast<s32>(Max(clip->UpperLeftCorner.X, rect.UpperLeftCorner.X) - c),
        static_cast<s32>(Max(clip->UpperLeftCorner.Y, rect.UpperLeftCorner.Y) - c),
        static_cast<s32>(Min(clip->LowerRightCorner.X, rect.LowerRightCorner.X) + c),
        static_cast<s32>(Min(clip->LowerRightCorner.Y, rect.LowerRightCorner.Y) + c));
  }
  const core::rect<f32> inner(static_cast<f32>(rect.UpperLeftCorner.X),
                              static_cast<f32>(rect.UpperLeftCorner.Y),
                              static_cast<f32>(rect.LowerRightCorner.X),
                              static_cast<f32>(rect.LowerRightCorner.Y));
  // Without a clip a null pointer is passed, since cornerClip is then still an empty rectangle.
  drawer->drawRectWithCorner(inner, 0.2f, realCornerSize, sunkenPaneBgAlpha,
                             video::SColor(255, 255, 255, 255), clip ? &cornerClip : nullptr);
}
