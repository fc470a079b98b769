/*
 * Offers an event to the shown input method first, then to the change key and the edit-box
 * handling, and decides once a frame in render whether a method is shown. render derives
 * inputVisible from the GUI focus and pairs showing and hiding with OnSelect and OnDeSelect.
 * Marking the text of a newly focused box spans both paths: the focus event sets editState to 1,
 * the mouse release sets it to 2 with the time, and render posts the keys once the delay is over.
 * The methods share one list, with the KeyInput at index 0.
 */
#include "InputSystem.h"

#include "GUI.h"
#include "ICommonAppContext.h"
#include "IInputAvoider.h"
#include "IMultiEventReceiver.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "KeyInput.h"
#include "StringUtils.h"
#include "Timing.h"
#include "TouchKey.h"
#include "TouchKeyboard.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Whether the element still hangs in the GUI: a removed one may keep the focus pointer.
bool inGUI(const irr::gui::IGUIElement* el, const irr::gui::IGUIElement* root) {
  // The walk starts at the element itself, so the root counts as inside and null does not.
  for (; el; el = el->getParent()) {
    if (el == root) return true;
  }
  return false;
}

// A colour channel from the settings: decimal, missing or unreadable as 0, held to 0..255.
irr::u32 channel(const IniFile& ini, const char* key) {
  const std::string& text = ini.get("", key);
  // strtol stops at the first character that is no digit: "12x" gives 12, and "300" is then held
  // to 255.
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return irr::u32(std::clamp(value, 0L, 255L));
}
}  // namespace

InputSystem::InputSystem(ICommonAppContext* c, const std::vector<KeyboardDefinition>& keyboards,
                         const std::string& changeTexturePath,
                         const std::vector<IInput*>& additionalInputs,
                         bool preferPlatformDependentInput)
    : c(c),
      device(c->getIrrlichtDevice()),
      driver(device->getVideoDriver()),
      env(device->getGUIEnvironment()) {
  const irr::core::rect<irr::s32> changeRect(
      0, 0, irr::s32(1.5 * c->getRecommendedButtonWidth()),
      irr::s32(1.5 * c->getRecommendedButtonHeight()));
  button = new TouchKey(c, 0, 0, irr::KEY_TAB, changeRect,
                        driver->getTexture(c->getPath(changeTexturePath).c_str()));

  // Index 1 is the first touch keyboard, because the KeyInput is pushed first below. Without
  // keyboards the KeyInput starts as the active method.
  activeInput = keyboards.empty() ? 0 : 1;

  keyInput = new KeyInput(c, preferPlatformDependentInput);
  input.push_back(keyInput);
  const irr::video::SColor white(255, 255, 255, 255);
  for (const KeyboardDefinition& def : keyboards) input.push_back(new TouchKeyboard(c, white, def));
  for (IInput* extra : additionalInputs) {
    // Null entries are skipped, so the indices of later methods move down by one.
    if (extra) input.push_back(extra);
  }

  dfa[GUI::INT_EDIT] = new InvalidIntDetector();
  dfa[GUI::DOUBLE_EDIT] = new InvalidDoubleDetector();

  // Comes after the list is filled, since setColor reaches only the methods already in it.
  setColor(white);
  if (IMultiEventReceiver* receiver = c->getEventReceiver()) receiver->addSubEventReceiver(this);
}

InputSystem::~InputSystem() {
  if (inputVisible) input[activeInput]->OnDeSelect();
  // Unregisters before the deletes, so no event can reach a deleted key or method through the
  // receiver.
  if (IMultiEventReceiver* receiver = c->getEventReceiver()) receiver->removeSubEventReceiver(this);
  delete button;
  for (IInput* method : input) delete method;
  for (auto& entry : dfa) delete entry.second;
}

bool InputSystem::OnEvent(const irr::SEvent& event) {
  // The two results have opposite senses: the engine takes true as handled, processEvent returns
  // true to let the event go on.
  return !processEvent(event);
}

void InputSystem::selectNextInput() {
  input[activeInput]->OnDeSelect();
  // Wraps around at the end: with three methods, index 2 is followed by 0.
  activeInput = (activeInput + 1) % input.size();
  input[activeInput]->OnSelect();
}

bool InputSystem::processEvent(const irr::SEvent& event) {
  bool ret = true;
  if (inputVisible) {
    ret = input[activeInput]->processEvent(event);
    // An event the method consumes ends here, so it changes neither mouseDown nor editState below.
    if (!ret) return false;
  }

  if (event.EventType == irr::EET_MOUSE_INPUT_EVENT) {
    const irr::SEvent::SMouseInput& mouse = event.MouseInput;
    // The event kind is checked too, so a release counts as up whatever its button mask says.
    mouseDown = mouse.isLeftPressed() && mouse.Event != irr::EMIE_LMOUSE_LEFT_UP;
    if (inputVisible) {
      // Acts on the key's release only; otherwise one click could advance two methods.
      if (button->processMouseEvent(mouse) && !button->getEvent().PressedDown) selectNextInput();
      // Mouse events over the key go no further, and a release there does not start the marking
      // delay either.
      if (button->isInside(mouse.X, mouse.Y)) ret = false;
    }
    if (ret && mouse.Event == irr::EMIE_LMOUSE_LEFT_UP && editState == 1) {
      editState = 2;
      time = getSecs();
    }
  } else if (event.EventType == irr::EET_GUI_EVENT) {
    irr::gui::IGUIElement* caller = event.GUIEvent.Caller;
    switch (event.GUIEvent.EventType) {
      case irr::gui::EGET_EDITBOX_CHANGED: {
        if (!caller) break;
        auto it = dfa.find(caller->getID());
        if (it == dfa.end()) break;
        const std::string text = convertWStringToUtf8String(caller->getText());
        const std::string kept = filterText(*it->second, text);
        // Writes back only when something was dropped, so valid typing leaves the box alone. In an
        // integer box "12a" becomes "12".
        if (kept != text) caller->setText(convertUtf8ToWString(kept).c_str());
        break;
      }
      case irr::gui::EGET_EDITBOX_ENTER:
        if (caller && caller->getID() != GUI::MULTILINE_STRING_EDIT &&
            caller->getID() != GUI::TERMINAL_EDIT) {
          // Without the focus the next render hides the method.
          env->removeFocus(caller);
        }
        break;
      case irr::gui::EGET_ELEMENT_FOCUSED:
        // A box focused during the delay sets 2 back to 1, so the pending marking waits for
        // another release.
        if (caller && caller->getType() == irr::gui::EGUIET_EDIT_BOX) editState = 1;
        break;
      default:
        break;
    }
  }
  return ret;
}

void InputSystem::render() {
  const bool wasVisible = inputVisible;
  irr::gui::IGUIElement* focus = env->getFocus();
  const bool editing = focus && focus->getType() == irr::gui::EGUIET_EDIT_BOX &&
                       focus->getID() != GUI::NO_EDIT && compat::isTrulyVisible(focus) &&
                       inGUI(focus, env->getRootGUIElement());
  // A method does not appear under a held button, but one that is shown stays.
  inputVisible = editing && (!mouseDown || wasVisible);

  if (inputVisible && !wasVisible) {
    const irr::s32 id = focus->getID();
    // The active method stays if it prefers this kind of box. Otherwise the first in the list that
    // does takes over, and if none does the active one stays.
    if (!input[activeInput]->isPreferredInput(id)) {
      for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i]->isPreferredInput(id)) {
          activeInput = i;
          break;
        }
      }
    }
    input[activeInput]->OnSelect();
  } else if (!inputVisible && wasVisible) {
    input[activeInput]->OnDeSelect();
  }

  if (inputVisible) {
    button->render(c->getFlexibleFont(), true, inputColor);
    input[activeInput]->render();
    const irr::s32 covered = input[activeInput]->getCoveredTop();
    // On a screen 800 high, a covered top of 500 makes the box and its ancestors that are avoiders
    // keep above 500; a top of 800 covers nothing and moves nobody.
    if (covered < irr::s32(driver->getScreenSize().Height)) {
      for (irr::gui::IGUIElement* el = focus; el; el = el->getParent()) {
        if (auto* avoider = dynamic_cast<IInputAvoider*>(el)) avoider->keepAbove(covered);
      }
    }
  }

  if (editState == 2 && getSecs() - time > MARKING_DELAY) {
    // Back to idle before the keys are posted, so one release marks once.
    editState = 0;
    handleEditBoxMarking();
  }
}

void InputSystem::postKey(irr::EKEY_CODE key, wchar_t ch, bool control) {
  irr::SEvent e;
  e.EventType = irr::EET_KEY_INPUT_EVENT;
  e.KeyInput.Key = key;
  e.KeyInput.Char = ch;
  e.KeyInput.Shift = false;
  e.KeyInput.Control = control;
  e.KeyInput.PressedDown = true;
  // Posted through the device as a press and a release, so the keys take the same path as typed
  // ones.
  device->postEventFromUser(e);
  e.KeyInput.PressedDown = false;
  device->postEventFromUser(e);
}

void InputSystem::handleEditBoxMarking() {
  // Uses the box focused now, which may differ from the one that started the delay.
  irr::gui::IGUIEditBox* box = focusedEditBox(env);
  if (!box) return;
  const irr::s32 id = box->getID();
  const bool text = id == GUI::STRING_EDIT || id == GUI::PASSWORD_EDIT;
  if (!text && id != GUI::DESTINATION_EDIT && id != GUI::INT_EDIT && id != GUI::DOUBLE_EDIT) return;
  // One-line and password boxes only get the cursor at the end, ready to append. Numbers and
  // destinations are also selected, so the next typed character replaces them.
  postKey(irr::KEY_END, 0, false);
  if (!text) postKey(irr::KEY_KEY_A, L'a', true);  // select all
}

void InputSystem::setColor(irr::video::SColor color) {
  // Kept here as well because the change key receives its colour at each drawing.
  inputColor = color;
  for (IInput* method : input) method->setColor(color);
}

void InputSystem::loadInputSettingsFromIni(const IniFile& ini) {
  setColor(irr::video::SColor(channel(ini, "inputColor.A"), channel(ini, "inputColor.R"),
                              channel(ini, "inputColor.G"), channel(ini, "inputColor.B")));
}

void InputSystem::setChangeButtonLocation(const irr::core::rect<irr::s32>& rect) {
  button->setRectangle(rect);
}

void InputSystem::setPlatformDependentInputPreferred(bool prefer) {
  keyInput->setPreferred(prefer);
  // Withdrawing the preference leaves the active method as it is.
  if (prefer && activeInput != 0) {
    // The hardware keyboard takes over at once when a method is shown.
    if (inputVisible) input[activeInput]->OnDeSelect();
    activeInput = 0;
    if (inputVisible) input[activeInput]->OnSelect();
  }
}

bool InputSystem::isPlatformDependentInputPreferred() const {
  return keyInput->isPreferred();
}
