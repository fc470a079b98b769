#ifndef MENUTESTING_H_INCLUDED
#define MENUTESTING_H_INCLUDED

// What the menu's windows need of a menu, for tests of one window at a time: the geometry of a
// screen size, and the window-list operations done on the windows it was given (as the menu
// does them), counting what the windows asked for.

#include "Context.h"
#include "IMultiEventReceiver.h"
#include "menu/MenuWindow.h"

#include <irrlicht.h>

#include <vector>

class TestMenuHost : public MenuHost {
 public:
  TestMenuHost(Context* context, int width, int height)
      : context(context), geometry(MenuGeometry::forScreen(width, height)) {}

  Context* getContext() override { return context; }
  const MenuGeometry& getGeometry() const override { return geometry; }
  void hideMenuWindows() override {
    ++hideCalls;
    for (MenuWindow* window : windows) {
      irr::gui::IGUIWindow* w = window->getWindow();
      if (!w || !w->isVisible()) continue;
      w->setVisible(false);
      window->onHidden();
    }
  }
  void hideGUIWindowsExcept(irr::gui::IGUIElement* window,
                            const irr::core::rect<irr::s32>& rect) override {
    hideMenuWindows();
    window->setVisible(true);
    window->setRelativePosition(rect);
    if (window->getParent()) window->getParent()->bringToFront(window);
  }
  void setVisible(bool visible) override { barVisible = visible; }
  void setEnabled(bool enabled) override { enabledCalls.push_back(enabled); }
  void hideWindowsButRadiosAndPlayback() override { ++sideHideCalls; }

  // Every queued event to every window, as the menu forwards them; the number of events that
  // some window consumed.
  int deliverQueuedEvents() {
    int consumed = 0;
    IMultiEventReceiver* events = context->getEventReceiver();
    while (events->isEventAvailable()) {
      const irr::SEvent event = events->popEvent();
      bool passed = true;
      for (MenuWindow* window : windows) passed = window->processEvent(event) && passed;
      if (!passed) ++consumed;
    }
    return consumed;
  }

  Context* context;
  MenuGeometry geometry;
  // The windows of the menu's window list.
  std::vector<MenuWindow*> windows;
  int hideCalls = 0;
  int sideHideCalls = 0;
  bool barVisible = true;
  std::vector<bool> enabledCalls;
};

// A GUI event from the element, as the engine sends it.
inline irr::SEvent guiEvent(irr::gui::IGUIElement* caller, irr::gui::EGUI_EVENT_TYPE type) {
  irr::SEvent event{};
  event.EventType = irr::EET_GUI_EVENT;
  event.GUIEvent.Caller = caller;
  event.GUIEvent.Element = nullptr;
  event.GUIEvent.EventType = type;
  return event;
}

inline irr::SEvent clickOn(irr::gui::IGUIElement* button) {
  return guiEvent(button, irr::gui::EGET_BUTTON_CLICKED);
}

#endif
