/*
 * Gives the elements a visibility test, which needs the rectangles to meet on both axes, and a
 * frame drawn as four thin bars.
 */
#include "IDocElement.h"

#include "HyperTextUtils.h"

#include <IVideoDriver.h>

using irr::s32;

bool IDocElement::isVisible(const irr::core::rect<s32>& r, const irr::core::rect<s32>& viewPort) {
  return NumsOverlap(r.UpperLeftCorner.X, r.LowerRightCorner.X, viewPort.UpperLeftCorner.X,
                     viewPort.LowerRightCorner.X) &&
         NumsOverlap(r.UpperLeftCorner.Y, r.LowerRightCorner.Y, viewPort.UpperLeftCorner.Y,
                     viewPort.LowerRightCorner.Y);
}

void IDocElement::drawOutline(irr::video::IVideoDriver* driver, const irr::core::rect<s32>& r,
                              irr::video::SColor colour, const irr::core::rect<s32>& viewPort) {
  const s32 x1 = r.UpperLeftCorner.X + 1, y1 = r.UpperLeftCorner.Y + 1;
  const s32 x2 = r.LowerRightCorner.X - 2, y2 = r.LowerRightCorner.Y - 2;
  // Less than 3 pixels in either direction leaves no room for a frame: with a width of 2, x2 is x1
  // - 1.
  if (!driver || x2 < x1 || y2 < y1) return;
  // Four one-pixel bars, so that each is cut to the view port like everything else.
  driver->draw2DRectangle(colour, irr::core::rect<s32>(x1, y1, x2 + 1, y1 + 1), &viewPort);
  // The lower right corner of a filled rectangle is exclusive, so the + 1 is what makes the bars
  // include x2 and y2.
  driver->draw2DRectangle(colour, irr::core::rect<s32>(x1, y2, x2 + 1, y2 + 1), &viewPort);
  driver->draw2DRectangle(colour, irr::core::rect<s32>(x1, y1, x1 + 1, y2 + 1), &viewPort);
  driver->draw2DRectangle(colour, irr::core::rect<s32>(x2, y1, x2 + 1, y2 + 1), &viewPort);
}
