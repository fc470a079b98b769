/*
 * Builds input events and posts them through the device, so a simulated click takes the device's
 * event path.
 */
#include "UserInput.h"

#include <IGUIElement.h>

// The event starts uninitialised, so the fields a receiver may read are set one by one.
irr::SEvent mouseEvent(irr::EMOUSE_INPUT_EVENT kind, irr::s32 x, irr::s32 y, bool leftDown,
                       irr::f32 wheel) {
  irr::SEvent e;
  e.EventType = irr::EET_MOUSE_INPUT_EVENT;
  e.MouseInput.Event = kind;
  e.MouseInput.X = x;
  e.MouseInput.Y = y;
  e.MouseInput.Wheel = wheel;
  e.MouseInput.Shift = false;
  e.MouseInput.Control = false;
  e.MouseInput.ButtonStates = leftDown ? irr::EMBSM_LEFT : 0;
  return e;
}

irr::SEvent keyEvent(irr::EKEY_CODE key, bool pressedDown, wchar_t ch) {
  irr::SEvent e;
  e.EventType = irr::EET_KEY_INPUT_EVENT;
  e.KeyInput.Char = ch;
  e.KeyInput.Key = key;
  e.KeyInput.PressedDown = pressedDown;
  e.KeyInput.Shift = false;
  e.KeyInput.Control = false;
  return e;
}

// The release event carries no pressed button, since the states describe the moment after the
// event.
void clickAt(irr::IrrlichtDevice* device, irr::core::position2di at) {
  device->postEventFromUser(mouseEvent(irr::EMIE_MOUSE_MOVED, at.X, at.Y, false));
  device->postEventFromUser(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y, true));
  device->postEventFromUser(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, at.X, at.Y, false));
}

// The position is read at the call: an element from (100, 40) to (200, 80) is clicked at (150,
// 60).
void click(irr::IrrlichtDevice* device, const irr::gui::IGUIElement* element) {
  clickAt(device, element->getAbsolutePosition().getCenter());
}
