/*
 * Checks the corner size a button texture picks for a given screen and rectangle, and, on the null
 * driver, that a texture without its image can still be drawn.
 */
#include "ButtonTexture.h"
#include "Drawer2D.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

using namespace irr;

TEST(ButtonTexture, CornerIsTheSmallerOfScreenShareAndRectangleShare) {
  struct Case {
    u32 sw, sh;
    core::recti rect;
    f32 uv, screen;
    s32 corner;
  } cases[] = {
      // Screen 480 * 0.164 = 78.72 -> 79, rectangle 60 * 0.164 = 9.84 -> 10.
      {800, 480, core::recti(0, 0, 200, 60), 0.164f, 0.164f, 10},
      {800, 480, core::recti(0, 0, 1000, 1000), 0.164f, 0.164f, 79},
      // Screen 480 * 0.01 = 4.8 -> 5.
      {800, 480, core::recti(10, 10, 410, 310), 0.33f, 0.01f, 5},
      {1920, 1080, core::recti(0, 0, 400, 300), 0.4f, 0.1f, 108},
      {800, 480, core::recti(0, 0, 0, 50), 0.4f, 0.1f, 0},
  };
  // Each share is taken of the shorter side. In the fourth case the screen's 1080 * 0.1 = 108 is
  // below the rectangle's 300 * 0.4 = 120; in the last a width of 0 gives a corner of 0.
  for (const Case& c : cases) {
    EXPECT_EQ(ButtonTexture::cornerSize(core::dimension2du(c.sw, c.sh), c.rect, c.uv, c.screen),
              c.corner);
  }
}

TEST(ButtonTexture, MissingImageDrawsNothing) {
  IrrlichtDevice* device = createDevice(video::EDT_NULL, core::dimension2du(800, 480));
  {
    // The inner braces destroy the drawer and both textures before the device they were built on
    // is dropped.
    Drawer2D drawer(device);
    ButtonTexture t(device->getVideoDriver(), &drawer,
                    std::string(VELTRIN_BIN_DIR) + "/media/no-such-image.png", 0.3f, 0.05f);
    EXPECT_EQ(t.getTexture(), nullptr);
    device->getVideoDriver()->beginScene(true, true, video::SColor(0));
    t.drawButton(core::recti(0, 0, 100, 50), nullptr, nullptr, false);
    device->getVideoDriver()->endScene();
    ButtonTexture real(device->getVideoDriver(), &drawer,
                       std::string(VELTRIN_BIN_DIR) + "/media/button_normal_bright.png", 0.164f,
                       0.164f);
    EXPECT_NE(real.getTexture(), nullptr);
  }
  device->drop();
}
