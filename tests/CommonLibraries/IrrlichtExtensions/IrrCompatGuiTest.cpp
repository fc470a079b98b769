/*
 * Checks the compatibility helpers for visibility, touch events, image memory and scene calls on a
 * null driver, so that no window is needed. The fixture creates a silent 640 by 480 device for
 * each test. Touches travel inside ordinary user events: makeTouch packs one, isTouch recognises
 * it and getTouch unpacks it. The desktop size check stands alone because it needs no device.
 */
#include "IrrCompat.h"
#include "ScreenCapture.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstring>

namespace {

class IrrCompatTest : public testing::Test {
 protected:
  void SetUp() override {
    device = irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2d<irr::u32>(640, 480));
    ASSERT_NE(device, nullptr);
    device->getLogger()->setLogLevel(irr::ELL_NONE);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there is no device to drop.
    if (device) device->drop();
  }
  irr::IrrlichtDevice* device = nullptr;
};

}  // namespace

TEST_F(IrrCompatTest, TrulyVisibleNeedsEveryAncestorVisible) {
  irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
  irr::gui::IGUIWindow* window = gui->addWindow(irr::core::rect<irr::s32>(0, 0, 200, 200));
  irr::gui::IGUIButton* button = gui->addButton(irr::core::rect<irr::s32>(5, 25, 50, 50), window);
  EXPECT_TRUE(compat::isTrulyVisible(button));
  window->setVisible(false);
  // isVisible reports only the button's own flag, which hiding the window does not change.
  EXPECT_TRUE(button->isVisible());
  EXPECT_FALSE(compat::isTrulyVisible(button));
  window->setVisible(true);
  gui->getRootGUIElement()->setVisible(false);
  EXPECT_FALSE(compat::isTrulyVisible(button));
  EXPECT_FALSE(compat::isTrulyVisible(nullptr));
}

TEST_F(IrrCompatTest, TouchCarrierRoundTrips) {
  struct Case {
    compat::ETOUCH_INPUT_EVENT kind;
    size_t id;
    irr::s32 x, y;
  };
  // The second case holds the limits of an unsigned 16-bit id and of signed 16-bit coordinates, so
  // a lost bit or sign would show.
  const Case cases[] = {{compat::ETIE_PRESSED_DOWN, 0, 0, 0},
                        {compat::ETIE_LEFT_UP, 65535, 32767, -32768},
                        {compat::ETIE_MOVED, 17, -1, 1279}};
  for (const Case& c : cases) {
    const irr::SEvent e = compat::makeTouch(c.kind, c.id, c.x, c.y);
    EXPECT_EQ(e.EventType, irr::EET_USER_EVENT);
    ASSERT_TRUE(compat::isTouch(e));
    const compat::STouch t = compat::getTouch(e);
    EXPECT_EQ(t.Event, c.kind);
    EXPECT_EQ(t.ID, c.id);
    EXPECT_EQ(t.X, c.x);
    EXPECT_EQ(t.Y, c.y);
  }
  // Other user events and other event kinds are not touches.
  irr::SEvent other;
  // Clears the whole event so that the fields not set below have known values.
  std::memset(&other, 0, sizeof(other));
  other.EventType = irr::EET_USER_EVENT;
  other.UserEvent.UserData1 = 12345;
  EXPECT_FALSE(compat::isTouch(other));
  EXPECT_FALSE(compat::isApplicationEvent(other));
  // A valid touch in which only the event type is changed, proving that the type is checked as
  // well as the payload.
  irr::SEvent joystick = compat::makeTouch(compat::ETIE_MOVED, 1, 2, 3);
  joystick.EventType = irr::EET_JOYSTICK_INPUT_EVENT;
  EXPECT_FALSE(compat::isTouch(joystick));
}

TEST_F(IrrCompatTest, ImageDataIsThePixelMemory) {
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  irr::video::IImage* img =
      driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(4, 2));
  ASSERT_NE(img, nullptr);
  img->setPixel(1, 1, irr::video::SColor(0xff112233));
  const irr::u32* data = static_cast<const irr::u32*>(compat::imageData(img));
  // Row 1 of a 4-pixel-wide image starts at index 4, so pixel (1, 1) is element 5. This relies on
  // rows following each other without padding.
  EXPECT_EQ(data[1 * 4 + 1], 0xff112233u);
  img->drop();
}

TEST_F(IrrCompatTest, SceneCallsAndCaptureOnTheNullDriver) {
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  EXPECT_TRUE(compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                                 irr::video::SColor(0xff000000), 1.f, 0));
  // No frame buffer to read.
  EXPECT_EQ(captureBackBuffer(driver), nullptr);
  EXPECT_TRUE(driver->endScene());
  irr::video::SMaterial mat;
  compat::depthOff(mat);
  EXPECT_FALSE(mat.isTransparent());
  EXPECT_FALSE(mat.ZWriteEnable);
  EXPECT_EQ(mat.ZBuffer, irr::video::ECFN_NEVER);
}

TEST(IrrCompat, DesktopSizeIsNeverEmpty) {
  const irr::core::dimension2d<irr::u32> size = compat::desktopSize();
  EXPECT_GT(size.Width, 0u);
  EXPECT_GT(size.Height, 0u);
}
