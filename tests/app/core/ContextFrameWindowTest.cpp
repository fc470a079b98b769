#include "Context.h"
#include "Skin.h"
#include "TempFolder.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <unistd.h>

#include <string>

using namespace irr;

// The main loop's frame as the program draws it (Context::drawFrame), in a real OpenGL window
// under Xvfb, written as ContextFrame_*.png beside the tests.

namespace {

// The middle and the corners of a frame without any element show the background only.
void expectBackground(video::IImage* frame, video::SColor expected) {
  const core::dimension2du size = frame->getDimension();
  for (const core::position2di& p :
       {core::position2di(size.Width / 2, size.Height / 2), core::position2di(2, 2),
        core::position2di(size.Width - 3, size.Height - 3)}) {
    const video::SColor c = frame->getPixel(u32(p.X), u32(p.Y));
    EXPECT_TRUE(colourNear(c, expected, 2))
        << "at " << p.X << "," << p.Y << ": " << rgbText(c) << ", not " << rgbText(expected);
  }
}

}  // namespace

TEST(ContextFrameWindowTest, FramesAreClearedWithTheBackgroundOfTheSkinsMode) {
  IrrlichtDevice* device = openTestWindow(640, 400);
  ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
  {
    // A program directory that has started before and knows its storage locations.
    TempFolder program;
    ASSERT_EQ(::symlink((std::string(VELTRIN_BIN_DIR) + "/media").c_str(),
                        (program / "media").c_str()),
              0);
    writeFile(program / "data/3.1_data_created", "");
    const std::string base = program.path() + "/";
    writeFile(program / "data/data.ini", "Backgrounds = " + base + "\nData = " + base +
                                             "\nLogs = " + base + "\nTerrain = " + base + "\n");
    Context context(device, (program / "veltrin").c_str(), false);
    video::IVideoDriver* driver = device->getVideoDriver();
    ASSERT_NE(context.skin, nullptr);

    // The skin starts dark; switching it to light changes the very next frame.
    const struct {
      Skin::Mode mode;
      const char* png;
    } modes[] = {{Skin::DARK, "ContextFrame_dark.png"}, {Skin::LIGHT, "ContextFrame_light.png"}};
    for (const auto& m : modes) {
      SCOPED_TRACE(m.png);
      context.skin->setMode(m.mode);
      context.drawFrame();
      video::IImage* frame = captureFrame(driver, m.png);
      driver->endScene();
      ASSERT_NE(frame, nullptr);
      expectBackground(frame, Skin::bgColor[m.mode]);
      frame->drop();
    }
    EXPECT_NE(Skin::bgColor[Skin::DARK], Skin::bgColor[Skin::LIGHT]);
  }
  device->closeDevice();
  device->run();
  device->drop();
}
