#ifndef TESTAPPCONTEXT_H_INCLUDED
#define TESTAPPCONTEXT_H_INCLUDED

// What the GUI toolkit needs of the application, for tests of dialogs without the program's
// context: the device, a drawer when given, the standard button size of the screen, media
// paths in the built program directory, an input queue the test fills and the web addresses
// it was asked to open.

#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"

#include <irrlicht.h>

#include <deque>
#include <string>
#include <vector>

class TestEventQueue : public IMultiEventReceiver {
 public:
  bool OnEvent(const irr::SEvent& event) override;
  void addSubEventReceiver(irr::IEventReceiver*) override {}
  void removeSubEventReceiver(irr::IEventReceiver*) override {}
  bool isEventAvailable() const override { return !events.empty(); }
  irr::SEvent popEvent() override;

  std::deque<irr::SEvent> events;
};

class TestAppContext : public ICommonAppContext {
 public:
  explicit TestAppContext(irr::IrrlichtDevice* device, Drawer2D* drawer = nullptr)
      : device(device), drawer(drawer) {}

  IMultiEventReceiver* getEventReceiver() override { return &queue; }
  Drawer2D* getDrawer() override { return drawer; }
  irr::IrrlichtDevice* getIrrlichtDevice() override { return device; }
  FlexibleFont* getFlexibleFont() override { return nullptr; }
  irr::s32 getRecommendedButtonWidth() override;
  irr::s32 getRecommendedButtonHeight() override;
  // Relative paths in the built program directory.
  std::string getPath(const std::string& relPath) override;
  void setSoftInputVisibility(bool) override {}
  // Recorded, never opened.
  void gotoURL(const std::string& url) override { urls.push_back(url); }

  // Queues a click of the button, as the engine reports it.
  void queueClick(irr::gui::IGUIElement* button);

  irr::IrrlichtDevice* device;
  Drawer2D* drawer;
  TestEventQueue queue;
  std::vector<std::string> urls;
};

// The GUI event of that type from that element, as the engine posts it.
irr::SEvent guiEvent(irr::gui::EGUI_EVENT_TYPE type, irr::gui::IGUIElement* caller);

#endif
