// The panel manager on a real OpenGL window: shared render targets, the stand-in panel boxes
// with separators and the banner, and the manual window. Each frame is kept as a PNG.
#include "IniFile.h"
#include "IrrCompat.h"
#include "PanelKindStandIn.h"
#include "PanelManager.h"
#include "TestMenu.h"
#include "Timing.h"
#include "engine/TestAppContext.h"
#include "engine/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using irr::video::SColor;

namespace {

const SColor FRAME(255, 200, 200, 200);

class PanelManagerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(800, 480);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    driver = device->getVideoDriver();
    context = std::make_unique<TestAppContext>(device, 100, 40);
    PanelManager::Environment env;
    env.context = context.get();
    env.makeMenu = TestMenu::maker(device, 40);
    manager = std::make_unique<PanelManager>(env);
    manager->addPanelFactory(new PanelKindStandInFactory(context.get(), "2D-Map"));
  }
  void TearDown() override {
    manager.reset();
    context.reset();
    if (device) device->drop();
    clearTestClock();
  }
  // One frame as the program draws it, read back as png.
  irr::video::IImage* frame(const char* png) {
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f,
                       0);
    manager->Render();
    for (const irr::core::rect<int>& r : manager->getPanelRects())
      manager->drawPanelSeperator(r, SColor(255, 0, 0, 255));
    device->getGUIEnvironment()->drawAll();
    manager->RenderAfterGUI();
    irr::video::IImage* img = captureFrame(driver, png);
    driver->endScene();
    return img;
  }

  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  std::unique_ptr<TestAppContext> context;
  std::unique_ptr<PanelManager> manager;
};

}  // namespace

TEST_F(PanelManagerWindowTest, RenderTargetsAreSharedAcrossOwnersAndKeysOnly) {
  int a = 0, b = 0;
  const irr::u32 before = driver->getTextureCount();
  irr::video::ITexture* first = manager->requestRTT(&a, 0, 256);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getSize(), irr::core::dimension2du(256, 256));
  irr::video::ITexture* second = manager->requestRTT(&a, 0, 256);
  EXPECT_NE(second, first) << "one owner never shares with itself";
  EXPECT_EQ(manager->requestRTT(&b, 1, 256), first) << "another owner on another page shares";
  irr::video::ITexture* other = manager->requestRTT(&b, 2, 512);
  EXPECT_NE(other, first) << "another size is never reused";
  EXPECT_EQ(manager->getRTTCount(), 3u);

  manager->removeRequest(first, &a, 7);
  manager->removeRequest(first, &b, 0);
  EXPECT_EQ(manager->getRTTCount(), 3u) << "a wrong key or owner removes nothing";
  manager->removeRequest(first, &a, 0);
  manager->removeRequest(first, &b, 1);
  EXPECT_EQ(manager->getRTTCount(), 2u) << "the last holder frees it";
  EXPECT_EQ(driver->getTextureCount(), before + 2);
  irr::video::ITexture* fresh = manager->requestRTT(&b, 1, 256);
  EXPECT_EQ(fresh, second) << "the free one of the same size is shared";
  irr::video::ITexture* newest = manager->requestRTT(&b, 1, 256);
  EXPECT_EQ(manager->getRTTCount(), 3u);
  EXPECT_EQ(std::string(newest->getName().getPath().c_str()),
            std::string(other->getName().getPath().c_str()))
      << "names count from the pool size and may repeat";
  int c = 0;
  irr::video::ITexture* own = manager->requestOwnRTT(&c, 128);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(manager->requestRTT(&a, 5, 128), own) << "a kept drawing is never shared";
  EXPECT_EQ(manager->getRTTCount(), 5u);
  manager->removeRequest(own, &c, PanelManager::OWN_RTT_KEY);
  EXPECT_EQ(manager->getRTTCount(), 4u);
  EXPECT_EQ(manager->getMeshHWMapped("no/such/mesh.obj"), nullptr);
}

TEST_F(PanelManagerWindowTest, BoxesSeparatorsAndTheBanner) {
  setTestClock(100.0);
  IniFile ini;
  ini.setFromString("PanelCount=2\n[P0]\nFactoryIndex=0\nViewPortTX=0.5\nViewPortTY=1\n"
                    "[P1]\nFactoryIndex=0\nViewPortSX=0.5\nViewPortTX=1\nViewPortTY=1\n");
  manager->loadPanelSettingsFromIni(&ini, nullptr, false, false);
  int owner = 0;
  manager->setMessage(&owner, std::wstring(L"Link lost"), PanelManager::MC_RED, -1);
  irr::video::IImage* img = frame("PanelManagerBoxesAndBanner.png");
  ASSERT_NE(img, nullptr);
  // The boxes' frames; the separators of the edges the boxes share lie at 400; the left box
  // gets none at the screen border.
  EXPECT_TRUE(colourNear(img->getPixel(1, 200), FRAME, 8)) << rgbText(img->getPixel(1, 200));
  EXPECT_TRUE(colourNear(img->getPixel(401, 200), FRAME, 8)) << rgbText(img->getPixel(401, 200));
  EXPECT_TRUE(colourNear(img->getPixel(400, 200), SColor(255, 0, 0, 255), 8))
      << rgbText(img->getPixel(400, 200));
  EXPECT_FALSE(colourNear(img->getPixel(0, 200), SColor(255, 0, 0, 255), 8));
  // The banner: red over the boxes, above the bottom bar.
  const irr::core::rect<int> banner = manager->getBannerRect();
  EXPECT_EQ(banner.LowerRightCorner.Y, 440) << "on the bottom bar's upper edge";
  const irr::core::vector2d<int> c(banner.UpperLeftCorner.X + 3, banner.getCenter().Y);
  const SColor inside = img->getPixel(irr::u32(c.X), irr::u32(c.Y));
  EXPECT_GT(inside.getRed(), 150u) << rgbText(inside);
  EXPECT_LT(inside.getGreen(), 80u) << rgbText(inside);
  img->drop();

  // After the message is gone the banner fades out within a second.
  manager->removeMessage(&owner);
  advanceTestClock(1.1);
  img = frame("PanelManagerBannerGone.png");
  ASSERT_NE(img, nullptr);
  const SColor after = img->getPixel(irr::u32(c.X), irr::u32(c.Y));
  EXPECT_LT(after.getRed(), 100u) << rgbText(after);
  img->drop();
}

TEST_F(PanelManagerWindowTest, TheManualCoversThePanelsUntilItsOkCloses) {
  IniFile ini;
  ini.setFromString("PanelCount=1\n[P0]\nFactoryIndex=0\nViewPortTX=1\nViewPortTY=1\n");
  manager->loadPanelSettingsFromIni(&ini, nullptr, false, false);
  manager->setManualVisible();
  ASSERT_TRUE(manager->isManualVisible());
  irr::video::IImage* img = frame("PanelManagerManual.png");
  ASSERT_NE(img, nullptr);
  const irr::core::recti all(0, 0, 800, 480);
  EXPECT_EQ(countPixels(img, all, [](SColor p) { return colourNear(p, FRAME, 2); }) > 2000, false)
      << "no panel box is drawn under the manual";
  img->drop();

  // The window cannot be dragged; its Ok hides it.
  manager->getManualWindow()->setRelativePosition(irr::core::rect<int>(50, 50, 300, 300));
  irr::SEvent click{};
  click.EventType = irr::EET_GUI_EVENT;
  click.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
  click.GUIEvent.Caller = manager->getManualOkButton();
  manager->processEvent(click);
  EXPECT_FALSE(manager->isManualVisible());
  img = frame("PanelManagerAfterManual.png");
  ASSERT_NE(img, nullptr);
  EXPECT_TRUE(colourNear(img->getPixel(1, 200), FRAME, 8)) << rgbText(img->getPixel(1, 200));
  img->drop();
}
