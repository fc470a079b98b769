#include "TestAppContext.h"

#include "ScreenGeometry.h"

bool TestEventQueue::OnEvent(const irr::SEvent& event) {
  events.push_back(event);
  return false;
}

irr::SEvent TestEventQueue::popEvent() {
  irr::SEvent event{};
  event.EventType = irr::EET_USER_EVENT;
  if (events.empty()) return event;
  event = events.front();
  events.pop_front();
  return event;
}

irr::s32 TestAppContext::getRecommendedButtonWidth() {
  const irr::core::dimension2du s = device->getVideoDriver()->getScreenSize();
  return recommendedButtonSize(s.Width, s.Height).width;
}

irr::s32 TestAppContext::getRecommendedButtonHeight() {
  const irr::core::dimension2du s = device->getVideoDriver()->getScreenSize();
  return recommendedButtonSize(s.Width, s.Height).height;
}

std::string TestAppContext::getPath(const std::string& relPath) {
  if (!relPath.empty() && relPath[0] == '/') return relPath;
  return std::string(VELTRIN_BIN_DIR) + "/" + relPath;
}

void TestAppContext::queueClick(irr::gui::IGUIElement* button) {
  queue.events.push_back(guiEvent(irr::gui::EGET_BUTTON_CLICKED, button));
}

irr::SEvent guiEvent(irr::gui::EGUI_EVENT_TYPE type, irr::gui::IGUIElement* caller) {
  irr::SEvent event{};
  event.EventType = irr::EET_GUI_EVENT;
  event.GUIEvent.EventType = type;
  event.GUIEvent.Caller = caller;
  event.GUIEvent.Element = nullptr;
  return event;
}
