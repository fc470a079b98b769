#ifndef MENUTESTING_H_INCLUDED
#define MENUTESTING_H_INCLUDED
// A stand-in for the main menu that owns menu windows in tests: it lays them out for its
// screen, hides and shows them as the menu does and hands them the events the context queued.
#include "Context.h"
#include "IMultiEventReceiver.h"
#include "menu/MenuWindow.h"

#include <irrlicht.h>

#include <vector>

class TestMenuHost : public MenuHost {
 public:
  TestMenuHost(Context* context, int w, int h)
      : context(context), geometry(MenuGeometry::forScreen(w, h)) {}

  Context* getContext() override { return context; }
  const MenuGeometry& getGeometry() const override { return geometry; }
  void hideMenuWindows() override {
    for (MenuWindow* window : windows) {
      irr::gui::IGUIWindow* gui = window->getWindow();
      if (!gui || !gui->isVisible()) continue;
      gui->setVisible(false);
      window->onHidden();
    }
  }
  void hideGUIWindowsExcept(irr::gui::IGUIElement* window,
                            const irr::core::rect<irr::s32>& rect) override {
    hideMenuWindows();
    window->setRelativePosition(rect);
    window->setVisible(true);
    if (window->getParent()) window->getParent()->bringToFront(window);
  }
  void setVisible(bool visible) override { barVisible = visible; }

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
  std::vector<MenuWindow*> windows;
  bool barVisible = true;
};

#endif
