#ifndef PRESSTRACKER_H_INCLUDED
#define PRESSTRACKER_H_INCLUDED

#include <irrlicht.h>

// Follows one left-button press on an element's rectangle, as buttons and check boxes do:
// moving out of the rectangle (or out of where it was when pressed) cancels the press, and
// only a release inside counts as a tap.
class PressTracker {
 public:
  // Feeds a mouse event with the element's current rectangle; true for the release that
  // ends a press inside.
  bool onMouse(const irr::SEvent::SMouseInput& mouse, const irr::core::rect<irr::s32>& rect) {
    const irr::core::position2di p(mouse.X, mouse.Y);
    const bool inside = rect.isPointInside(p) && pressedStart.isPointInside(p);
    switch (mouse.Event) {
      case irr::EMIE_LMOUSE_LEFT_UP:
        if (pressed) {
          pressed = false;
          return inside;
        }
        break;
      case irr::EMIE_MOUSE_MOVED:
        if (pressed) pressed = inside;
        break;
      case irr::EMIE_LMOUSE_PRESSED_DOWN:
        if (!pressed) {
          pressed = rect.isPointInside(p);
          pressedStart = rect;
        }
        break;
      default:
        break;
    }
    return false;
  }

  bool isPressed() const { return pressed; }

 private:
  bool pressed = false;
  irr::core::rect<irr::s32> pressedStart = irr::core::rect<irr::s32>(0, 0, 0, 0);
};

#endif
