/*
 * Opens a real window, draws known colours at known places and checks that the captured back
 * buffer shows them; a separate test compares the reported desktop size with what Xlib says. The
 * fixture opens a device for each test, drawFrame() leaves the scene open, and expectFrame()
 * checks an image without taking ownership. So the test itself has to end the scene and drop the
 * images.
 */
#include "IrrCompat.h"
#include "ScreenCapture.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>
#include <X11/Xlib.h>

namespace {

bool near(irr::video::SColor a, irr::video::SColor b) { return colourNear(a, b, 2); }

class ScreenCaptureTest : public testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(320, 240, compat::EDT_OGLES2);  // opens OpenGL on this engine
    ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
    driver = device->getVideoDriver();
  }
  void TearDown() override {
    // TearDown() runs even when the assertion in SetUp() failed, and then there is no device to
    // drop.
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
    // A failed assertion here leaves just this helper, so the calling test goes on and has to
    // check for null before it uses the image.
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
  // The test display is an Xvfb screen without XF86VidMode, of whatever size it was given.
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "needs an X display";
  const int screen = DefaultScreen(display);
  // The expected size is read over a separate X connection at run time, so the test is not tied to
  // one screen size.
  const irr::core::dimension2d<irr::u32> screenSize(irr::u32(DisplayWidth(display, screen)),
                                                    irr::u32(DisplayHeight(display, screen)));
  XCloseDisplay(display);
  EXPECT_EQ(compat::desktopSize(), screenSize);
}
