// The profile chooser and the sensor set-up dialog as the program shows them (the context's
// skin, the program's icons and ".gui" files) in a real OpenGL window, landscape and portrait;
// written as SensorSetup_*.png.
#include "Context.h"
#include "dialogs/ProfileChooser.h"
#include "dialogs/SensorSetupDialog.h"

#include "../sensors/SensorManagerTestSupport.h"
#include "AggregateGUIElement.h"
#include "ConfigOverrides.h"
#include "input/EventReceiver.h"
#include "FittedGUIText.h"
#include "TestAppContext.h"
#include "ProgramFolder.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>

using namespace irr;

namespace {

// The background colour; the checks treat whatever differs from it as something drawn.
const video::SColor GREY(255, 128, 128, 128);

// Runs a set-up window's loop: the frame after `frames` frames is captured as `png`, then the
// script's next steps run one per frame, and the device stops when it ran out.
struct Capture {
  // Changes its own copy of the services and returns it. Both callbacks hold `this`, so the
  // Capture must stay in place and outlive the window's loop.
  SensorSetupServices wrap(SensorSetupServices s, IrrlichtDevice* device, const std::string& png) {
    s.yieldAndUpdate = [this, device] {
      ++frame;
      // Steps start with frame 4, so the picture of frame 3 shows the window before any step
      // touched it. With one step, frame 4 runs it and frame 5 stops the device, so a test needs
      // no closing click.
      if (frame > 3 && !steps.empty()) {
        auto step = std::move(steps.front());
        steps.pop_front();
        step();
      } else if (frame > 3) {
        device->closeDevice();
      }
      return 0;
    };
    s.renderInput = [this, device, png] {
      // The check on `image` keeps a second call within frame 3 from taking another picture and
      // losing the first.
      if (frame != 3 || image) return;
      image = captureFrame(device->getVideoDriver(), png.c_str());
    };
    return s;
  }
  int frame = 0;
  // Stays null if the loop ended before frame 3. The test that reads it has to drop it.
  video::IImage* image = nullptr;
  std::deque<std::function<void()>> steps;
};

struct Size {
  u32 w, h;
};
const Size SIZES[] = {{1280, 800}, {480, 800}};

// For example "SensorSetup_chooser_1280x800.png". The name also labels failures through
// SCOPED_TRACE.
std::string pngName(const char* what, const Size& size) {
  return std::string("SensorSetup_") + what + "_" + std::to_string(size.w) + "x" + std::to_string(size.h) + ".png";
}

// Pixels of the area that are further than the tolerance of 6 from the background, thus a measure
// of how much is drawn there.
int notGrey(video::IImage* image, const core::recti& area) {
  return countPixels(image, area, [](video::SColor p) { return !colourNear(p, GREY, 6); });
}

TEST(SensorSetupWindow, TheChooserShowsEveryProfileAsATileWithItsWholeName) {
  const Size sizes[] = {{1280, 800}, {800, 480}, {480, 800}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(pngName("chooser", size));
    IrrlichtDevice* device = openTestWindow(size.w, size.h);
    ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
    {
      ProgramFolder program;
      Context context(device, (program.dir / "veltrin").c_str(), false);
      SensorManager& sensors = *context.sensorManager;
      SensorKindServices kinds = context.sensorKindServices();
      for (auto& profile : createConfigProfiles(&sensors, std::make_shared<ConfigProfileServices>(kinds.profiles))) {
        sensors.addSensorConfigOverride(std::move(profile));
      }
      // Declared before the chooser and therefore destroyed after it, as the chooser's services
      // call into it.
      Capture capture;
      ProfileChooser chooser(sensors, capture.wrap(context.sensorSetupServices(false), device,
                                                   pngName("chooser", size)));
      std::vector<core::recti> tiles;
      std::vector<core::recti> names;
      std::vector<FittedText> fitted;
      // Positions and texts are copied while the loop runs, because the chooser's window is gone
      // once run() returns. getTile gives null past the last profile, which ends the loop.
      capture.steps.push_back([&] {
        for (size_t i = 0; chooser.getTile(i); ++i) {
          tiles.push_back(chooser.getTile(i)->getAbsolutePosition());
          names.push_back(chooser.getNameText(i)->getAbsolutePosition());
          fitted.push_back(chooser.getNameText(i)->getFitted());
        }
      });
      IniFile ini = iniOf("SensorCount = 2\n");
      chooser.run(&ini);
      ASSERT_NE(capture.image, nullptr);
      const s32 W = s32(size.w), H = s32(size.h);
      EXPECT_TRUE(colourNear(capture.image->getPixel(2, 2), GREY, 6)) << rgbText(capture.image->getPixel(2, 2));
      ASSERT_EQ(tiles.size(), 13u);
      // The first tile's icon draws in its upper part; the last row lies below the screen.
      const core::recti first = tiles[0];
      // The upper half of the tile, from its top left corner to the height of its centre, needs
      // drawn pixels worth at least a twentieth of the whole tile's area.
      EXPECT_GT(notGrey(capture.image, core::recti(first.UpperLeftCorner, core::vector2di(first.LowerRightCorner.X,
                                                                                            first.getCenter().Y))),
                first.getArea() / 20);
      EXPECT_LE(first.LowerRightCorner.X, W);
      EXPECT_GT(tiles[12].UpperLeftCorner.Y, tiles[0].UpperLeftCorner.Y);
      // Both buttons of the bottom band.
      const core::recti band(0, H - H / 10, W, H);
      EXPECT_GT(notGrey(capture.image, band), band.getArea() / 10);
      // Every name shows whole: all its words, in a text no larger than its box. The first
      // row's names are on the screen: ink inside the box, none on its top and bottom rows.
      ASSERT_EQ(names.size(), 13u);
      for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        const core::recti& box = names[i];
        EXPECT_LE(fitted[i].extent.Width, u32(box.getWidth()));
        EXPECT_LE(fitted[i].extent.Height, u32(box.getHeight()));
        // Fitting may break a name into lines. Turning the breaks back into blanks makes the text
        // comparable with the profile's name, so a lost or shortened word fails the test.
        auto words = [](std::wstring t) {
          std::replace(t.begin(), t.end(), L'\n', L' ');
          return t;
        };
        EXPECT_EQ(words(fitted[i].text.c_str()), words(sensors.getSensorConfigOverrides()[i]->getName()));
        if (tiles[i].UpperLeftCorner.Y != tiles[0].UpperLeftCorner.Y) continue;
        EXPECT_GT(notGrey(capture.image, box), 20);
        // Strips one pixel high at the box's upper and lower edge. Ink there would mean that
        // letters touch the edge and may be cut off.
        const core::recti top(box.UpperLeftCorner, core::vector2di(box.LowerRightCorner.X, box.UpperLeftCorner.Y + 1));
        const core::recti bottom(core::vector2di(box.UpperLeftCorner.X, box.LowerRightCorner.Y - 1), box.LowerRightCorner);
        EXPECT_EQ(notGrey(capture.image, top), 0);
        EXPECT_EQ(notGrey(capture.image, bottom), 0);
      }
      capture.image->drop();
    }
    // run() after closeDevice() lets the device process the closing before its last reference is
    // dropped.
    device->closeDevice();
    device->run();
    device->drop();
  }
}

TEST(SensorSetupWindow, TheDialogsElementsLieOnTheScreenInBothOrientations) {
  const char* const ids[] = {"tsens", "lsens", "badd", "tacsens", "lacsens", "bremove", "bedit",
                             "bsetall", "tsensdata", "lsensdata", "tdefsens", "cdefsens", "beuse",
                             "teactSens", "beedit", "beadvanced", "bok", "bcancel", "bhelp"};
  for (const Size& size : SIZES) {
    SCOPED_TRACE(pngName("dialog", size));
    IrrlichtDevice* device = openTestWindow(size.w, size.h);
    ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
    {
      ProgramFolder program;
      Context context(device, (program.dir / "veltrin").c_str(), false);
      SensorManager& sensors = *context.sensorManager;
      registerRecordFactories(sensors);
      for (const char* name : {"Official SensorFusion", "LogFile", "UDP (forwarded data)",
                               "GDL90 compatible device", "Position Simulation"}) {
        // Each kind serves all types, so the choice of a kind never limits which types the dialog
        // can assign.
        std::vector<ISensorData::Type> all;
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) all.push_back(ISensorData::Type(t));
        sensors.addSensorFactory(std::make_unique<FakeSensorFactory>(name, all, nullptr));
      }
      Capture capture;
      SensorSetupDialog dialog(sensors, capture.wrap(context.sensorSetupServices(false), device,
                                                     pngName("dialog", size)));
      const s32 W = s32(size.w), H = s32(size.h);
      // The advanced view of the same set-up, drawn too.
      video::IImage* advanced = nullptr;
      // The click is posted in one frame and checked in the next, which gives the dialog's loop
      // time to switch to the advanced view.
      capture.steps.push_back([&] {
        context.eventReceiver->OnEvent(guiEvent(gui::EGET_BUTTON_CLICKED, dialog.getElement("beadvanced")));
      });
      capture.steps.push_back([&] {
        for (const char* id : ids) {
          gui::IGUIElement* e = dialog.getElement(id);
          ASSERT_NE(e, nullptr) << id;
          const core::recti r = e->getAbsolutePosition();
          EXPECT_TRUE(r.getWidth() > 0 && r.getHeight() > 0) << id;
          EXPECT_TRUE(core::recti(0, 0, W, H).isRectCollided(r) && r.LowerRightCorner.X <= W &&
                      r.LowerRightCorner.Y <= H)
              << id;
        }
        EXPECT_TRUE(dialog.getElement("lacsens")->isVisible());
        video::IVideoDriver* driver = device->getVideoDriver();
        // The step runs outside the loop's own drawing, so it draws a scene itself. The capture
        // comes before endScene, which presents the frame; the back buffer's content is not
        // reliable after that.
        driver->beginScene(true, true, GREY);
        device->getGUIEnvironment()->drawAll();
        advanced = captureFrame(driver, pngName("dialog_advanced", size).c_str());
        driver->endScene();
      });
      // Index 3 counts from zero and matches the fourth name added above. The doubled backslashes
      // put one backslash before each blank of the name in the settings text.
      IniFile ini = iniOf("SensorCount = 2\nD0 = 1\n[S1]\nFactoryIndex = 3\nFactoryName = GDL90\\ compatible\\ device\n");
      dialog.selectSensorSettings(&ini);
      ASSERT_NE(capture.image, nullptr);
      ASSERT_NE(advanced, nullptr);
      EXPECT_TRUE(colourNear(capture.image->getPixel(u32(W - 3), u32(H / 2)), GREY, 6));
      // The configured sensors' list shows in the advanced view only.
      const core::recti lacsens = dialog.getElement("lacsens")->getAbsolutePosition();
      EXPECT_GT(notGrey(advanced, lacsens), lacsens.getArea() / 2);
      capture.image->drop();
      advanced->drop();
    }
    device->closeDevice();
    device->run();
    device->drop();
  }
}

}  // namespace
