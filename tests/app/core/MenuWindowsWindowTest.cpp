/*
 * Renders four menu windows through a real Irrlicht device and checks the captured pixels, once
 * per screen shape. Each pass opens its own device, fills a temporary folder with the settings and
 * media the program context reads, and builds the windows from a shared host. The windows are then
 * shown, drawn, captured and hidden one after another, because the pixel check expects grey to the
 * left of the window under test. Everything that uses the device is destroyed before the device is
 * closed.
 */
#include "MenuTesting.h"

#include "Context.h"
#include "IRadioManager.h"
#include "SensorManager.h"
#include "TempFolder.h"
#include "WindowTestSupport.h"
#include "menu/AltimeterWindow.h"
#include "menu/ForwarderWindow.h"
#include "menu/PlaybackWindow.h"
#include "menu/RadiosWindow.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <unistd.h>

#include <memory>
#include <string>

using namespace irr;

// The radios, altimeter setting, playback and forwarder windows of the main menu as the
// program draws them with its skin, one at a time, in landscape (1280 x 800) and portrait
// (800 x 1280); written as MenuWindow_*.png and MenuWindow_portrait_*.png.

namespace {

// Serves both as the clear colour and as the mark of an untouched pixel.
const video::SColor GREY(0xFF808080);

// Two receivers listening to ADS-B and UAT.
struct TwoRadios : IRadioManager {
  uint32_t getRadioCount() override { return 2; }
  uint64_t getReceiverCapabilities(uint32_t) override { return 0; }
  // Requests are dropped, so the radios window finds the same ADS-B and UAT state in both passes.
  void setUsedReceiverCapability(uint32_t, ReceiverCapability, uint64_t) override {}
  ReceiverCapability getUsedCapability(uint32_t radio) override { return radio ? UAT_978 : ADSB_1090; }
  uint64_t getUsedFrequency(uint32_t radio) override { return radio ? 978000000 : 1090000000; }
  uint32_t getReceiverDataTypeCount(uint32_t) override { return 0; }
  ISensorData* getReceiverData(uint32_t, uint32_t) override { return nullptr; }
  void Update() override {}
};

// One frame of the GUI on grey: the window's inside stands out, the screen left of it is grey.
void checkFrame(IrrlichtDevice* device, const core::recti& window, const char* png) {
  SCOPED_TRACE(png);
  video::IImage* frame = captureGUIFrame(device, GREY, png);
  ASSERT_NE(frame, nullptr);
  auto grey = [](video::SColor p) { return colourNear(p, GREY, 8); };
  // Two pixels next to the border are left out, and a window starting at the screen's left edge
  // has no strip to check.
  if (window.UpperLeftCorner.X > 2) {
    const core::recti left(0, 0, window.UpperLeftCorner.X - 2, s32(frame->getDimension().Height));
    EXPECT_EQ(countPixels(frame, left, grey), left.getArea()) << "outside the window";
  }
  // Shrinks the area by 8 pixels on each side, so the border does not count towards the window's
  // content.
  core::recti inside = window;
  inside.UpperLeftCorner += core::vector2di(8, 8);
  inside.LowerRightCorner -= core::vector2di(8, 8);
  EXPECT_GT(countPixels(frame, inside, [&](video::SColor p) { return !grey(p); }), inside.getArea() / 2)
      << "the window";
  frame->drop();
}

}  // namespace

TEST(MenuWindowsWindowTest, EachWindowOnItsOwn) {
  const struct Screen {
    int width;
    int height;
    const char* prefix;
  } screens[] = {{1280, 800, "MenuWindow_"}, {800, 1280, "MenuWindow_portrait_"}};
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.prefix);
    IrrlichtDevice* device = openTestWindow(u32(screen.width), u32(screen.height));
    ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
    {
      // Declared first in this block, so the folder outlives the context, the host and the
      // windows, which are destroyed in reverse order.
      TempFolder dir;
      ASSERT_EQ(::symlink((std::string(VELTRIN_BIN_DIR) + "/media").c_str(), (dir / "media").c_str()), 0);
      writeFile(dir / "data/3.1_data_created", "");
      const std::string base = dir.path() + "/";
      // Points all four directories into the temporary folder; this has to be written before the
      // context is constructed.
      writeFile(dir / "data/data.ini", "Backgrounds = " + base + "\nData = " + base + "\nLogs = " + base +
                                           "\nTerrain = " + base + "\n");
      Context context(device, (dir / "veltrin").c_str(), false);
      TwoRadios radios;
      // Set before the windows are made, so the radios window can find receivers.
      context.getSensorManager()->setActiveRadioManager(&radios);
      TestMenuHost host(&context, screen.width, screen.height);
      struct Shot {
        std::unique_ptr<MenuWindow> window;
        std::string png;
      } shots[] = {{makeRadiosWindow(host), "radios.png"},
                   {makeAltimeterWindow(host), "altimeter.png"},
                   {makePlaybackWindow(host), "playback.png"},
                   {makeForwarderWindow(host), "forwarder.png"}};
      const core::recti screenRect(0, 0, screen.width, screen.height);
      for (Shot& shot : shots) {
        shot.png = screen.prefix + shot.png;
        ASSERT_NE(shot.window, nullptr) << shot.png;
        shot.window->toggle();
        ASSERT_TRUE(shot.window->getWindow()->isVisible()) << shot.png;
        shot.window->render();
        // Read after render, so the checks use the rectangle as it was drawn.
        const core::recti drawn = shot.window->getWindow()->getAbsolutePosition();
        EXPECT_TRUE(screenRect.isPointInside(drawn.UpperLeftCorner) &&
                    drawn.LowerRightCorner.X <= screen.width && drawn.LowerRightCorner.Y <= screen.height)
            << shot.png << ": the window lies on the screen";
        checkFrame(device, drawn, shot.png.c_str());
        // A window left visible would show up in the next window's capture.
        shot.window->getWindow()->setVisible(false);
      }
      // The radios object is declared after the context and so destroyed before it; the sensor
      // manager must not keep a pointer to it.
      context.getSensorManager()->setActiveRadioManager(nullptr);
    }
    // Irrlicht needs one more run() after closeDevice() to process the quit message before the
    // drop; the next pass opens a new device.
    device->closeDevice();
    device->run();
    device->drop();
  }
}
