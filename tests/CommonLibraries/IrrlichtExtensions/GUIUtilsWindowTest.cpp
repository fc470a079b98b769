/*
 * Opens a real 320 by 200 window, lets showState replace a blue frame, and inspects the captured
 * pixels for centred white text on black.
 */
#include "GUIUtils.h"
#include "IrrCompat.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

using namespace irr;

TEST(ShowState, OneFrameOfWhiteTextCentredOnBlack) {
  IrrlichtDevice* device = openTestWindow(320, 200);
  ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
  video::IVideoDriver* driver = device->getVideoDriver();
  // Something else on the screen first: showState replaces the whole frame.
  compat::beginScene(driver, compat::ECBF_COLOR, video::SColor(255, 0, 0, 255));
  driver->endScene();

  // Has to come before showState, which draws its message only for an active window.
  ASSERT_TRUE(activateWindow(device));
  EXPECT_TRUE(showState(device, L"Copying files..."));
  video::IImage* img = captureFrame(driver, "GUIUtilsWindowTest_showState.png");
  ASSERT_NE(img, nullptr);

  // Black corners, white text in the middle rows and nowhere near the top or bottom.
  EXPECT_EQ(img->getPixel(2, 2).color & 0xFFFFFF, 0u);
  EXPECT_EQ(img->getPixel(317, 197).color & 0xFFFFFF, 0u);
  u32 whiteMiddle = 0, whiteElsewhere = 0;
  // Starts inverted, so the first white pixel found sets both bounds.
  s32 minX = 320, maxX = -1;
  for (u32 y = 0; y < 200; ++y) {
    for (u32 x = 0; x < 320; ++x) {
      // Counts only bright pixels as text, so dim, smoothed glyph edges are ignored.
      if (img->getPixel(x, y).getRed() < 200) continue;
      if (y > 85 && y < 115) {
        ++whiteMiddle;
        minX = core::min_(minX, s32(x));
        maxX = core::max_(maxX, s32(x));
      } else {
        ++whiteElsewhere;
      }
    }
  }
  EXPECT_GT(whiteMiddle, 20u);
  EXPECT_EQ(whiteElsewhere, 0u);
  EXPECT_NEAR((minX + maxX) / 2.0, 160, 4);
  // The captured image is released before the device.
  img->drop();
  device->drop();
}
