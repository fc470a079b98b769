/*
 * Draws a scroll bar as two tinted nine-patch images, the track first and the handle over it. Each
 * outer rectangle is shrunk by the corner size before it reaches the drawer, which adds the
 * corners outside the rectangle it is given. The handle can be widened beyond the track, and then
 * it is drawn without clipping.
 */
#include "ScrollBarImageSkinExtension.h"

#include "Drawer2D.h"

using namespace irr;

namespace {

// Moves each edge inwards: 0 to 100 shrunk by 8 becomes 8 to 92. The edges keep their order only
// while width and height are at least twice the amount.
core::rect<f32> shrunk(f32 left, f32 top, f32 right, f32 bottom, f32 by) {
  return core::rect<f32>(left + by, top + by, right - by, bottom - by);
}

}  // namespace

ScrollBarImageSkinExtension::ScrollBarImageSkinExtension(
    IExtendableSkin* skin, std::initializer_list<video::SColor> colors, float recommendedHandleSize,
    float maxHandleSize, Drawer2D* drawer, float uvCornerSize, float realCornerSize,
    float handleOverSize, video::ITexture* handleImg, video::ITexture* scrollImg)
    : ScrollBarSkinExtension(skin, colors, recommendedHandleSize, maxHandleSize),
      drawer(drawer),
      handleImg(handleImg),
      scrollImg(scrollImg),
      uvCornerSize(uvCornerSize),
      realCornerSize(realCornerSize),
      handleOverSize(handleOverSize) {}

void ScrollBarImageSkinExtension::drawScrollbar(gui::IGUIElement* ele,
                                                const core::rect<s32>& handleRect,
                                                const core::rect<s32>& scrollRect,
                                                const core::rect<s32>* clip) {
  // One missing image sends both parts to the base class's plain rectangles, so the two styles are
  // never mixed in one bar.
  if (!handleImg || !scrollImg || !drawer) {
    ScrollBarSkinExtension::drawScrollbar(ele, handleRect, scrollRect, clip);
    return;
  }
  const f32 c = realCornerSize;
  // The nine-patch's corners lie outside its inner rectangle, so the drawn track covers
  // scrollRect.
  drawer->drawRectWithCorner(
      shrunk(static_cast<f32>(scrollRect.UpperLeftCorner.X), static_cast<f32>(scrollRect.UpperLeftCorner.Y),
             static_cast<f32>(scrollRect.LowerRightCorner.X), static_cast<f32>(scrollRect.LowerRightCorner.Y), c),
      uvCornerSize, c, scrollImg, colors[SCROLL_BACKGROUND], clip);
  // Shared by both branches below, since widening moves only the x edges.
  const f32 top = static_cast<f32>(handleRect.UpperLeftCorner.Y);
  const f32 bottom = static_cast<f32>(handleRect.LowerRightCorner.Y);
  if (handleOverSize > 0.001f) {
    // Widened along x whatever the bar's orientation, and unclipped, so that the handle may
    // stick out of the track sideways.
    const f32 w = static_cast<f32>(handleRect.getWidth());
    // A handle from 100 to 120 with an oversize of 0.25 grows by 5 on each side, to 95 and 125.
    // The inner cast drops fractions, keeping the edges on whole pixels.
    const f32 left = static_cast<f32>(static_cast<s32>(handleRect.UpperLeftCorner.X - w * handleOverSize));
    const f32 right = static_cast<f32>(static_cast<s32>(handleRect.LowerRightCorner.X + w * handleOverSize));
    drawer->drawRectWithCorner(shrunk(left, top, right, bottom, c), uvCornerSize, c, handleImg,
                               colors[SCROLL_HANDLE], nullptr);
  } else {
    drawer->drawRectWithCorner(shrunk(static_cast<f32>(handleRect.UpperLeftCorner.X), top,
                                      static_cast<f32>(handleRect.LowerRightCorner.X), bottom, c),
                               uvCornerSize, c, handleImg, colors[SCROLL_HANDLE], clip);
  }
}
