// The settings editor the sensor kinds open through the context: its modal loop writes the
// section on Ok, leaves it alone on Cancel, and a size change ends it unsaved.
#include "Context.h"
#include "input/EventReceiver.h"
#include "gdl90/GDL90SensorFactory.h"
#include "IniFile.h"
#include "NullDevice.h"
#include "TempFolder.h"
#include "Timing.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <functional>
#include <memory>

using namespace irr;

namespace {

// The visible button of that caption, searching the newest elements first.
gui::IGUIButton* findButton(gui::IGUIElement* e, const wchar_t* text) {
  if (e->getType() == gui::EGUIET_BUTTON && std::wstring(e->getText()) == text && e->isVisible())
    return static_cast<gui::IGUIButton*>(e);
  // The newest window first: the editor's.
  const auto& children = e->getChildren();
  for (auto it = children.getLast(); it != children.end(); --it)
    if (gui::IGUIButton* b = findButton(*it, text)) return b;
  return nullptr;
}

class SensorSettingsEditor : public testing::Test {
 protected:
  void SetUp() override {
    device = openNullDevice(1280, 800);
    ASSERT_NE(device, nullptr);
    setTestClock(100.0);
    context = std::make_unique<Context>(device, (folder.path() + "/veltrin").c_str(), false);
    // Each frame's pause runs the test's step instead of sleeping.
    context->frameSleep = [this](u32 ms) {
      advanceTestClock(ms / 1000.0);
      if (++frames == 3 && onThirdFrame) onThirdFrame();
      if (frames > 200) device->closeDevice();  // never endless
    };
  }
  void TearDown() override {
    context.reset();
    clearTestClock();
    if (device) device->drop();
  }
  // The button's click as the GUI reports it, queued like every event.
  void press(gui::IGUIButton* button) {
    SEvent e{};
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
    e.GUIEvent.Caller = button;
    context->eventReceiver->OnEvent(e);
  }
  bool run(IniFile& ini) {
    GDL90SensorFactory factory(nullptr,
                               SensorGUIHooks{context->sensorKindServices().settingsDialog, {}});
    return factory.setup(&ini, "S1");
  }

  TempFolder folder;
  IrrlichtDevice* device = nullptr;
  std::unique_ptr<Context> context;
  int frames = 0;
  std::function<void()> onThirdFrame;
};

}  // namespace

TEST_F(SensorSettingsEditor, OkWritesTheKindsDefaults) {
  IniFile ini;
  ini.set("S1", "FactoryIndex", "6");
  onThirdFrame = [&] {
    gui::IGUIButton* ok = findButton(device->getGUIEnvironment()->getRootGUIElement(), L"Ok");
    ASSERT_NE(ok, nullptr);
    press(ok);
  };
  EXPECT_TRUE(run(ini)) << "frames " << frames;
  EXPECT_EQ(ini.get("S1", "port"), "4000");
  EXPECT_EQ(ini.get("S1", "flavor"), "Generic");
  EXPECT_EQ(ini.get("S1", "baudRate"), "230400");
  EXPECT_EQ(ini.get("S1", "deviceNode"), "/dev/ttyUSB0");
  EXPECT_EQ(ini.get("S1", "FactoryIndex"), "6");
}

TEST_F(SensorSettingsEditor, CancelAndASizeChangeWriteNothing) {
  for (bool resize : {false, true}) {
    IniFile ini;
    frames = 0;
    onThirdFrame = [&] {
      if (resize) {
        device->getVideoDriver()->OnResize(core::dimension2d<u32>(1024, 600));
        return;
      }
      gui::IGUIButton* cancel = findButton(device->getGUIEnvironment()->getRootGUIElement(), L"Cancel");
      ASSERT_NE(cancel, nullptr);
      press(cancel);
    };
    EXPECT_FALSE(run(ini)) << resize;
    EXPECT_EQ(ini.get("S1", "port"), "") << resize;
    EXPECT_TRUE(device->run());
  }
}
