#include "GUI.h"
#include "MoveDataWindow.h"
#include "TempFolder.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <filesystem>

using namespace irr;

// The move-data window in a real OpenGL window under Xvfb, in landscape and portrait, with the
// engine's own skin; written as MoveData_landscape.png and MoveData_portrait.png.

namespace {

const video::SColor GREY(0xFF808080);

// Pixels that are neither the background nor the window's face: text, frames, buttons.
int drawnIn(video::IImage* frame, gui::IGUIElement* element) {
  const core::recti r = element->getAbsolutePosition();
  const video::SColor face = frame->getPixel(u32(r.UpperLeftCorner.X + 1), u32(r.UpperLeftCorner.Y + 1));
  return countPixels(frame, r, [face](video::SColor p) { return !colourNear(p, face, 24); });
}

void drawAndCheck(u32 width, u32 height, const char* png) {
  SCOPED_TRACE(png);
  IrrlichtDevice* device = openTestWindow(width, height);
  if (!device) GTEST_SKIP() << "no OpenGL window (no X display?)";
  TempFolder program;
  std::filesystem::create_directories(program / "media/GUI");
  std::filesystem::copy_file(VELTRIN_SOURCE_DIR "/media/GUI/moveUpdates.gui", program / "media/GUI/moveUpdates.gui");
  {
    MoveDataWindow::Environment env;
    env.device = device;
    env.getPath = [&program](const std::string& rel) { return program / rel; };
    env.storageLocations = [&program] {
      return std::vector<StorageLocation>{{"SD card", "/media/sd", 30000000000ull, 64000000000ull},
                                          {"Program", program.path(), 2000000000ull, 8000000000ull}};
    };
    MoveDataWindow window(env);
    window.show();
    ASSERT_TRUE(window.isVisible());
    video::IImage* frame = captureGUIFrame(device, GREY, png);
    ASSERT_NE(frame, nullptr);
    // The window covers the screen; every widget stays inside it and shows something.
    EXPECT_EQ(window.getWindow()->getAbsolutePosition(), core::recti(0, 0, s32(width), s32(height)));
    for (const char* id : {"TerrainC", "ImageC", "ChartC", "LocationText", "FreeText", "cLocList", "newFreeText",
                           "Move", "Close"}) {
      gui::IGUIElement* element = window.getGUI()->getElement(id);
      ASSERT_NE(element, nullptr) << id;
      const core::recti r = element->getAbsolutePosition();
      EXPECT_TRUE(r.UpperLeftCorner.X >= 0 && r.UpperLeftCorner.Y >= 0 && r.LowerRightCorner.X <= s32(width) &&
                  r.LowerRightCorner.Y <= s32(height))
          << id;
      EXPECT_GT(drawnIn(frame, element), 20) << id;
    }
    frame->drop();
  }
  device->closeDevice();
  device->run();
  device->drop();
}

}  // namespace

TEST(MoveDataWindowWindowTest, LandscapeAndPortrait) {
  drawAndCheck(1280, 800, "MoveData_landscape.png");
  drawAndCheck(480, 800, "MoveData_portrait.png");
}
