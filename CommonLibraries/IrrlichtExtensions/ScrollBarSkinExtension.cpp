/*
 * Keeps a scroll bar's colours and handle size limits, and paints the bar as two plain rectangles,
 * track first so that the handle lies on top.
 */
#include "ScrollBarSkinExtension.h"

#include "IExtendableSkin.h"

using namespace irr;

// A null skin or device leaves driver null, and drawScrollbar then draws nothing. The device
// member must stay declared before driver, whose initializer reads it.
ScrollBarSkinExtension::ScrollBarSkinExtension(IExtendableSkin* skin,
                                               std::initializer_list<video::SColor> colors,
                                               float recommendedHandleSize, float maxHandleSize)
    : IAggregatableSkinExtension(skin, false, false),
      colors{video::SColor(255, 128, 128, 128), video::SColor(0, 0, 0, 0)},
      recommendedHandleSize(recommendedHandleSize),
      maxHandleSize(maxHandleSize),
      device(skin ? skin->getDevice() : nullptr),
      driver(device ? device->getVideoDriver() : nullptr) {
  // Overwrites the defaults from the front, so a single given colour replaces the handle's and
  // leaves the track transparent.
  int i = 0;
  for (const video::SColor& c : colors) {
    if (i >= AGG_COLOR_COUNT) break;
    this->colors[i++] = c;
  }
}

void ScrollBarSkinExtension::drawScrollbar(gui::IGUIElement* ele, const core::rect<s32>& handleRect,
                                           const core::rect<s32>& scrollRect,
                                           const core::rect<s32>* clip) {
  (void)ele;
  if (!driver) return;
  driver->draw2DRectangle(colors[SCROLL_BACKGROUND], scrollRect, clip);
  driver->draw2DRectangle(colors[SCROLL_HANDLE], handleRect, clip);
}
