#ifndef TESTAPPCONTEXT_H_INCLUDED
#define TESTAPPCONTEXT_H_INCLUDED

// An application context for toolkit tests (needs the engine): the device, a drawer, a font
// that may be null, fixed recommended button sizes, paths into the program directory the build
// fills (media among them), and an event receiver that offers every event to its sub-receivers
// in registration order and keeps what none of them took.

#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"

#include <irrlicht.h>

#include <memory>
#include <vector>

class Drawer2D;

class TestEventReceiver : public IMultiEventReceiver {
 public:
  bool OnEvent(const irr::SEvent& event) override;
  void addSubEventReceiver(irr::IEventReceiver* receiver) override;
  void removeSubEventReceiver(irr::IEventReceiver* receiver) override;

  // Events no sub-receiver took, in order (the GUI sees them after this receiver).
  std::vector<irr::SEvent> passed;
  // The key events among them.
  std::vector<irr::SEvent::SKeyInput> keysPassed() const;
  std::vector<irr::IEventReceiver*> subs;
};

class TestAppContext : public ICommonAppContext {
 public:
  // Installs its receiver as the device's; the destructor takes it away again.
  TestAppContext(irr::IrrlichtDevice* device, irr::s32 buttonWidth, irr::s32 buttonHeight,
                 FlexibleFont* font = nullptr);
  ~TestAppContext() override;

  IMultiEventReceiver* getEventReceiver() override { return &receiver; }
  Drawer2D* getDrawer() override { return drawer.get(); }
  irr::IrrlichtDevice* getIrrlichtDevice() override { return device; }
  FlexibleFont* getFlexibleFont() override { return font; }
  irr::s32 getRecommendedButtonWidth() override { return buttonWidth; }
  irr::s32 getRecommendedButtonHeight() override { return buttonHeight; }
  // The build's program directory followed by the path.
  std::string getPath(const std::string& relPath) override;
  // Counts the calls: +1 for show, and records the last.
  void setSoftInputVisibility(bool visible) override;
  void gotoURL(const std::string&) override {}

  irr::IrrlichtDevice* device;
  std::unique_ptr<Drawer2D> drawer;
  FlexibleFont* font;
  irr::s32 buttonWidth, buttonHeight;
  TestEventReceiver receiver;
  int softInputShown = 0;
  bool softInputVisible = false;
};

#endif
