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
                          activatedSubElements, false, id, data, parent, rectangle),
      pressed(false),
      pressedStart(0, 0, 0, 0) {
  buttonEvent.EventType = EET_GUI_EVENT;
  buttonEvent.GUIEvent.Caller = this;
  buttonEvent.GUIEvent.Element = nullptr;
  buttonEvent.GUIEvent.EventType = EGET_BUTTON_CLICKED;
}

void BeautifulGUIButton::draw() {
  if (!isVisible()) return;
  prepareDraw();
  if (IGUISkin* skin = Environment ? Environment->getSkin() : nullptr) {
    if (pressed) {
      skin->draw3DButtonPanePressed(this, AbsoluteRect, &AbsoluteClippingRect);
    } else {
      skin->draw3DButtonPaneStandard(this, AbsoluteRect, &AbsoluteClippingRect);
    }
  }
  // Not the container's sunken pane: the highlight, the face and the long tap.
  IAggregatableGUIElement::draw();
}

bool BeautifulGUIButton::OnEvent(const SEvent& event) {
  if (event.EventType == EET_MOUSE_INPUT_EVENT) {
    const core::position2di p(event.MouseInput.X, event.MouseInput.Y);
    const bool inside = AbsoluteRect.isPointInside(p) && pressedStart.isPointInside(p);
    switch (event.MouseInput.Event) {
      case EMIE_LMOUSE_LEFT_UP:
        if (pressed) {
          pressed = false;
          if (inside && Parent && compat::isTrulyVisible(this)) {
            // The receiver of the click may remove the button.
            grab();
            AggregateGUIElement::OnEvent(event);
            // The release may have taken the button out of the tree.
            if (Parent) {
              SEvent click = buttonEvent;
              Parent->OnEvent(click);
            }
            drop();
            return true;
          }
        }
        break;
      case EMIE_MOUSE_MOVED:
        if (pressed) pressed = inside;
        break;
      case EMIE_LMOUSE_PRESSED_DOWN:
        if (!pressed) {
          pressed = AbsoluteRect.isPointInside(p);
          pressedStart = AbsoluteRect;
        }
        break;
      default:
        break;
    }
  }
  return AggregateGUIElement::OnEvent(event);
}
