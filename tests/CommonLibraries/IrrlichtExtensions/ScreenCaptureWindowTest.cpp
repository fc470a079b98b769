#include "IrrCompat.h"
#include "ScreenCapture.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdlib>

namespace {

bool near(irr::video::SColor a, irr::video::SColor b, irr::u32 tol = 2) {
  return irr::u32(std::abs(int(a.getRed()) - int(b.getRed()))) <= tol &&
         irr::u32(std::abs(int(a.getGreen()) - int(b.getGreen()))) <= tol &&
         irr::u32(std::abs(int(a.getBlue()) - int(b.getBlue()))) <= tol;
}

class ScreenCaptureTest : public testing::Test {
 protected:
  void SetUp() override {
    irr::SIrrlichtCreationParameters p;
    p.DriverType = compat::EDT_OGLES2;  // opens OpenGL on this engine
    p.WindowSize = irr::core::dimension2d<irr::u32>(320, 240);
    p.Bits = 32;
    p.ZBufferBits = 24;
    p.LoggingLevel = irr::ELL_NONE;
    device = compat::openDevice(p, "");
    ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
    driver = device->getVideoDriver();
  }
  void TearDown() override {
    if (device) device->drop();
  }

  void drawFrame() {
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                       irr::video::SColor(0xff40465b), 1.f, 0);
    driver->draw2DRectangle(irr::video::SColor(0xffff0000),
                            irr::core::rect<irr::s32>(0, 0, 100, 50));
    driver->draw2DRectangle(irr::video::SColor(0xff00ff00),
                            irr::core::rect<irr::s32>(220, 190, 320, 240));
  }

  void expectFrame(irr::video::IImage* img) {
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getDimension(), irr::core::dimension2d<irr::u32>(320, 240));
    // Top-left red, bottom-right green, background between: rows are not upside down.
    EXPECT_TRUE(near(img->getPixel(10, 10), irr::video::SColor(0xffff0000)));
    EXPECT_TRUE(near(img->getPixel(310, 230), irr::video::SColor(0xff00ff00)));
    EXPECT_TRUE(near(img->getPixel(160, 120), irr::video::SColor(0xff40465b)));
  }

  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
};

}  // namespace

TEST_F(ScreenCaptureTest, OpenGLES2RequestOpensOpenGL) {
  EXPECT_EQ(driver->getDriverType(), irr::video::EDT_OPENGL);
}

TEST_F(ScreenCaptureTest, BackBufferHoldsTheFrameBeforeAndAfterEndScene) {
  drawFrame();
  irr::video::IImage* before = captureBackBuffer(driver);
  expectFrame(before);
  driver->endScene();
  device->run();
  // The event pass after a frame (where the screenshot key arrives) still sees it.
  irr::video::IImage* after = captureBackBuffer(driver);
  expectFrame(after);
  if (before) {
    driver->writeImageToFile(before, "ScreenCaptureWindowTest.png");
    before->drop();
  }
  if (after) after->drop();
}

TEST(DesktopSize, XvfbScreenWhenTheEngineReportsNone) {
  // The test display is a 1280x800 Xvfb screen without XF86VidMode.
  const irr::core::dimension2d<irr::u32> size = compat::desktopSize();
  EXPECT_EQ(size, irr::core::dimension2d<irr::u32>(1280, 800));
}
