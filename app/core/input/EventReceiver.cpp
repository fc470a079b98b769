#include "input/EventReceiver.h"

#include "Context.h"
#include "FindGUIElement.h"
#include "IrrCompat.h"
#include "Logger.h"
#include "ScreenCapture.h"
#include "ShortcutManager.h"
#include "Timing.h"
#include "WindowClosing.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>

namespace {

irr::SEvent emptyEvent() {
  irr::SEvent e;
  std::memset(&e, 0, sizeof(e));
  e.EventType = irr::EET_USER_EVENT;
  return e;
}

irr::SEvent::SJoystickEvent zeroJoystick() {
  irr::SEvent::SJoystickEvent j;
  std::memset(&j, 0, sizeof(j));
  return j;
}

// Folder entries, counting one for the parent as the engine's listing does.
irr::u32 listingCount(const std::string& folder) {
  irr::u32 n = 1;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* ent = readdir(dir)) {
      if (std::strcmp(ent->d_name, ".") != 0 && std::strcmp(ent->d_name, "..") != 0) ++n;
    }
    closedir(dir);
  }
  return n;
}

}  // namespace

EventReceiver::EventReceiver(Context* context, int queueLimit)
    : context(context), device(context->device), queueLimit(queueLimit) {
  init();
}

EventReceiver::~EventReceiver() = default;

void EventReceiver::init() {
  noMouseBoxActive = false;
  if (!device->activateJoysticks(joystickInfos)) {
    joystickInfos.clear();
    joystickStates.clear();
    joystickChangeTimes.clear();
  } else {
    for (irr::u32 i = 0; i < joystickInfos.size(); ++i) {
      joystickStates.push_back(zeroJoystick());
      joystickChangeTimes.push_back(irr::u32(getMilliSecs()));
    }
  }
  keyStates.assign(irr::KEY_KEY_CODES_COUNT, false);
}

bool EventReceiver::OnEvent(const irr::SEvent& original) {
  irr::SEvent event = original;
  bool rewritten = false;

  if (event.EventType == irr::EET_JOYSTICK_INPUT_EVENT) {
    return handleJoystick(event.JoystickEvent);
  }

  if (compat::isApplicationEvent(event) &&
      compat::getApplicationEvent(event) == compat::EAET_MEMORY_WARNING) {
    context->OnMustFreeMemory();
  }

  if (event.EventType == irr::EET_KEY_INPUT_EVENT && unsigned(event.KeyInput.Key) < 256u) {
    // X11 keys without an engine key code (non-ASCII letters among them) arrive with the
    // raw X key code, which can read as Backspace. With a printable character such a key
    // is text: without a code the edit boxes insert the character.
    if (event.KeyInput.Key == irr::KEY_BACK && event.KeyInput.Char != 0 &&
        event.KeyInput.Char != 8 && event.KeyInput.Char != 127) {
      event.KeyInput.Key = irr::KEY_NONE;
      rewritten = true;
    }
    const irr::EKEY_CODE key = event.KeyInput.Key;
    keyStates[unsigned(key)] = event.KeyInput.PressedDown;

    if (key == irr::KEY_INSERT && !event.KeyInput.PressedDown) {
      const std::string file =
          saveScreenshot(context->getPath("Screenshots/"), device->getVideoDriver());
      logLine(file.empty() ? std::string("Screenshot failed\n")
                           : "Screenshot saved as " + file + "\n");
    }
    if (key == compat::KEY_BROWSER_BACK && !event.KeyInput.PressedDown && handleBackKey()) {
      // The shortcuts saw the press: without the release they would go on looking for
      // combinations with the back key held, and no shortcut would fire again.
      if (context->shortcutManager) context->shortcutManager->OnEvent(event);
      return true;
    }
    // Escape is the back key where a dialog is in front, and Setup elsewhere.
    if (key == irr::KEY_ESCAPE) {
      if (event.KeyInput.PressedDown && !escapeCloses) escapeCloses = closableInFront() != nullptr;
      if (escapeCloses) {
        if (!event.KeyInput.PressedDown) {
          escapeCloses = false;
          IKeyClosable* front = closableInFront();
          if (front && front->closesByKey()) front->closeByKey();
        }
        return true;
      }
    }
  }

  if (compat::isTouch(event)) return handleTouch(event);

  // A shortcut of the menu clicks its button even while a modal window hides it: the click
  // would open a dialog over the modal one or act on what that window is busy with.
  if (clicksBehindModalWindow(event)) {
    logLine("A click on a button behind the modal window is ignored\n");
    return true;
  }

  if (offerToSubReceivers(event)) return true;

  enqueue(event);

  if (event.EventType == irr::EET_MOUSE_INPUT_EVENT &&
      inNoMouseBox(event.MouseInput.X, event.MouseInput.Y)) {
    return true;
  }
  if (rewritten) {
    // The engine would hand its GUI the original event: give it the corrected one.
    if (irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment()) {
      gui->postEventFromUser(event);
    }
    return true;
  }
  return false;
}

bool EventReceiver::clicksBehindModalWindow(const irr::SEvent& event) const {
  if (!modalWindow || event.EventType != irr::EET_GUI_EVENT ||
      event.GUIEvent.EventType != irr::gui::EGET_BUTTON_CLICKED || !event.GUIEvent.Caller)
    return false;
  irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
  if (!gui) return false;
  irr::gui::IGUIElement* root = gui->getRootGUIElement();
  irr::gui::IGUIElement* top = event.GUIEvent.Caller;
  while (top->getParent() && top->getParent() != root) top = top->getParent();
  if (top->getParent() != root) return false;
  // The root lists its children back to front: what comes before the modal window is behind it.
  // A modal window that is gone hides nothing.
  // A hidden one (a dialog kept for its next showing) hides nothing either.
  int index = 0, topIndex = -1, modalIndex = -1;
  for (irr::gui::IGUIElement* child : root->getChildren()) {
    if (child == top) topIndex = index;
    if (child == modalWindow && child->isVisible()) modalIndex = index;
    ++index;
  }
  return modalIndex >= 0 && topIndex >= 0 && topIndex < modalIndex;
}

bool EventReceiver::offerToSubReceivers(const irr::SEvent& event) {
  // A sub-receiver may remove itself or others while it runs: ask a copy of the list.
  const std::vector<irr::IEventReceiver*> subs = subReceivers;
  for (irr::IEventReceiver* sub : subs) {
    if (sub->OnEvent(event)) return true;
  }
  return false;
}

bool EventReceiver::handleTouch(const irr::SEvent& event) {
  // A finger drives the input methods and the GUI as the left button does: the sub-receivers
  // (an on-screen keyboard among them) get the mouse event it stands for first, and what one
  // of them takes reaches neither the queue nor the GUI. Like the mouse, a finger is kept from
  // the GUI inside the no-mouse box. The translator follows the finger either way, so a
  // release in the box still ends its press.
  irr::SEvent mouse;
  if (!touchTranslator.translate(event, mouse)) {
    enqueue(event);
    return true;
  }
  if (offerToSubReceivers(mouse)) return true;
  enqueue(event);
  if (!inNoMouseBox(mouse.MouseInput.X, mouse.MouseInput.Y)) {
    if (irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment()) gui->postEventFromUser(mouse);
  }
  return true;
}

bool EventReceiver::handleJoystick(const irr::SEvent::SJoystickEvent& joystick) {
  for (irr::u32 i = 0; i < joystickInfos.size() && i < joystickStates.size(); ++i) {
    if (joystickInfos[i].Joystick != joystick.Joystick) continue;
    if (!hlp_JoystickEventEquality(joystick, joystickStates[i])) {
      joystickChangeTimes[i] = irr::u32(getMilliSecs());
    }
    joystickStates[i] = joystick;
    return true;
  }
  return true;
}

bool EventReceiver::handleBackKey() {
  irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
  if (!gui) return false;
  IKeyClosable* front = closableInFront();
  // The key first leaves an edit box, whatever window holds it (a text entry stays open).
  irr::gui::IGUIElement* focus = gui->getFocus();
  if (focus && focus->getType() == irr::gui::EGUIET_EDIT_BOX) {
    gui->removeFocus(focus);
    // A modal window keeps the focus among its own elements: there it goes to the box's holder.
    if (gui->getFocus() == focus) gui->setFocus(focus->getParent());
    return true;
  }
  // A window the keys leave alone (a text entry) keeps the key from what lies behind it.
  if (front && !front->closesByKey()) return true;
  if (front) {
    front->closeByKey();
    return true;
  }
  if (focus) gui->removeFocus(focus);
  return false;
}

IKeyClosable* EventReceiver::closableInFront() const {
  irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
  return gui ? keyClosableOf(findFrontWindow(gui->getRootGUIElement())) : nullptr;
}

void EventReceiver::enqueue(const irr::SEvent& event) {
  if (queuedCount >= queueLimit) {
    eventQueue.clear();
    queuedCount = 0;
  }
  eventQueue.push_back(event);
  ++queuedCount;
}

bool EventReceiver::inNoMouseBox(irr::s32 x, irr::s32 y) const {
  const bool inside = noMouseBoxActive && noMouseBox.UpperLeftCorner.X <= x &&
                      x <= noMouseBox.LowerRightCorner.X && noMouseBox.UpperLeftCorner.Y <= y &&
                      y <= noMouseBox.LowerRightCorner.Y;
  // A dialog under the box keeps its clicks: the banner over it is only a notice.
  return inside && !isOverWindow(x, y);
}

bool EventReceiver::isOverWindow(irr::s32 x, irr::s32 y) const {
  irr::gui::IGUIEnvironment* gui = device ? device->getGUIEnvironment() : nullptr;
  if (!gui) return false;
  irr::gui::IGUIElement* root = gui->getRootGUIElement();
  for (irr::gui::IGUIElement* e = root->getElementFromPoint({x, y}); e && e != root; e = e->getParent())
    if (e->getType() == irr::gui::EGUIET_WINDOW) return true;
  return false;
}

void EventReceiver::addSubEventReceiver(irr::IEventReceiver* receiver) {
  if (receiver) subReceivers.push_back(receiver);
}

void EventReceiver::removeSubEventReceiver(irr::IEventReceiver* receiver) {
  for (auto it = subReceivers.begin(); it != subReceivers.end(); ++it) {
    if (*it == receiver) {
      subReceivers.erase(it);
      return;
    }
  }
}

bool EventReceiver::isEventAvailable() const {
  return !eventQueue.empty();
}

irr::SEvent EventReceiver::getEvent() const {
  return eventQueue.empty() ? emptyEvent() : eventQueue.front();
}

irr::SEvent EventReceiver::popEvent() {
  if (eventQueue.empty()) return emptyEvent();
  irr::SEvent e = eventQueue.front();
  eventQueue.pop_front();
  --queuedCount;
  return e;
}

const std::deque<irr::SEvent>& EventReceiver::getEventQueue() const {
  return eventQueue;
}

void EventReceiver::dropGuiEvents() {
  eventQueue.erase(std::remove_if(eventQueue.begin(), eventQueue.end(),
                                  [](const irr::SEvent& e) { return e.EventType == irr::EET_GUI_EVENT; }),
                   eventQueue.end());
  queuedCount = int(eventQueue.size());
}

bool EventReceiver::isKeyDown(irr::EKEY_CODE keyCode) const {
  return unsigned(keyCode) < keyStates.size() && keyStates[unsigned(keyCode)];
}

irr::u32 EventReceiver::getJoystickCount() const {
  return irr::u32(joystickStates.size());
}

irr::SEvent::SJoystickEvent EventReceiver::getJoystickStatus(irr::u32 index) const {
  return index < joystickStates.size() ? joystickStates[index] : zeroJoystick();
}

irr::SJoystickInfo EventReceiver::getJoystickInfo(irr::u32 index) const {
  if (index < joystickInfos.size()) return joystickInfos[index];
  irr::SJoystickInfo none;
  none.Joystick = 0;
  none.Buttons = 0;
  none.Axes = 0;
  none.PovHat = irr::SJoystickInfo::POV_HAT_UNKNOWN;
  return none;
}

irr::u32 EventReceiver::getLastJoystickUpdateTime(irr::u32 index) const {
  return index < joystickChangeTimes.size() ? joystickChangeTimes[index] : 0;
}

void EventReceiver::setNoMouseEventBox(const irr::core::rect<irr::s32>* box) {
  if (box) {
    noMouseBox = *box;
    noMouseBoxActive = true;
  } else {
    noMouseBoxActive = false;
  }
}

bool EventReceiver::hlp_JoystickEventEquality(const irr::SEvent::SJoystickEvent& a,
                                              const irr::SEvent::SJoystickEvent& b) {
  if (a.ButtonStates != b.ButtonStates) return false;
  if (a.POV != b.POV || a.Joystick != b.Joystick) return false;
  for (int i = 0; i < irr::SEvent::SJoystickEvent::NUMBER_OF_AXES; ++i) {
    if (a.Axis[i] != b.Axis[i]) return false;
  }
  return true;
}

std::string EventReceiver::saveScreenshot(const std::string& folder,
                                          irr::video::IVideoDriver* driver) {
  std::string dir = folder;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  mkdir(dir.c_str(), 0770);

  irr::video::IImage* image = captureBackBuffer(driver);
  if (!image) return std::string();

  // Never over an existing file: files may have been removed from the folder.
  irr::u32 n = listingCount(dir);
  std::string path;
  for (;;) {
    path = dir + std::to_string(n) + ".png";
    if (access(path.c_str(), F_OK) != 0) break;
    ++n;
  }
  const bool ok = driver->writeImageToFile(image, irr::io::path(path.c_str()));
  image->drop();
  return ok ? path : std::string();
}
