/*
 * Opens a window, builds the drawer and then the skin that uses it, and hands the skin to the GUI,
 * so that a test can add elements and draw frames. Closing goes backwards: GUI elements, skin, the
 * test's own objects, drawer, device. A failed opening leaves device null, and then only the test
 * clock is cleared.
 */
#include "SkinnedWindowTest.h"

#include "Drawer2D.h"
#include "IrrCompat.h"
#include "Skin.h"
#include "Timing.h"
#include "WindowTestSupport.h"

#include <string>

SkinnedWindowTest::SkinnedWindowTest() = default;
SkinnedWindowTest::~SkinnedWindowTest() = default;

void SkinnedWindowTest::SetUp() {
  device = openTestWindow(windowSize.Width, windowSize.Height);
  ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
  driver = device->getVideoDriver();
  env = device->getGUIEnvironment();
  Drawer2D::initStaticVars();
  drawer = std::make_unique<Drawer2D>(device);
  skin = new Skin(env->createSkin(irr::gui::EGST_WINDOWS_CLASSIC), device, drawer.get(),
                  [](const std::string& name) { return std::string(VELTRIN_BIN_DIR) + "/" + name; },
                  Skin::DARK);
  env->setSkin(skin);
  skin->setGUITransparency(255);
}

void SkinnedWindowTest::TearDown() {
  if (device) {
    env->clear();
    irr::gui::IGUISkin* plain = env->createSkin(irr::gui::EGST_WINDOWS_CLASSIC);
    env->setSkin(plain);
    plain->drop();
    // setSkin released the environment's reference; this drops the one from new while drawer and
    // device still exist.
    skin->drop();
    beforeClose();
    drawer.reset();
    device->drop();
  }
  clearTestClock();
}

irr::video::IImage* SkinnedWindowTest::drawFrame(const char* png) {
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, skin->getBackgroundColor(),
                     1.f, 0);
  env->drawAll();
  // Read back before endScene presents the frame, since OpenGL leaves the back buffer undefined
  // after a swap.
  irr::video::IImage* img = captureFrame(driver, png);
  driver->endScene();
  return img;
}
