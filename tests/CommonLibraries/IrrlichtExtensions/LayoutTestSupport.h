#ifndef LAYOUTTESTSUPPORT_H_INCLUDED
#define LAYOUTTESTSUPPORT_H_INCLUDED

// A null device of 1280 x 800 with a fake clock, a receiver that records the GUI events
// reaching the application and turns posted touches into mouse input, and a plain
// aggregatable element that counts its clicks and long taps.

#include "Drawer2D.h"
#include "IAggregatableGUIElement.h"
#include "IExtendableSkin.h"
#include "IrrCompat.h"
#include "UserInput.h"
#include "Timing.h"
#include "TouchMouseTranslator.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <vector>

namespace layouttest {

using irr::core::rect;
using irr::s32;

struct AppReceiver : irr::IEventReceiver {
  irr::gui::IGUIEnvironment* env = nullptr;
  TouchMouseTranslator touch;
  std::vector<irr::SEvent::SGUIEvent> gui;

  bool OnEvent(const irr::SEvent& e) override {
    if (touch.postToGUI(env, e)) return true;
    if (e.EventType == irr::EET_GUI_EVENT) gui.push_back(e.GUIEvent);
    return false;
  }
  int count(irr::gui::EGUI_EVENT_TYPE type, const irr::gui::IGUIElement* caller = nullptr) const {
    int n = 0;
    for (const auto& g : gui) {
      if (g.EventType == type && (!caller || g.Caller == caller)) ++n;
    }
    return n;
  }
  // The last event of the type (a default one when there is none).
  irr::SEvent::SGUIEvent last(irr::gui::EGUI_EVENT_TYPE type) const {
    for (auto it = gui.rbegin(); it != gui.rend(); ++it) {
      if (it->EventType == type) return *it;
    }
    return irr::SEvent::SGUIEvent{nullptr, nullptr, irr::gui::EGET_COUNT};
  }
};

// Counts what happens to it; the order of activation changes and clicks is kept.
class Item : public IAggregatableGUIElement {
 public:
  Item(irr::gui::IGUIEnvironment* env, irr::f32 space, bool activatable = true,
       irr::gui::IGUIElement* parent = nullptr, const rect<s32>& r = rect<s32>(0, 0, 0, 0),
       irr::s32 id = 0)
      : IAggregatableGUIElement(env, space, 1.f, space, 1.f, false, activatable, id, nullptr, parent, r) {
    setOnClickCallback([this](IAggregatableGUIElement*) {
      ++clicks;
      log.push_back('c');
    });
    setLongTapCallback([this](IAggregatableGUIElement*) { ++longTaps; }, 1000.0);
  }
  void setActive(bool a, bool emit) override {
    if (a != isActive() && emit) log.push_back(a ? 'A' : 'D');
    IAggregatableGUIElement::setActive(a, emit);
  }
  int clicks = 0;
  int longTaps = 0;
  std::vector<char> log;
};

class LayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    setTestClock(100.0);
    device = irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2d<irr::u32>(1280, 800));
    ASSERT_NE(device, nullptr);
    device->getLogger()->setLogLevel(irr::ELL_NONE);
    env = device->getGUIEnvironment();
    app.env = env;
    device->setEventReceiver(&app);
  }
  void TearDown() override {
    if (device) {
      device->setEventReceiver(nullptr);
      device->drop();
    }
    clearTestClock();
  }

  void mouse(irr::EMOUSE_INPUT_EVENT kind, s32 x, s32 y, float wheel = 0.f) {
    device->postEventFromUser(mouseEvent(kind, x, y, kind != irr::EMIE_LMOUSE_LEFT_UP, wheel));
  }
  void press(s32 x, s32 y) { mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, x, y); }
  void move(s32 x, s32 y) { mouse(irr::EMIE_MOUSE_MOVED, x, y); }
  void release(s32 x, s32 y) { mouse(irr::EMIE_LMOUSE_LEFT_UP, x, y); }
  void tap(s32 x, s32 y) {
    press(x, y);
    release(x, y);
  }
  void wheel(s32 x, s32 y, float w) { mouse(irr::EMIE_MOUSE_WHEEL, x, y, w); }
  void touch(compat::ETOUCH_INPUT_EVENT kind, s32 x, s32 y, std::size_t id = 0) {
    device->postEventFromUser(compat::makeTouch(kind, id, x, y));
  }
  void frame() {
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
    env->drawAll();
    driver->endScene();
  }

  irr::IrrlichtDevice* device = nullptr;
  irr::gui::IGUIEnvironment* env = nullptr;
  AppReceiver app;
};

// Records the rectangles and sunken panes the extensions draw through the skin.
class RecordingSkin : public IExtendableSkin {
 public:
  struct Fill {
    irr::video::SColor color;
    rect<s32> r;
    bool clipped;
  };
  using IExtendableSkin::IExtendableSkin;
  void draw2DRectangle(irr::gui::IGUIElement* element, const irr::video::SColor& color,
                       const rect<s32>& pos, const rect<s32>* clip) override {
    fills.push_back({color, pos, clip != nullptr});
    IExtendableSkin::draw2DRectangle(element, color, pos, clip);
  }
  void draw3DSunkenPane(irr::gui::IGUIElement* element, irr::video::SColor bgcolor, bool flat,
                        bool fillBackGround, const rect<s32>& r, const rect<s32>* clip) override {
    sunken.push_back({bgcolor, r, clip != nullptr});
    IExtendableSkin::draw3DSunkenPane(element, bgcolor, flat, fillBackGround, r, clip);
  }
  std::vector<Fill> fills;
  std::vector<Fill> sunken;
};

// The layout test device with an extendable skin installed over the engine's classic skin.
class SkinnedLayoutTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    Drawer2D::initStaticVars();
    drawer = new Drawer2D(device);
    plain = env->createSkin(irr::gui::EGST_WINDOWS_CLASSIC);
    skin = makeSkin(plain, drawer);
    env->setSkin(skin);
    skin->drop();  // the environment holds it
  }
  void TearDown() override {
    if (env && plain) {
      env->setSkin(plain);  // releases the extendable skin
      plain->drop();
    }
    delete drawer;
    LayoutTest::TearDown();
  }
  // A fixture that records more gives its own skin here.
  virtual RecordingSkin* makeSkin(irr::gui::IGUISkin* parent, Drawer2D* d) {
    return new RecordingSkin(parent, d);
  }
  Drawer2D* drawer = nullptr;
  irr::gui::IGUISkin* plain = nullptr;
  RecordingSkin* skin = nullptr;
};

}  // namespace layouttest

#endif
