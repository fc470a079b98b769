/*
 * Draws a centred label from a cached text layout. draw asks getFitted, which passes the text, the
 * element's current size and the skin's font to the cache at each call, so a resize or a new font
 * reaches the layout without further notice.
 */
#include "FittedGUIText.h"

#include <IGUIEnvironment.h>
#include <IGUISkin.h>

#include <algorithm>

using namespace irr;

FittedGUIText::FittedGUIText(gui::IGUIEnvironment* environment, const wchar_t* text,
                             video::SColor colour, f32 recommendedSpace, s32 id,
                             gui::IGUIElement* parent, const core::rect<s32>& rectangle)
    : IAggregatableGUIElement(environment, recommendedSpace, 1.f, recommendedSpace, 1.f, false,
                              false, id, nullptr, parent, rectangle),
      colour(colour) {
  setName("FittedGUIText");
  Text = text ? text : L"";
}

const FittedText& FittedGUIText::getFitted() {
  gui::IGUISkin* skin = Environment->getSkin();
  gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
  // A negative extent would turn into a huge unsigned size, so it counts as 0.
  const core::dimension2du size(u32(std::max(0, AbsoluteRect.getWidth())),
                                u32(std::max(0, AbsoluteRect.getHeight())));
  return fitted.get(Text, size, font);
}

void FittedGUIText::draw() {
  if (!IsVisible) return;
  gui::IGUISkin* skin = Environment->getSkin();
  gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
  if (font) drawFittedText(font, getFitted(), AbsoluteRect, colour, true, true, &AbsoluteClippingRect);
  IAggregatableGUIElement::draw();
}
