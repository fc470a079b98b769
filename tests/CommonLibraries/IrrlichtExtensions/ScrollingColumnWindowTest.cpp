/*
 * Shows a scrolling column and scroll bars in a real window and checks single pixels of the
 * captured frames. The fixture installs an extendable skin over a plain one, and the tests
 * register extensions under the ids their elements use. Posted touches pass through the event
 * receiver to the touch translator, which is given the GUI environment to post to. A test clock
 * stands in for real time, so the speed of a drag depends on the test's own steps. The image from
 * frame() belongs to its caller.
 */
#include "AggregateGUIElement.h"
#include "AggregateSkinExtension.h"
#include "Drawer2D.h"
#include "IExtendableSkin.h"
#include "IrrCompat.h"
#include "ScreenCapture.h"
#include "ScrollBar.h"
#include "ScrollBarImageSkinExtension.h"
#include "Timing.h"
#include "TouchMouseTranslator.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

// A scrolling column of rows with a scroll bar in a real window, dragged by posted touches.
// Writes scrolling_column_before.png and scrolling_column_after.png beside the test.

using irr::core::rect;
using irr::s32;
using irr::video::SColor;

namespace {

// These colours differ from each other by more than 30 in at least one channel, far beyond the
// tolerance of 3, so one pixel tells which part was drawn there.
const SColor background(255, 64, 70, 91);
const SColor rowA(255, 200, 60, 60);
const SColor rowB(255, 60, 90, 200);
const SColor handle(255, 230, 230, 230);
const SColor track(255, 30, 30, 30);

bool near(SColor a, SColor b) { return colourNear(a, b, 3); }

struct TouchReceiver : irr::IEventReceiver {
  irr::gui::IGUIEnvironment* env = nullptr;
  TouchMouseTranslator touch;
  bool OnEvent(const irr::SEvent& e) override { return touch.postToGUI(env, e); }
};

class ScrollingColumnTest : public testing::Test {
 protected:
  void SetUp() override {
    // The clock is fixed before anything is created, so whatever reads it starts at 50.0 and not
    // at real time.
    setTestClock(50.0);
    device = openTestWindow(1280, 800);
    ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
    driver = device->getVideoDriver();
    env = device->getGUIEnvironment();
    receiver.env = env;
    device->setEventReceiver(&receiver);
    Drawer2D::initStaticVars();
    drawer = new Drawer2D(device);
    plain = env->createSkin(irr::gui::EGST_WINDOWS_CLASSIC);
    skin = new IExtendableSkin(plain, drawer);
    env->setSkin(skin);
    // The environment took its own reference in setSkin(), so the skin lives on, and the pointer
    // stays usable, until another skin is set.
    skin->drop();
  }
  void TearDown() override {
    if (device) {
      // The order matters: the receiver is a member of the fixture and must not be called once
      // that is gone, setting the plain skin releases the extendable one while its drawer still
      // exists, and the drawer goes before the device it was made from.
      device->setEventReceiver(nullptr);
      env->setSkin(plain);
      plain->drop();
      delete drawer;
      device->drop();
    }
    clearTestClock();
  }

  // Draws one frame and returns it as the back buffer held it (the caller drops it).
  irr::video::IImage* frame() {
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, background);
    env->drawAll();
    // Read before endScene(), which swaps the buffers and may leave the content of the back buffer
    // undefined.
    irr::video::IImage* img = captureBackBuffer(driver);
    driver->endScene();
    return img;
  }
  void save(irr::video::IImage* img, const char* name) {
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(driver->writeImageToFile(img, name)) << name;
  }
  void touch(compat::ETOUCH_INPUT_EVENT kind, s32 x, s32 y) {
    device->postEventFromUser(compat::makeTouch(kind, 0, x, y));
  }
  // A white texture: the nine-patches then show their tint exactly.
  irr::video::ITexture* white() {
    irr::video::IImage* img = driver->createImage(irr::video::ECF_A8R8G8B8, {16, 16});
    img->fill(SColor(255, 255, 255, 255));
    irr::video::ITexture* tex = driver->addTexture("white", img);
    img->drop();
    return tex;
  }

  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  irr::gui::IGUIEnvironment* env = nullptr;
  TouchReceiver receiver;
  Drawer2D* drawer = nullptr;
  irr::gui::IGUISkin* plain = nullptr;
  IExtendableSkin* skin = nullptr;
};

}  // namespace

TEST_F(ScrollingColumnTest, DraggedByTouchTheRowsAndTheHandleMove) {
  skin->registerExtension(new AggregateSkinExtension(skin, false, false, nullptr, &rowA), 2);
  skin->registerExtension(new AggregateSkinExtension(skin, false, false, nullptr, &rowB), 3);
  skin->registerExtension(new ScrollBarSkinExtension(skin, {handle, track}, 0.1f, 0.3f), 1);

  // 12 rows of a fifth of the visible length each, in a column 500 pixels high.
  AggregateGUIElement* column = new AggregateGUIElement(env, 1.f, 1.f, 1.f, 1.f, false, false, true, {},
                                                        {}, false, -1, nullptr, nullptr,
                                                        rect<s32>(100, 100, 600, 600));
  // Each row is 0.2 x 500 = 100 pixels high, so the content is 1200 high; even rows use extension
  // 2 and odd ones extension 3. The rows get empty rectangles because the column lays them out.
  for (int i = 0; i < 12; ++i) {
    AggregateGUIElement* row = new AggregateGUIElement(env, 0.2f, 1.f, 0.2f, 1.f, false, true, false, {},
                                                       {}, false, i % 2 ? 3 : 2, nullptr, nullptr,
                                                       rect<s32>(0, 0, 0, 0));
    column->addSubElement(row);
  }
  ScrollBar* bar = new ScrollBar(env, 1.f, false, 1, nullptr, nullptr, rect<s32>(610, 100, 630, 600));
  column->linkToScrollBar(bar);

  irr::video::IImage* before = frame();
  save(before, "scrolling_column_before.png");
  // 1200 - 500 = 700, and the largest scroll position is one less.
  ASSERT_EQ(column->getMaxScrollPosition(), 699);
  EXPECT_TRUE(near(before->getPixel(300, 120), rowA));
  EXPECT_TRUE(near(before->getPixel(300, 250), rowB));
  // A tenth of sqrt(1280 x 800) gives a handle of 101 pixels, below three tenths of the track, so
  // at position 0 it covers 100 to 201.
  EXPECT_TRUE(near(before->getPixel(620, 110), handle));
  EXPECT_TRUE(near(before->getPixel(620, 250), track));
  EXPECT_TRUE(near(before->getPixel(700, 300), background));
  before->drop();

  // Up by 150 pixels, slowly enough that the release does not coast.
  touch(compat::ETIE_PRESSED_DOWN, 300, 400);
  for (int y = 390; y >= 250; y -= 10) {
    touch(compat::ETIE_MOVED, 300, y);
    advanceTestClock(0.05);
    frame()->drop();
  }
  // Half a second without movement lets the speed of the drag die away before the finger lifts;
  // the frame after the release would show any coasting.
  advanceTestClock(0.5);
  frame()->drop();
  touch(compat::ETIE_LEFT_UP, 300, 250);
  advanceTestClock(0.05);
  irr::video::IImage* after = frame();
  save(after, "scrolling_column_after.png");
  EXPECT_EQ(column->getScrollPixels(), -150);
  EXPECT_EQ(column->getScrollState(), 0);
  // 150 / 699 of the 399 pixels of scroll space is about 86, which puts the top of the handle at
  // 186.
  EXPECT_NEAR(bar->getPos(), 150.0 / 699.0, 1e-6);
  EXPECT_TRUE(near(after->getPixel(300, 120), rowB));   // content 170: the second row
  EXPECT_TRUE(near(after->getPixel(300, 230), rowA));   // content 280: the third row
  EXPECT_TRUE(near(after->getPixel(300, 270), rowB));   // content 320: the fourth row
  EXPECT_TRUE(near(after->getPixel(300, 95), background));  // clipped at the column's top
  EXPECT_TRUE(near(after->getPixel(620, 110), track));
  EXPECT_TRUE(near(after->getPixel(620, 250), handle));  // handle from 186 to 287
  after->drop();
}

TEST_F(ScrollingColumnTest, ImageScrollBarHandleSticksOutOfItsTrack) {
  irr::video::ITexture* tex = white();
  skin->registerExtension(new ScrollBarImageSkinExtension(skin, {handle, track}, 0.1f, 0.3f, drawer,
                                                          0.25f, 2.f, 0.5f, tex, tex),
                          10);
  skin->registerExtension(new ScrollBarImageSkinExtension(skin, {handle, track}, 0.1f, 0.3f, drawer,
                                                          0.25f, 2.f, 0.5f, nullptr, tex),
                          11);
  ScrollBar* wide = new ScrollBar(env, 1.f, false, 10, nullptr, nullptr, rect<s32>(700, 100, 710, 600));
  ScrollBar* plainBar = new ScrollBar(env, 1.f, false, 11, nullptr, nullptr, rect<s32>(800, 100, 810, 600));
  wide->setPos(1.f, false);
  plainBar->setPos(1.f, false);
  irr::video::IImage* img = frame();
  save(img, "scrolling_column_image_bars.png");
  ASSERT_EQ(wide->getHandleRect(), rect<s32>(700, 499, 710, 600));
  // The handle, 10 wide, is drawn 20 wide about its middle and not clipped to the bar.
  EXPECT_TRUE(near(img->getPixel(697, 550), handle));
  // The drawn handle spans 695 to 715, so 697 and 712 lie on it though outside the bar's 700 to
  // 710, and 717 lies beyond it.
  EXPECT_TRUE(near(img->getPixel(712, 550), handle));
  EXPECT_TRUE(near(img->getPixel(717, 550), background));
  EXPECT_TRUE(near(img->getPixel(705, 300), track));
  EXPECT_TRUE(near(img->getPixel(697, 300), background));
  // Without a handle image: the two colour rectangles, the handle inside the bar.
  EXPECT_TRUE(near(img->getPixel(805, 550), handle));
  EXPECT_TRUE(near(img->getPixel(805, 300), track));
  EXPECT_TRUE(near(img->getPixel(797, 550), background));
  img->drop();
}
