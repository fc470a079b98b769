// The panel manager on a real OpenGL window: shared render targets, the stand-in panel boxes
// with separators and the banner, the manual window and the overlays of the details view. Each
// frame is kept as a PNG.
#include "IDetailsPanel.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "PanelKindStandIn.h"
#include "PanelManager.h"
#include "TestMenu.h"
#include "Timing.h"
#include "engine/TestAppContext.h"
#include "engine/UserInput.h"
#include "engine/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using irr::video::SColor;

namespace {

const SColor FRAME(255, 200, 200, 200);

// A details page that draws nothing and runs until the test says it was left.
class BlankDetails : public IDetailsPanel {
 public:
  void setChartElement(bool backPressedState, IChartElement*, int) override {
    backPressed = backPressedState;
  }
  bool getBackPressedState() override { return backPressed; }
  void leave() override { backPressed = true; }
  void OnPageChange() override {}
  void render(irr::core::rect<int>) override {}
  bool processEvent(irr::SEvent) override { return true; }
  std::string getName() override { return "Details"; }
  bool backPressed = true;
};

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
    env.makeDetailsPanel = [this]() -> IDetailsPanel* { return details = new BlankDetails; };
    env.yieldAndUpdate = [this] { return beforeFrame ? beforeFrame() : 0; };
    // Drawn last in a modal frame, before it is shown.
    env.renderInputSystem = [this] {
      if (overFrame) overFrame();
    };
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
  // The manager's own details page (owned by it).
  BlankDetails* details = nullptr;
  // A modal loop's frame: before it is drawn (0 goes on), and over the drawn frame.
  std::function<int()> beforeFrame;
  std::function<void()> overFrame;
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

TEST_F(PanelManagerWindowTest, TheDetailsViewShowsBothOverlaysAboveTheLowerRightCornerUntilItEnds) {
  // A plate tint that nothing else on the screen has.
  const SColor tint(255, 200, 40, 40);
  device->getGUIEnvironment()->getSkin()->setColor(irr::gui::EGDC_3D_HIGH_LIGHT, tint);
  IniFile ini;
  ini.setFromString("PanelCount=1\n[P0]\nFactoryIndex=0\nViewPortTX=1\nViewPortTY=1\n");
  manager->loadPanelSettingsFromIni(&ini, nullptr, false, false);
  ASSERT_NE(details, nullptr);
  const auto plate = [&](irr::video::IImage* img, const irr::core::recti& area) {
    return countPixels(img, area, [&](SColor c) { return colourNear(c, tint, 12); });
  };
  // 800 x 480 with buttons 40 high: squares of a sixth of the width whose lower edge stands
  // 55 above the screen's; a tap moves both into the corner, 70 (1.75 buttons) square.
  const irr::core::recti attitude(662, 292, 795, 425), compass(529, 292, 662, 425);
  const irr::core::recti attitudeCorner(730, 410, 800, 480), compassCorner(660, 410, 730, 480);
  // Around the side-by-side places (above, left, below) and the corner places (above, left).
  const irr::core::recti aboveSideBySide(0, 0, 800, 290), leftOfSideBySide(0, 0, 527, 480),
      belowSideBySide(0, 427, 800, 480);
  const irr::core::recti aboveCorner(0, 0, 800, 405), leftOfCorner(0, 0, 655, 480);

  // Frame 1 as shown; then a tap on the compass, then one on the moved attitude indicator (a
  // frame's events are taken before it is drawn), then the page is left.
  int frames = 0;
  std::vector<irr::core::recti> attitudeAt, compassAt;
  std::vector<irr::video::IImage*> shots;
  const auto tap = [&](const irr::core::recti& r) {
    const irr::core::vector2di c = r.getCenter();
    context->receiver.events.push_back(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, c.X, c.Y, true));
    context->receiver.events.push_back(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, c.X, c.Y, false));
  };
  beforeFrame = [&] {
    ++frames;
    if (frames == 1) tap(compass);
    if (frames == 2) tap(attitudeCorner);
    if (frames == 3) details->backPressed = true;
    return 0;
  };
  overFrame = [&] {
    attitudeAt.push_back(manager->getAttitudeOverlayRect());
    compassAt.push_back(manager->getCompassOverlayRect());
    const std::string png = "PanelManagerDetailsOverlays" + std::to_string(frames) + ".png";
    shots.push_back(captureFrame(driver, png.c_str()));
  };
  manager->showDetails(0);
  beforeFrame = nullptr;
  overFrame = nullptr;
  ASSERT_EQ(shots.size(), 3u);
  for (irr::video::IImage* img : shots) ASSERT_NE(img, nullptr);

  // Side by side, the attitude indicator on the right.
  EXPECT_EQ(attitudeAt[0], attitude);
  EXPECT_EQ(compassAt[0], compass);
  EXPECT_GT(plate(shots[0], attitude), 500);
  EXPECT_GT(plate(shots[0], compass), 500);
  for (const irr::core::recti& r : {aboveSideBySide, leftOfSideBySide, belowSideBySide})
    EXPECT_EQ(plate(shots[0], r), 0);
  // The tap on the compass moved both into the corner.
  EXPECT_EQ(attitudeAt[1], attitudeCorner);
  EXPECT_EQ(compassAt[1], compassCorner);
  EXPECT_GT(plate(shots[1], attitudeCorner), 300);
  EXPECT_GT(plate(shots[1], compassCorner), 300);
  EXPECT_EQ(plate(shots[1], aboveCorner), 0);
  EXPECT_EQ(plate(shots[1], leftOfCorner), 0);
  // The tap on the attitude indicator brought both back.
  EXPECT_EQ(attitudeAt[2], attitude);
  EXPECT_EQ(compassAt[2], compass);
  EXPECT_GT(plate(shots[2], attitude), 500);
  for (irr::video::IImage* img : shots) img->drop();

  // Once the page is left both are off, and the instrument screen shows neither.
  EXPECT_FALSE(manager->isAttitudeIndicatorOverlayOn());
  EXPECT_FALSE(manager->isCompassOverlayOn());
  irr::video::IImage* img = frame("PanelManagerAfterDetails.png");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(plate(img, irr::core::recti(0, 0, 800, 480)), 0);
  img->drop();
}
