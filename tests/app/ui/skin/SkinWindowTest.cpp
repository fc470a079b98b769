/*
 * Draws frames with the program's skin and checks single pixels and pixel counts in them: windows
 * and buttons in both modes, a message box, and the outline pane and tick under clipping. The
 * first two tests set the mode, empty the GUI, build the widgets, capture a frame and sample it;
 * the last draws through the skin directly onto black. Widget positions are relative to their
 * window, so the fixed sample points depend on the layout in drawScreen and must move with it. The
 * test that receives a captured image has to drop it.
 */
#include "ButtonTexture.h"
#include "CMBox.h"
#include "Drawer2D.h"
#include "IrrCompat.h"
#include "RectangularAggregation.h"
#include "Skin.h"
#include "SkinnedWindowTest.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>
#include <string>

using namespace irr;
using video::SColor;

namespace {

// Counts what was drawn on a black frame; a channel sum of up to 30 still passes for black.
int litPixels(video::IImage* img, const core::rect<s32>& r) {
  return countPixels(img, r, [](SColor c) { return c.getRed() + c.getGreen() + c.getBlue() > 30; });
}

// All three channels must be below 60, so black text and dark icon parts count, while a strong
// colour does not, because one of its channels is high.
int darkPixels(video::IImage* img, const core::rect<s32>& r) {
  return countPixels(img, r, [](SColor c) {
    return c.getRed() < 60 && c.getGreen() < 60 && c.getBlue() < 60;
  });
}

class SkinWindowTest : public SkinnedWindowTest {
 protected:
  // A window with the kinds of button the program uses, drawn in the current mode.
  video::IImage* drawScreen(const char* png) {
    // Removes the widgets of the previous mode, which would otherwise be drawn along with the new
    // ones.
    env->clear();
    gui::IGUIWindow* win = env->addWindow(core::rect<s32>(40, 40, 600, 360), false, L"");
    win->setDrawTitlebar(false);
    win->getCloseButton()->setVisible(false);
    env->addButton(core::rect<s32>(20, 20, 180, 70), win, skin->getButtonStyle("confirmation"),
                   L"Ok");
    env->addButton(core::rect<s32>(200, 20, 360, 70), win, skin->getButtonStyle("cancellation"),
                   L"Cancel");
    env->addButton(core::rect<s32>(380, 20, 540, 70), win, skin->getButtonStyle("yellowVis"),
                   L"YELLOW");
    // No label here, which leaves the icon alone for the dark pixel count.
    env->addButton(core::rect<s32>(20, 90, 180, 140), win, skin->getButtonStyle("gearNormal"));
    env->addButton(core::rect<s32>(200, 90, 360, 140), win, -1, L"Standard");
    env->addButton(core::rect<s32>(380, 90, 540, 140), win, skin->getButtonStyle("confirmation"),
                   L"Disabled")
        ->setEnabled(false);
    env->addButton(core::rect<s32>(20, 160, 540, 200), win, skin->getButtonStyle("blueRow"),
                   L"Row");
    env->addCheckBox(true, core::rect<s32>(20, 220, 180, 260), win, -1, L"Checked");
    gui::IGUIListBox* list = env->addListBox(core::rect<s32>(200, 220, 540, 300), win, -1, true);
    list->addItem(L"First");
    list->addItem(L"Second");

    return drawFrame(png);
  }
};

}  // namespace

TEST_F(SkinWindowTest, DarkAndLightSkinsDrawButtonsAndWindows) {
  struct Look {
    Skin::Mode mode;
    const char* png;
    SColor window, confirmation, standard;
    bool blackYellowText;
  } looks[] = {
      {Skin::DARK, "SkinWindowTest_dark.png", SColor(0xff283c4e), SColor(0xff388fff),
       SColor(0xff606060), true},
      {Skin::LIGHT, "SkinWindowTest_light.png", SColor(0xffffffff), SColor(0xff7ab4ff),
       SColor(0xffffffff), true},
  };
  for (const Look& l : looks) {
    skin->setMode(l.mode);
    video::IImage* img = drawScreen(l.png);
    ASSERT_NE(img, nullptr);
    // Screen background, window fill, and the window's shadow below its lower edge.
    EXPECT_TRUE(colourNear(img->getPixel(10, 10), skin->getBackgroundColor(), 2))
        << hexText(img->getPixel(10, 10));
    // (300, 350) lies in the bare strip between the list's lower edge at 40 + 300 = 340 and the
    // window's at 360.
    EXPECT_TRUE(colourNear(img->getPixel(300, 350), l.window, 3)) << hexText(img->getPixel(300, 350));
    // Two pixels below the window's edge at 360, where the shadow darkens the screen background.
    const SColor belowWindow = img->getPixel(300, 362);
    EXPECT_LT(belowWindow.getRed() + belowWindow.getGreen() + belowWindow.getBlue(),
              skin->getBackgroundColor().getRed() + skin->getBackgroundColor().getGreen() +
                  skin->getBackgroundColor().getBlue())
        << "shadow " << hexText(belowWindow);
    // Button faces are their style's colour on a nearly white texture (upper third).
    EXPECT_TRUE(colourNear(img->getPixel(72, 75), l.confirmation, 24)) << hexText(img->getPixel(72, 75));
    // The Standard button starts at (40 + 200, 40 + 90) = (240, 130), so this point is 12 pixels
    // in and 15 down, left of the centred label. The other two button samples use the same offset.
    EXPECT_TRUE(colourNear(img->getPixel(252, 145), l.standard, 24)) << hexText(img->getPixel(252, 145));
    // Disabled: the style's colour halved.
    const SColor half(0xff, l.confirmation.getRed() / 2, l.confirmation.getGreen() / 2,
                      l.confirmation.getBlue() / 2);
    EXPECT_TRUE(colourNear(img->getPixel(432, 145), half, 16)) << hexText(img->getPixel(432, 145));
    // The yellow style labels its button in black in both modes.
    EXPECT_GT(darkPixels(img, core::rect<s32>(420, 60, 580, 110)), 15);
    // The gear icon sits in the middle of its button.
    EXPECT_GT(darkPixels(img, core::rect<s32>(120, 140, 140, 170)), 20);
    img->drop();
  }
  // Both window backgrounds are opaque in their middle, where the shadow is left out (the
  // pixel tests above see the window's fill there); the translucent shadow is not.
  const core::rect<s32> window(40, 40, 600, 360);
  core::rect<s32> covered;
  for (const char* name : {"windowBg", "windowBgBright"}) {
    ASSERT_NE(skin->getButtonTexture(name), nullptr) << name;
    // The window covers 560 * 320 = 179200 pixels, and the opaque part reported in covered must be
    // more than 89600 of them.
    EXPECT_TRUE(skin->getButtonTexture(name)->opaqueCentre(window, nullptr, covered)) << name;
    EXPECT_TRUE(window.isRectCollided(covered) && covered.getArea() > window.getArea() / 2);
  }
  EXPECT_FALSE(skin->getButtonTexture("windowShadow")->opaqueCentre(window, nullptr, covered));
}

TEST_F(SkinWindowTest, MessageBoxInBothModes) {
  for (Skin::Mode mode : {Skin::DARK, Skin::LIGHT}) {
    skin->setMode(mode);
    env->clear();
    CMBox* box = new CMBox(device,
                           L"The flight plan has changed. Activate the new route and "
                           L"leave the current leg?",
                           0.75f, 0.75f, L"Activate", L"Keep");
    // A button's id is its style index, so these calls give the box its colours and must come
    // before drawAll.
    box->getPositiveButton()->setID(skin->getButtonStyle("confirmation"));
    box->getNegativeButton()->setID(skin->getButtonStyle("cancellation"));
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                       skin->getBackgroundColor(), 1.f, 0);
    env->drawAll();
    // The frame is read before endScene, which presents it and may leave the back buffer
    // undefined.
    video::IImage* img = captureFrame(driver, mode == Skin::DARK ? "SkinWindowTest_messagebox_dark.png"
                                                                 : "SkinWindowTest_messagebox_light.png");
    driver->endScene();
    ASSERT_NE(img, nullptr);
    // The window's middle is the window colour; the positive button is the confirmation blue.
    const core::rect<s32> win = box->getWindow()->getAbsolutePosition();
    // Sampled in the middle across but 4 pixels below the top edge, to stay clear of the text.
    const SColor fill = img->getPixel(u32(win.getCenter().X), u32(win.UpperLeftCorner.Y + 4));
    EXPECT_TRUE(colourNear(fill, mode == Skin::DARK ? SColor(0xff283c4e) : SColor(0xffffffff), 3))
        << hexText(fill);
    const core::rect<s32> yes = box->getPositiveButton()->getAbsolutePosition();
    const SColor face = img->getPixel(u32(yes.UpperLeftCorner.X + 12),
                                      u32(yes.UpperLeftCorner.Y + yes.getHeight() / 3));
    // The dark mode's 0x388fff has blue 255 against red 56 and the light mode's 0x7ab4ff 255
    // against 122, so a margin of 60 fits both.
    EXPECT_GT(face.getBlue(), face.getRed() + 60) << hexText(face);
    img->drop();
  }
}

TEST_F(SkinWindowTest, OutlinePaneAndTickRespectTheirLimits) {
  auto* outline =
      dynamic_cast<RectangularAggregation*>(skin->getExtension("AggregatableSkin", 8));
  ASSERT_NE(outline, nullptr);
  const core::rect<s32> clip(250, 0, 300, 200);
  // tickSize is odd, so a tick reaches half pixels to each side of its centre: 11 for a size of
  // 23.
  const s32 half = skin->getSizes().tickSize / 2;
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(0xff000000), 1.f, 0);
  outline->drawSunkenPane(nullptr, core::rect<s32>(10, 10, 110, 60), nullptr);
  // A pane of zero width must draw nothing, not even a line.
  outline->drawSunkenPane(nullptr, core::rect<s32>(150, 10, 150, 60), nullptr);
  outline->drawSunkenPane(nullptr, core::rect<s32>(10, 100, 110, 160), &clip);
  // A tick on the clip's edge is drawn, one a pixel outside is not, one without clip is.
  skin->drawIcon(nullptr, gui::EGDI_CHECK_BOX_CHECKED, core::position2di(300, 40), 0, 0, false,
                 &clip);
  skin->drawIcon(nullptr, gui::EGDI_CHECK_BOX_CHECKED, core::position2di(301, 120), 0, 0, false,
                 &clip);
  skin->drawIcon(nullptr, gui::EGDI_CHECK_BOX_CHECKED, core::position2di(400, 40));
  video::IImage* img = captureFrame(driver, "SkinWindowTest_outline_tick.png");
  driver->endScene();
  ASSERT_NE(img, nullptr);
  EXPECT_TRUE(colourNear(img->getPixel(60, 10), RectangularAggregation::outlineColor, 2))
      << hexText(img->getPixel(60, 10));
  // The middle stays black, because this style draws the outline without a fill.
  EXPECT_TRUE(colourNear(img->getPixel(60, 35), SColor(0xff000000), 2));
  EXPECT_EQ(litPixels(img, core::rect<s32>(145, 5, 155, 65)), 0);
  EXPECT_EQ(litPixels(img, core::rect<s32>(0, 90, 200, 170)), 0);  // clipped away entirely
  // The square around a tick with one pixel of margin: for half = 11 it runs from x - 12 to x +
  // 13, 25 wide for a tick of 23.
  const auto around = [&](s32 x, s32 y) {
    return core::rect<s32>(x - half - 1, y - half - 1, x + half + 2, y + half + 2);
  };
  EXPECT_GT(litPixels(img, around(300, 40)), 20);
  EXPECT_EQ(litPixels(img, around(301, 120)), 0);
  EXPECT_GT(litPixels(img, around(400, 40)), 20);
  // The tick is tickSize pixels square, centred on its position.
  EXPECT_EQ(litPixels(img, core::rect<s32>(400 + half + 2, 0, 440, 80)), 0);
  img->drop();
}
