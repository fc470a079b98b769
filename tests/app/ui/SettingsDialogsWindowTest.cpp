/*
 * Draws the settings editor, the colour selector and the progress dialog in a real window and
 * judges them by the pixels of the captured picture. The editor and the selector are drawn through
 * drawEditor, which runs one frame and returns its image; the progress dialog draws its own
 * frames, so its picture is taken from the back buffer afterwards. The checks count pixels or
 * compare colours with a tolerance instead of matching whole images. Each test drops the image it
 * was given.
 */
#include "ColorSelector.h"
#include "Drawer2D.h"
#include "IniEditor.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "ProgressDialog.h"
#include "ScreenCapture.h"
#include "Skin.h"
#include "SkinnedWindowTest.h"
#include "TestAppContext.h"
#include "Timing.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>
#include <set>
#include <string>

using namespace irr;
using video::SColor;

namespace {

// Entries end with a semicolon and hold key, label, default and kind, parted by commas. A
// backslash keeps a comma or semicolon inside a default, as in the list of choices and the
// colours. Tests address rows by their position here, counted from 0, so a new entry belongs at
// the end.
const wchar_t* const EVERY_KIND =
    L"noseLength,Nose length: ,10,INT;"
    L"ratio,Glide ratio: ,35.5,DOUBLE;"
    L"name,Aircraft name: ,D-KXYZ,STRING;"
    L"drawNose,Draw distance indicating nose,1,BOOLEAN;"
    L"version,Version: ,3.1,NOT_EDITABLE;"
    L"bgType,Background Map: ,none\\;vfr\\;low ifr\\;high ifr\\;auto,ONE_OF;"
    L"mapColor,Colour of the route,0\\,0\\,128,COLOR_RGB;"
    L"inputColor,Color of input devices,0\\,255\\,0\\,160,COLOR_RGBA;"
    L"port,Port (UDP): ,4000,INT;";

// Counts pixels whose three channels add up to more than 120, so dark backgrounds do not count:
// (40, 40, 40) gives exactly 120 and is left out.
int lit(video::IImage* img, const core::recti& r) {
  return countPixels(img, r, [](SColor c) { return c.getRed() + c.getGreen() + c.getBlue() > 120; });
}

class SettingsDialogsWindowTest : public SkinnedWindowTest {
 protected:
  // One frame of the GUI with the editor's own drawing on top, as its loop draws it.
  video::IImage* drawEditor(CommonIniEditor& editor, const char* png) {
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                       skin->getBackgroundColor(), 1.f, 0);
    env->drawAll();
    // Comes after drawAll, or the GUI elements would cover what the editor draws itself.
    editor.render();
    video::IImage* img = captureFrame(driver, png);
    driver->endScene();
    return img;
  }
};

}  // namespace

TEST_F(SettingsDialogsWindowTest, AnEditorOfEveryKindWithItsScrollBarInBothSkins) {
  TestAppContext ctx(device, drawer.get());
  IniFile ini;
  IniEditor editor(&ctx, "S", EVERY_KIND, "Details.hti");
  SColor background[2];
  for (Skin::Mode mode : {Skin::DARK, Skin::LIGHT}) {
    skin->setMode(mode);
    editor.edit(&ini);
    ASSERT_NE(editor.getScrollBar(), nullptr) << "nine rows do not fit 400 pixels";
    video::IImage* img =
        drawEditor(editor, mode == Skin::DARK ? "settings_editor_dark.png" : "settings_editor_light.png");
    ASSERT_NE(img, nullptr);
    // The scroll bar's handle shows beside the rows, the confirmation button is blue and
    // every row's value box or text is drawn.
    const core::recti bar = editor.getScrollBar()->getAbsolutePosition();
    // The pixel at (2, 2) stands for the background; more than a tenth of the bar's area must
    // differ from it.
    EXPECT_GT(countPixels(img, bar, [&](SColor c) { return !colourNear(c, img->getPixel(2, 2), 20); }),
              bar.getArea() / 10)
        << "scroll bar at " << bar.UpperLeftCorner.X;
    const core::recti ok = editor.getOkButton()->getAbsolutePosition();
    EXPECT_GT(countPixels(img, ok, [](SColor c) { return c.getBlue() > 200 && c.getRed() < 120; }),
              ok.getArea() / 4);
    // The first three entries of EVERY_KIND: a whole number, a decimal number and a text.
    for (s32 field : {0, 1, 2}) {
      const core::recti box = editor.getInput(field)->getAbsolutePosition();
      EXPECT_GT(box.getArea(), 0);
      EXPECT_GT(lit(img, box), 0) << field;
    }
    // The mode serves as the array index, so the two skins must have the values 0 and 1.
    background[mode] = img->getPixel(320, 2);
    img->drop();
    // Ends the edit, so the next round opens the editor afresh under the other skin.
    editor.cancelEdit();
  }
  EXPECT_FALSE(colourNear(background[0], background[1], 30))
      << rgbText(background[0]) << " " << rgbText(background[1]);
}

TEST_F(SettingsDialogsWindowTest, TheColourSelectorOpenOverTheEditor) {
  TestAppContext ctx(device, drawer.get());
  IniFile ini;
  IniEditor editor(&ctx, "S", EVERY_KIND, nullptr);
  editor.edit(&ini);
  // Row 6 is mapColor, whose default 0,0,128 is the colour expected in the preview below. The
  // event goes straight to the editor, as no event loop runs here.
  editor.processEvent(guiEvent(gui::EGET_BUTTON_CLICKED, editor.getInput(6)));
  ColorSelector& sel = editor.getColorSelector();
  ASSERT_TRUE(sel.isVisible());
  env->getRootGUIElement()->bringToFront(sel.getWindow());
  video::IImage* img = drawEditor(editor, "settings_colour_selector.png");
  ASSERT_NE(img, nullptr);
  const core::recti square = sel.previewRect();
  EXPECT_TRUE(colourNear(img->getPixel(u32(square.getCenter().X), u32(square.getCenter().Y)),
                         SColor(255, 0, 0, 128), 8))
      << rgbText(img->getPixel(u32(square.getCenter().X), u32(square.getCenter().Y)));
  EXPECT_GT(lit(img, sel.getSlider(2)->getAbsolutePosition()), 0);
  img->drop();

  // A half-transparent colour shows the checkerboard through: two different greys below.
  sel.setColor(SColor(128, 255, 255, 255));
  sel.select(true);
  img = drawEditor(editor, "settings_colour_selector_alpha.png");
  ASSERT_NE(img, nullptr);
  std::set<u32> shades;
  for (s32 x = square.UpperLeftCorner.X + 2; x < square.LowerRightCorner.X - 2; x += 3) {
    // Dividing by 16 puts the red values into coarse bands, so the many pixels of one grey add a
    // single entry to the set.
    shades.insert(img->getPixel(u32(x), u32(square.UpperLeftCorner.Y + 3)).getRed() / 16);
  }
  EXPECT_GE(shades.size(), 2u);
  img->drop();
}

TEST_F(SettingsDialogsWindowTest, AProgressFrameAtHalfWithItsRemainingTime) {
  ASSERT_TRUE(activateWindow(device));
  TestAppContext ctx(device, drawer.get());
  setTestClock(1000.0);
  ProgressDialog dialog(&ctx);
  dialog.setGUIVisible(true);
  // Half the work in two and a half seconds: the estimate is shown below the status.
  for (double fraction : {0.0, 0.125, 0.25, 0.375, 0.5}) {
    // Half a second is well over the frame time, so each call draws. The fraction grows by 0.125 a
    // step, a quarter of the work a second, which leaves about two seconds at the end.
    advanceTestClock(0.5);
    EXPECT_FALSE(dialog.renderAll(L"Recomputing the chart database", fraction));
  }
  video::IImage* img = captureBackBuffer(driver);  // the frame just shown
  ASSERT_NE(img, nullptr);
  driver->writeImageToFile(img, "progress_dialog.png");
  const u32 w = 640, h = 400;
  const s32 bh = ctx.getRecommendedButtonHeight();
  // The bar: filled to the middle of its inner width, empty beyond.
  const s32 barY = s32(h / 2) + bh + bh / 4;
  // With a width of 640 this looks at x = 160 + 80 = 240, left of the middle at 320 and so in the
  // filled half. The next check looks at 160 + 240 - 10 = 390, in the empty half.
  EXPECT_GT(img->getPixel(w / 4 + w / 8, u32(barY)).getRed(), 150u);
  EXPECT_LT(img->getPixel(w / 4 + (3 * w) / 8 - 10, u32(barY)).getRed(), 60u);
  // The text and its remaining time in the upper half, the icon at the centre, Cancel below.
  EXPECT_GT(lit(img, core::recti(0, 0, s32(w), s32(h / 2))), 200);
  // A square around the window's centre with sides of one button height.
  EXPECT_GT(lit(img, core::recti(s32(w / 2) - bh / 2, s32(h / 2) - bh / 2, s32(w / 2) + bh / 2,
                                 s32(h / 2) + bh / 2)),
            10);
  EXPECT_GT(lit(img, dialog.getCancelButton()->getAbsolutePosition()), 50);
  img->drop();
}
