// The status screens of the gyro rate calibration in a real window: the countdown and the
// measurement, white text centred on black, as the flight-state sensor's environment draws
// them.

#include "FlightStateIMU.h"
#include "InternalSensorFusion.h"
#include "startup/MissingFileScreen.h"
#include "SyntheticRawSource.h"
#include "TempFolder.h"
#include "Timing.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using V = irr::core::vector3d<double>;

// One calibration run draws both screens through env.showState; the callback measures the first
// frame of each kind, and the expectations after the run read those figures from the two maps.
TEST(FusionCalibrationScreensWindowTest, CountdownAndMeasurement) {
  irr::IrrlichtDevice* device = openTestWindow(640, 480);
  if (!device) GTEST_SKIP() << "no X display with OpenGL";
  ASSERT_TRUE(activateWindow(device));
  // The same 1000 s is given to the raw source as its start, so the flight begins at the clock's
  // present time.
  setTestClock(1000.0);
  synthetic::Flight flight(0, 0, {{synthetic::Phase::STANDSTILL, 60}});
  // The factory is static and its lambda refers to the local flight, so it must be cleared before
  // this test returns.
  InternalSensorFusion::setRawSourceFactory(
      [&](ThreadInfo*, int) { return new SyntheticRawSource(flight, 1000.0); });
  TempFolder folder;

  // What each screen showed: the first frame of each kind is captured.
  std::map<std::string, int> whitePixels, centreOffset;
  FlightStateEnvironment env;
  env.deviceStep = [&] { return device->run(); };
  env.showState = [&](const std::wstring& text) {
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    const std::string kind = text.find(L"starting in") != std::wstring::npos ? "countdown"
                             : text.find(L"in progress") != std::wstring::npos ? "measurement"
                                                                              : "other";
    // A kind is entered only after a successful capture, so a failed one is tried again at the
    // next call.
    if (!whitePixels.count(kind)) {
      // drawFatalFrame ends the frame; draw it again to read it back before its end.
      irr::video::IImage* image = nullptr;
      driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
      drawCenteredText(driver, device->getGUIEnvironment()->getSkin()->getFont(), text);
      image = captureFrame(driver, ("fusion_calibration_" + kind + ".png").c_str());
      driver->endScene();
      if (image) {
        int count = 0;
        const irr::core::recti box = pixelBox(image, irr::core::recti(0, 0, 640, 480),
                                              [](irr::video::SColor c) {
                                                return colourNear(c, irr::video::SColor(0xffffffff), 60);
                                              },
                                              &count);
        whitePixels[kind] = count;
        // Horizontal plus vertical distance in pixels between the middle of the white text and the
        // window's centre (320, 240).
        centreOffset[kind] = std::abs(box.getCenter().X - 320) + std::abs(box.getCenter().Y - 240);
        image->drop();
      }
    }
    drawFatalFrame(device, text);
    // The test clock stands still by itself; each measurement screen moves it on by a quarter of a
    // second, so the measurement sees time pass.
    if (kind == "measurement") advanceTestClock(0.25);
  };
  {
    // The inner block destroys the fusion before the factory, the clock and the device that its
    // callbacks use are taken away.
    InternalSensorFusion fusion(fusionEnvironment(env), {}, folder.path() + "/cal.ini",
                                InternalSensorFusion::Settings{}, true, false, false);
    // A tick of 1 ms keeps the countdown from holding up the test in real time.
    fusion.setCountdownTickMs(1);
    std::string message;
    int duration = 0;
    bool warning = false;
    fusion.Update(message, duration, warning);
    ASSERT_TRUE(fusion.isStarted());
    fusion.OnCalibrationEvent(ISensorFusion::GYRO_RATE_CALIBRATION, nullptr, 0);
    EXPECT_TRUE(fusion.manualGyroCalibrationDone());
  }
  for (const char* kind : {"countdown", "measurement"}) {
    // A kind that was never captured reads as 0 here, because operator[] creates the entry, and so
    // fails the check.
    EXPECT_GT(whitePixels[kind], 50) << kind;
    EXPECT_LT(centreOffset[kind], 20) << kind << " text is centred";
  }
  InternalSensorFusion::setRawSourceFactory(nullptr);
  clearTestClock();
  device->drop();
}

}  // namespace
