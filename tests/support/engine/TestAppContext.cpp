#include "TestAppContext.h"

#include "Drawer2D.h"

#include <algorithm>

bool TestEventReceiver::OnEvent(const irr::SEvent& event) {
  // A sub-receiver may remove itself while it runs.
  const std::vector<irr::IEventReceiver*> copy = subs;
  for (irr::IEventReceiver* sub : copy) {
    if (sub->OnEvent(event)) return true;
  }
  passed.push_back(event);
  return false;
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
    : device(device),
      font(font),
      buttonWidth(buttonWidth),
      buttonHeight(buttonHeight) {
  Drawer2D::initStaticVars();
  drawer.reset(new Drawer2D(device));
  device->setEventReceiver(&receiver);
}

TestAppContext::~TestAppContext() {
  device->setEventReceiver(nullptr);
}

std::string TestAppContext::getPath(const std::string& relPath) {
  return std::string(VELTRIN_BIN_DIR) + "/" + relPath;
}

void TestAppContext::setSoftInputVisibility(bool visible) {
  if (visible) ++softInputShown;
  softInputVisible = visible;
}
