/*
 * Gives GUI code the application services it asks for, backed by a test's device. Input goes to
 * the sub-receivers first; what they leave is both recorded in passed and queued in events for
 * popEvent. One constructor makes the context's receiver the device's own, so the device must
 * outlive that context. The other leaves the device's receiver alone and derives the button sizes
 * from the screen.
 */
#include "TestAppContext.h"

#include "Drawer2D.h"
#include "ScreenGeometry.h"

#include <algorithm>

bool TestEventReceiver::OnEvent(const irr::SEvent& event) {
  // A sub-receiver may remove itself while it runs.
  const std::vector<irr::IEventReceiver*> copy = subs;
  for (irr::IEventReceiver* sub : copy) {
    if (sub->OnEvent(event)) return true;
  }
  // passed keeps its record while popEvent empties events; returning false lets the GUI handle the
  // event as well.
  passed.push_back(event);
  events.push_back(event);
  return false;
}

// An empty queue gives a zeroed user event, so a caller that must tell it from a queued one asks
// isEventAvailable first.
irr::SEvent TestEventReceiver::popEvent() {
  irr::SEvent event{};
  event.EventType = irr::EET_USER_EVENT;
  if (events.empty()) return event;
  event = events.front();
  events.pop_front();
  return event;
}

std::vector<irr::SEvent::SKeyInput> TestEventReceiver::keysPassed() const {
  std::vector<irr::SEvent::SKeyInput> keys;
  for (const irr::SEvent& e : passed) {
    if (e.EventType == irr::EET_KEY_INPUT_EVENT) keys.push_back(e.KeyInput);
  }
  return keys;
}

void TestEventReceiver::addSubEventReceiver(irr::IEventReceiver* receiver) {
  subs.push_back(receiver);
}

void TestEventReceiver::removeSubEventReceiver(irr::IEventReceiver* receiver) {
  subs.erase(std::remove(subs.begin(), subs.end(), receiver), subs.end());
}

TestAppContext::TestAppContext(irr::IrrlichtDevice* device, irr::s32 buttonWidth,
                               irr::s32 buttonHeight, FlexibleFont* font)
    : device(device), font(font), buttonWidth(buttonWidth), buttonHeight(buttonHeight) {
  Drawer2D::initStaticVars();
  ownDrawer.reset(new Drawer2D(device));
  device->setEventReceiver(&receiver);
  installed = true;
}

TestAppContext::TestAppContext(irr::IrrlichtDevice* device, Drawer2D* drawer)
    : device(device), drawer(drawer) {
  const irr::core::dimension2du s = device->getVideoDriver()->getScreenSize();
  const ButtonSize size = recommendedButtonSize(s.Width, s.Height);
  buttonWidth = size.width;
  buttonHeight = size.height;
}

TestAppContext::~TestAppContext() {
  // Only a context that installed its receiver clears it, so one set by other code survives.
  if (installed) device->setEventReceiver(nullptr);
}

Drawer2D* TestAppContext::getDrawer() {
  return drawer != nullptr ? drawer : ownDrawer.get();
}

std::string TestAppContext::getPath(const std::string& relPath) {
  if (!relPath.empty() && relPath[0] == '/') return relPath;
  return std::string(VELTRIN_BIN_DIR) + "/" + relPath;
}

void TestAppContext::setSoftInputVisibility(bool visible) {
  if (visible) ++softInputShown;
  softInputVisible = visible;
}

// Goes straight into the queue: sub-receivers do not see the click and passed does not record it.
void TestAppContext::queueClick(irr::gui::IGUIElement* button) {
  receiver.events.push_back(guiEvent(irr::gui::EGET_BUTTON_CLICKED, button));
}

irr::SEvent guiEvent(irr::gui::EGUI_EVENT_TYPE type, irr::gui::IGUIElement* caller) {
  irr::SEvent event{};
  event.EventType = irr::EET_GUI_EVENT;
  event.GUIEvent.EventType = type;
  event.GUIEvent.Caller = caller;
  event.GUIEvent.Element = nullptr;
  return event;
}
