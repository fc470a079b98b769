/*
 * Draws the highlights of layout elements as filled rectangles through the skin that the extension
 * was given. Neither method looks at the element's state: the caller decides when to draw, and the
 * two constructor flags only permit or suppress each kind. The colour is read at every draw, so a
 * later change to the skin's colours shows in the next one.
 */
#include "IAggregatableSkinExtension.h"

#include "IExtendableSkin.h"

using namespace irr;

IAggregatableSkinExtension::IAggregatableSkinExtension(IExtendableSkin* skin, bool highlightIfActive,
                                                       bool highlightIfPressed)
    : skin(skin), highlightIfActive(highlightIfActive), highlightIfPressed(highlightIfPressed) {}

std::string IAggregatableSkinExtension::getName() const {
  return aggregatableSkinExtensionName;
}

void IAggregatableSkinExtension::drawHighlight(gui::IGUIElement* ele,
                                               const core::rect<s32>& highlightRect,
                                               const core::rect<s32>* clip) {
  if (highlightIfActive && skin) {
    skin->draw2DRectangle(ele, skin->getColor(gui::EGDC_HIGH_LIGHT), highlightRect, clip);
  }
}

void IAggregatableSkinExtension::drawPressedHighlight(gui::IGUIElement* ele,
                                                      const core::rect<s32>& highlightRect,
                                                      const core::rect<s32>* clip) {
  if (highlightIfPressed && skin) {
    skin->draw2DRectangle(ele, skin->getColor(gui::EGDC_ICON_HIGH_LIGHT), highlightRect, clip);
  }
}
