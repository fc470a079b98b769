// The program's dialogs of the flight-state sensor: the calibration runs only with an engine, in
// the program's frames until the back key cancels it; the one-time gyro prompt answers the
// user's button.
#include "Context.h"
#include "FlightStateIMUFactory.h"
#include "GuiSearch.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "NoStartDialogs.h"
#include "NullDevice.h"
#include "ProgramFolder.h"
#include "SensorManager.h"
#include "StringUtils.h"
#include "Timing.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <irrlicht.h>

#include <memory>

namespace {

// A started program with its media's GUI definitions, on a null device and the test clock.
class ContextFlightState : public testing::Test {
 protected:
  void SetUp() override {
    device = openNullDevice(1280, 800);
    ASSERT_NE(device, nullptr);
    // The test clock is set first, so that the context is built on it and not on real time.
    setTestClock(100.0);
    // True makes the context register its sensor factories; with false the list indexed next would
    // be empty.
    context = new Context(device, folder.program().c_str(), true);
    factory =
        dynamic_cast<FlightStateIMUFactory*>(context->sensorManager->getSensorFactories()[0].get());
    ASSERT_NE(factory, nullptr);
  }
  void TearDown() override {
    // The context goes before the device it uses. After a failed SetUp it is still null, which
    // delete accepts.
    delete context;
    clearTestClock();
    if (device) device->drop();
  }

  // Members are built before SetUp and destroyed after TearDown, so the folder and the dialog
  // suppression outlast the context.
  ProgramFolder folder{ProgramFolder::Media::GuiCopied, "Vendor = Veltrin\n"};
  NoStartDialogs noStartDialogs;
  irr::IrrlichtDevice* device = nullptr;
  Context* context = nullptr;
  FlightStateIMUFactory* factory = nullptr;
};

TEST_F(ContextFlightState, CalibrationRunsOnlyWithAnEngineAndTheBackKeyCancelsIt) {
  const struct {
    const char* mode;
    bool runs;
  } cases[] = {{"ASK_USER", false}, {"INTERNAL_GNSS_ONLY", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    IniFile ini;
    ini.set("S1", "configMode", c.mode);
    factory->loadSetupFromIni(&ini, "S1");
    std::unique_ptr<ISensor> sensor = factory->Create();
    const size_t windows = device->getGUIEnvironment()->getRootGUIElement()->getChildren().size();
    int frames = 0;
    // Stands in for the sleep between frames: the clock moves by the time asked for, so the
    // calibration loop runs without real waiting and the test can act inside it.
    context->frameSleep = [&](irr::u32 ms) {
      advanceTestClock(ms / 1000.0);
      // A few frames in, the user presses the back key.
      if (++frames == 3) {
        irr::SEvent key{};
        key.EventType = irr::EET_KEY_INPUT_EVENT;
        key.KeyInput.Key = compat::KEY_BROWSER_BACK;
        key.KeyInput.PressedDown = false;
        device->postEventFromUser(key);
      }
    };
    // The call returns after the back key has ended the loop. The result tells whether the
    // calibration ran, not whether it was finished: the cancelled run still gives true.
    EXPECT_EQ(sensor->OnCalibrate(), c.runs);
    EXPECT_EQ(frames >= 3, c.runs);
    EXPECT_FALSE(context->isResizeLocked());
    EXPECT_EQ(device->getGUIEnvironment()->getRootGUIElement()->getChildren().size(), windows);
    // The function holds references to locals of this pass and must not outlive them.
    context->frameSleep = nullptr;
  }
}

TEST_F(ContextFlightState, TheGyroPromptAnswersTheUsersButton) {
  const struct {
    const wchar_t* button;
    bool calibrate;
  } cases[] = {{L"Calibrate now", true}, {L"Cancel", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calibrate);
    irr::gui::IGUIElement* root = device->getGUIEnvironment()->getRootGUIElement();
    const size_t windows = root->getChildren().size();
    int frames = 0;
    context->frameSleep = [&](irr::u32 ms) {
      advanceTestClock(ms / 1000.0);
      if (++frames == 2) {
        irr::gui::IGUIButton* button = shownButton(root, c.button);
        // A failed assertion leaves just this lambda; the prompt's loop then goes on without the
        // click.
        ASSERT_NE(button, nullptr);
        click(device, button);
      }
    };
    // Blocks in the prompt's own frames until the click from frameSleep answers it.
    EXPECT_EQ(factory->getEnvironment().askGyroCalibration(), c.calibrate);
    EXPECT_EQ(root->getChildren().size(), windows);
    context->frameSleep = nullptr;
  }
}

}  // namespace
