#ifndef TESTAPPCONTEXT_H_INCLUDED
#define TESTAPPCONTEXT_H_INCLUDED

// An application context for toolkit tests (needs the engine): the device, a drawer, a font
// that may be null, recommended button sizes, paths into the program directory the build
// fills (media among them), the web addresses it was asked to open, and an event receiver
// that offers every event to its sub-receivers in registration order, keeps what none of them
// took, and queues it for the dialogs that drain the application's input queue.

#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"

#include <irrlicht.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class Drawer2D;

class TestEventReceiver : public IMultiEventReceiver {
 public:
  bool OnEvent(const irr::SEvent& event) override;
  void addSubEventReceiver(irr::IEventReceiver* receiver) override;
  void removeSubEventReceiver(irr::IEventReceiver* receiver) override;
  bool isEventAvailable() const override { return !events.empty(); }
  irr::SEvent popEvent() override;
  // Kept as told, so that a test sees which window a loop made modal.
  void setModalWindow(irr::gui::IGUIElement* window) override { modalWindow = window; }
  irr::gui::IGUIElement* getModalWindow() const override { return modalWindow; }
  irr::gui::IGUIElement* modalWindow = nullptr;

  // Events no sub-receiver took, in order (the GUI sees them after this receiver).
  std::vector<irr::SEvent> passed;
  // The key events among them.
  std::vector<irr::SEvent::SKeyInput> keysPassed() const;
  std::vector<irr::IEventReceiver*> subs;
  // The input queue: what no sub-receiver took and nobody popped yet; tests also fill it.
  std::deque<irr::SEvent> events;
};
using TestEventQueue = TestEventReceiver;

class TestAppContext : public ICommonAppContext {
 public:
  // Fixed button sizes, a drawer of its own; installs its receiver as the device's, and the
  // destructor takes it away again.
  TestAppContext(irr::IrrlichtDevice* device, irr::s32 buttonWidth, irr::s32 buttonHeight,
                 FlexibleFont* font = nullptr);
  // The standard button size of the device's screen and the given drawer (may be null, not
  // owned); the device's receiver stays as it is.
  explicit TestAppContext(irr::IrrlichtDevice* device, Drawer2D* drawer = nullptr);
  ~TestAppContext() override;

  IMultiEventReceiver* getEventReceiver() override { return &receiver; }
  Drawer2D* getDrawer() override;
  irr::IrrlichtDevice* getIrrlichtDevice() override { return device; }
  FlexibleFont* getFlexibleFont() override { return font; }
  irr::s32 getRecommendedButtonWidth() override { return buttonWidth; }
  irr::s32 getRecommendedButtonHeight() override { return buttonHeight; }
  // The build's program directory followed by the path; an absolute path stays.
  std::string getPath(const std::string& relPath) override;
  // Counts the calls: +1 for show, and records the last.
  void setSoftInputVisibility(bool visible) override;
  // Recorded, never opened.
  void gotoURL(const std::string& url) override { urls.push_back(url); }

  // Queues a click of the button, as the engine reports it.
  void queueClick(irr::gui::IGUIElement* button);

  irr::IrrlichtDevice* device;
  // Owned by the first form; the second form's drawer (not owned) wins when set.
  std::unique_ptr<Drawer2D> ownDrawer;
  Drawer2D* drawer = nullptr;
  FlexibleFont* font = nullptr;
  irr::s32 buttonWidth, buttonHeight;
  TestEventReceiver receiver;
  TestEventReceiver& queue = receiver;
  int softInputShown = 0;
  bool softInputVisible = false;
  std::vector<std::string> urls;

 private:
  bool installed = false;
};

// A test context whose "data/" and storage folders (chart data, user elements, images, terrain,
// logs) lie in a folder of the test's own (home ends with '/'); media stays in the program
// directory.
class FolderAppContext : public TestAppContext {
 public:
  FolderAppContext(irr::IrrlichtDevice* device, std::string home, irr::s32 buttonWidth = 100,
                   irr::s32 buttonHeight = 40)
      : TestAppContext(device, buttonWidth, buttonHeight), home(std::move(home)) {}
  std::string getPath(const std::string& relPath) override {
    if (isHomePath(relPath)) return home + relPath;
    return TestAppContext::getPath(relPath);
  }
  // Whether a program path lies in the home folder rather than the program directory.
  static bool isHomePath(const std::string& relPath) {
    for (const char* folder :
         {"data/", "ChartData/", "customElements/", "Images/", "Terrain/", "Logs/"}) {
      if (relPath.rfind(folder, 0) == 0) return true;
    }
    return false;
  }
  std::string home;
};

// The GUI event of that type from that element, as the engine posts it.
irr::SEvent guiEvent(irr::gui::EGUI_EVENT_TYPE type, irr::gui::IGUIElement* caller);

#endif
