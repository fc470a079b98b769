/*
 * Draws a pressable pane behind a row or column of child elements and turns a completed tap into a
 * click event for the parent. The press tracker links the two halves: OnEvent() feeds it mouse
 * events and draw() picks the pane from its state. On a tap the container handles the release
 * first and the parent gets the click second, with a reference held across both calls.
 */
#include "BeautifulGUIButton.h"

#include "IrrCompat.h"

using namespace irr;
using namespace irr::gui;

BeautifulGUIButton::BeautifulGUIButton(IGUIEnvironment* environment, f32 recommendedSpace,
                                       f32 aspectRatio, bool maintainAspectRatio,
                                       bool isHorizontal, bool isScrollable,
                                       std::initializer_list<IAggregatableGUIElement*> subElements,
                                       std::initializer_list<IAggregatableGUIElement*> activatedSubElements,
                                       s32 id, void* data, IGUIElement* parent,
                                       const core::rect<s32>& rectangle)
    : AggregateGUIElement(environment, recommendedSpace, aspectRatio, recommendedSpace, aspectRatio,
                          maintainAspectRatio, isHorizontal, isScrollable, subElements,
                          activatedSubElements, false, id, data, parent, rectangle) {
  // The click event is filled in once, as nothing in it changes between taps.
  buttonEvent.EventType = EET_GUI_EVENT;
  buttonEvent.GUIEvent.Caller = this;
  buttonEvent.GUIEvent.Element = nullptr;
  buttonEvent.GUIEvent.EventType = EGET_BUTTON_CLICKED;
}

void BeautifulGUIButton::draw() {
  if (!isVisible()) return;
  prepareDraw();
  // Without a skin the pane is left out, but the children are still drawn below.
  if (IGUISkin* skin = Environment ? Environment->getSkin() : nullptr) {
    if (press.isPressed()) {
      skin->draw3DButtonPanePressed(this, AbsoluteRect, &AbsoluteClippingRect);
    } else {
      skin->draw3DButtonPaneStandard(this, AbsoluteRect, &AbsoluteClippingRect);
    }
  }
  // Not the container's sunken pane: the highlight, the face and the long tap.
  IAggregatableGUIElement::draw();
}

bool BeautifulGUIButton::OnEvent(const SEvent& event) {
  // The tracker must see every mouse event, so it is asked before the conditions that merely
  // decide whether a tap counts.
  if (event.EventType == EET_MOUSE_INPUT_EVENT && press.onMouse(event.MouseInput, AbsoluteRect) &&
      Parent && compat::isTrulyVisible(this)) {
    // The receiver of the click may remove the button.
    grab();
    AggregateGUIElement::OnEvent(event);
    // The release may have taken the button out of the tree.
    if (Parent) {
      SEvent click = buttonEvent;
      Parent->OnEvent(click);
    }
    // This may delete the button, so no member may be touched after it.
    drop();
    return true;
  }
  return AggregateGUIElement::OnEvent(event);
}
