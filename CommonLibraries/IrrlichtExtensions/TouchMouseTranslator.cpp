/*
 * Reduces touches to the left-button mouse events of a single finger. translate accepts a press,
 * remembers its ID and then lets through only that finger's moves and its release; postToGUI sends
 * the result to the GUI.
 */
#include "TouchMouseTranslator.h"

#include "IrrCompat.h"

bool TouchMouseTranslator::translate(const irr::SEvent& touch, irr::SEvent& mouse) {
  if (!compat::isTouch(touch)) return false;
  const compat::STouch t = compat::getTouch(touch);
  irr::EMOUSE_INPUT_EVENT kind;
  irr::u32 buttons;
  switch (t.Event) {
    case compat::ETIE_PRESSED_DOWN:
      // The same finger pressing again means its release was lost: start over with it.
      if (following && t.ID != followedId) return false;
      following = true;
      followedId = t.ID;
      kind = irr::EMIE_LMOUSE_PRESSED_DOWN;
      buttons = irr::EMBSM_LEFT;
      break;
    case compat::ETIE_MOVED:
      if (!following || t.ID != followedId) return false;
      kind = irr::EMIE_MOUSE_MOVED;
      buttons = irr::EMBSM_LEFT;
      break;
    case compat::ETIE_LEFT_UP:
      if (!following || t.ID != followedId) return false;
      // From here on, a press of any finger can start a new sequence.
      following = false;
      kind = irr::EMIE_LMOUSE_LEFT_UP;
      buttons = 0;
      break;
    default:
      return false;
  }
  // Written only after all the rejections above, so a refused touch leaves the caller's event
  // alone.
  mouse = irr::SEvent();
  mouse.EventType = irr::EET_MOUSE_INPUT_EVENT;
  mouse.MouseInput.Event = kind;
  mouse.MouseInput.X = t.X;
  mouse.MouseInput.Y = t.Y;
  mouse.MouseInput.Wheel = 0.f;
  mouse.MouseInput.Shift = false;
  mouse.MouseInput.Control = false;
  mouse.MouseInput.ButtonStates = buttons;
  return true;
}

bool TouchMouseTranslator::postToGUI(irr::gui::IGUIEnvironment* env, const irr::SEvent& event) {
  if (!compat::isTouch(event)) return false;
  irr::SEvent mouse;
  // Without an environment, translate is not called, so the followed finger does not change.
  if (env && translate(event, mouse)) env->postEventFromUser(mouse);
  return true;
}
