/*
 * Draws a container pane as a thin outline in a fixed colour, cut to the clip rectangle, and skips
 * panes with no visible area.
 */
#include "RectangularAggregation.h"

#include "IExtendableSkin.h"

using namespace irr;

const video::SColor RectangularAggregation::outlineColor(0xff40465b);

RectangularAggregation::RectangularAggregation(IExtendableSkin* skin)
    : AggregateSkinExtension(skin, false, true, nullptr, nullptr, false) {}

void RectangularAggregation::drawSunkenPane(gui::IGUIElement* ele, const core::rect<s32>& rect,
                                            const core::rect<s32>* clip) {
  (void)ele;
  core::rect<s32> r = rect;
  if (clip) {
    // The engine's outline call takes no clip, so the rectangle itself is trimmed; a partly hidden
    // pane gets its line along the clip's edge.
    if (r.LowerRightCorner.X > clip->LowerRightCorner.X)
      r.LowerRightCorner.X = clip->LowerRightCorner.X;
    if (r.LowerRightCorner.Y > clip->LowerRightCorner.Y)
      r.LowerRightCorner.Y = clip->LowerRightCorner.Y;
    if (r.UpperLeftCorner.X < clip->UpperLeftCorner.X)
      r.UpperLeftCorner.X = clip->UpperLeftCorner.X;
    if (r.UpperLeftCorner.Y < clip->UpperLeftCorner.Y)
      r.UpperLeftCorner.Y = clip->UpperLeftCorner.Y;
    // A pane outside the clip turns inverted: X 0 to 50 against a clip of 100 to 200 becomes 100
    // to 50.
    if (r.UpperLeftCorner.Y > r.LowerRightCorner.Y || r.UpperLeftCorner.X > r.LowerRightCorner.X)
      return;
  }
  if (r.getWidth() <= 0 || r.getHeight() <= 0) return;
  IrrlichtDevice* device = skin ? skin->getDevice() : nullptr;
  if (!device || !device->getVideoDriver()) return;
  device->getVideoDriver()->draw2DRectangleOutline(r, outlineColor);
}
