// The program's calibration of the flight-state sensor: without an engine nothing opens and no
// lock is held; with one the dialog runs in the program's frames until the back key cancels it.
#include "Context.h"
#include "FlightStateIMUFactory.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "NullDevice.h"
#include "SensorManager.h"
#include "StringUtils.h"
#include "TempFolder.h"
#include "Timing.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <filesystem>
#include <memory>

namespace {

TEST(ContextFlightState, CalibrationRunsOnlyWithAnEngineAndTheBackKeyCancelsIt) {
  TempFolder folder;
  const std::string home = folder.path() + "/";
  std::filesystem::create_directories(home + "media");
  std::filesystem::copy(VELTRIN_BIN_DIR "/media/GUI", home + "media/GUI",
                        std::filesystem::copy_options::recursive);
  writeFile(home + "data/3.1_data_created", "");
  irr::IrrlichtDevice* device = openNullDevice(1280, 800);
  ASSERT_NE(device, nullptr);
  setTestClock(100.0);
  Context* context = new Context(device, (home + "veltrin").c_str(), true);
  auto* factory =
      dynamic_cast<FlightStateIMUFactory*>(context->sensorManager->getSensorFactories()[0].get());
  ASSERT_NE(factory, nullptr);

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
    EXPECT_EQ(sensor->OnCalibrate(), c.runs);
    EXPECT_EQ(frames >= 3, c.runs);
    EXPECT_FALSE(context->isResizeLocked());
    EXPECT_EQ(device->getGUIEnvironment()->getRootGUIElement()->getChildren().size(), windows);
    context->frameSleep = nullptr;
  }
  delete context;
  clearTestClock();
  device->drop();
}

}  // namespace
