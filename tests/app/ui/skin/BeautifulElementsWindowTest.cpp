#include "BeautifulCheckBox.h"
#include "BeautifulGUIButton.h"
#include "BeautifulGUIImage.h"
#include "BeautifulGUIText.h"
#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "IrrCompat.h"
#include "ScreenCapture.h"
#include "UserInput.h"
#include "Skin.h"
#include "SkinnedWindowTest.h"
#include "SpinningGUIImage.h"
#include "TestFonts.h"
#include "Timing.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

// SDF labels, check boxes, a composed button and images in the application skin on the
// real OpenGL driver (under Xvfb). Each frame is read back from the back buffer before it
// ends, written as a PNG beside the tests and checked by pixel samples.

using namespace irr;
using core::rect;
using video::SColor;

namespace {

bool isWhite(SColor c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }
bool isBlack(SColor c) { return c.getRed() < 50 && c.getGreen() < 50 && c.getBlue() < 50; }
bool isRed(SColor c) { return c.getRed() > 180 && c.getGreen() < 70 && c.getBlue() < 70; }
bool isBlue(SColor c) { return c.getBlue() > 180 && c.getRed() < 70 && c.getGreen() < 70; }
bool isMagenta(SColor c) { return c.getRed() > 200 && c.getBlue() > 200 && c.getGreen() < 60; }

class BeautifulElementsWindowTest : public SkinnedWindowTest {
 protected:
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    fmgr = makeFontManager(device);
    // Text about 28 pixels from line to line.
    font = loadGeneratedFont(fmgr, "DejaVuSans.fnt", 28.f);
    ASSERT_NE(font, nullptr) << "the generated font is missing: build the sdff_fonts target";
    ASSERT_NE(fmgr->getSDFFMaterialType(), video::EMT_TRANSPARENT_ALPHA_CHANNEL)
        << "the SDF shader did not build";
    skin->setFont(font);
  }

  void beforeClose() override {
    delete fmgr;
    for (video::ITexture* t : textures) driver->removeTexture(t);
  }

  // A texture of w x h pixels coloured by fill(x, y).
  video::ITexture* texture(const char* name, u32 w, u32 h,
                           const std::function<SColor(u32, u32)>& fill) {
    video::IImage* img = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(w, h));
    for (u32 y = 0; y < h; y++) {
      for (u32 x = 0; x < w; x++) img->setPixel(x, y, fill(x, y));
    }
    video::ITexture* t = driver->addTexture(name, img);
    img->drop();
    textures.push_back(t);
    return t;
  }

  void mouse(EMOUSE_INPUT_EVENT kind, s32 x, s32 y) {
    device->postEventFromUser(mouseEvent(kind, x, y, kind != EMIE_LMOUSE_LEFT_UP));
  }

  FlexibleFontManager* fmgr = nullptr;
  FlexibleFont* font = nullptr;
  std::vector<video::ITexture*> textures;
};

}  // namespace

TEST_F(BeautifulElementsWindowTest, LabelsCheckBoxesAndButtonInBothModes) {
  const SColor RED(255, 255, 0, 0);
  const rect<s32> standardRect(20, 20, 300, 60), redRect(20, 70, 300, 110);
  const rect<s32> smallRect(320, 20, 460, 70), bigRect(460, 20, 640, 110);
  const rect<s32> checkedRect(20, 130, 300, 170), uncheckedRect(320, 130, 600, 170);
  const rect<s32> buttonRect(20, 200, 320, 260), clippedRect(340, 200, 400, 260);
  new BeautifulGUIText(L"Standard", 0.f, nullptr, false, true, env, 1.f, -1, 1.f, nullptr,
                       nullptr, standardRect);
  new BeautifulGUIText(L"Explicit", RED, 0.f, nullptr, false, true, env, 1.f, -1, 1.f, nullptr,
                       nullptr, redRect);
  new BeautifulGUIText(L"Hg", RED, 0.f, nullptr, false, false, env, 1.f, -1, 1.f, nullptr,
                       nullptr, smallRect);
  new BeautifulGUIText(L"Hg", RED, 0.f, nullptr, false, false, env, 1.f, -1, 2.f, nullptr,
                       nullptr, bigRect);
  BeautifulCheckBox* checked = new BeautifulCheckBox(L"Checked", 0.f, nullptr, false, true, env,
                                                     1.f, -1, 1.f, nullptr, nullptr, checkedRect);
  checked->setChecked(true);
  new BeautifulCheckBox(L"Unchecked", 0.f, nullptr, false, true, env, 1.f, -1, 1.f, nullptr,
                        nullptr, uncheckedRect);
  // A button of a magenta square and a centred label.
  video::ITexture* magenta = texture("magenta", 16, 16, [](u32, u32) { return SColor(255, 255, 0, 255); });
  BeautifulGUIImage* icon = new BeautifulGUIImage(drawer.get(), magenta, env, 0.25f, true);
  BeautifulGUIText* caption = new BeautifulGUIText(L"Go", 0.f, nullptr, true, true, env, 0.75f);
  BeautifulGUIButton* button = new BeautifulGUIButton(env, 1.f, 5.f, false, true, false,
                                                      {icon, caption}, {}, -1, nullptr, nullptr,
                                                      buttonRect);
  // Text wider than its element is cut at the element's clip.
  new BeautifulGUIText(L"WWWWWWWW", RED, 0.f, nullptr, false, false, env, 1.f, -1, 1.f, nullptr,
                       nullptr, clippedRect);

  const rect<s32> viewport = driver->getViewPort();
  video::IImage* dark = drawFrame("BeautifulElementsWindowTest_dark.png");
  ASSERT_NE(dark, nullptr);
  EXPECT_EQ(driver->getViewPort(), viewport) << "the images restore the viewport";

  // Standard label in the dark mode's white text, explicit one in red, both starting at the
  // left edge of their elements and centred across.
  const rect<s32> white = pixelBox(dark, standardRect, isWhite);
  EXPECT_GT(countPixels(dark, standardRect, isWhite), 150);
  EXPECT_LE(std::abs(white.UpperLeftCorner.X - standardRect.UpperLeftCorner.X), 4) << white.UpperLeftCorner.X;
  EXPECT_LE(std::abs(white.getCenter().Y - standardRect.getCenter().Y), 4) << white.getCenter().Y;
  EXPECT_GT(countPixels(dark, redRect, isRed), 150);
  EXPECT_EQ(countPixels(dark, redRect, isWhite), 0);

  // Scale 2 is twice as high as scale 1 (from the top of H to the bottom of g).
  const rect<s32> small = pixelBox(dark, smallRect, isRed);
  const rect<s32> big = pixelBox(dark, bigRect, isRed);
  ASSERT_GT(small.getHeight(), 10);
  EXPECT_NEAR(double(big.getHeight()) / small.getHeight(), 2.0, 0.2)
      << small.getHeight() << " " << big.getHeight();
  EXPECT_NEAR(double(big.getWidth()) / small.getWidth(), 2.0, 0.25);

  // The check boxes: the same pane, the tick only in the checked one; the labels 5 pixels
  // right of the boxes.
  const s32 h = skin->getSize(gui::EGDS_CHECK_BOX_WIDTH);
  const rect<s32> checkedBox = BeautifulCheckBox::boxRect(checkedRect, h);
  const rect<s32> uncheckedBox = BeautifulCheckBox::boxRect(uncheckedRect, h);
  auto differs = [&](video::IImage* img) {
    int n = 0;
    for (s32 y = 0; y < h; y++) {
      for (s32 x = 0; x < h; x++) {
        const SColor a = img->getPixel(u32(checkedBox.UpperLeftCorner.X + x), u32(checkedBox.UpperLeftCorner.Y + y));
        const SColor b = img->getPixel(u32(uncheckedBox.UpperLeftCorner.X + x), u32(uncheckedBox.UpperLeftCorner.Y + y));
        if (!colourNear(a, b, 40)) n++;
      }
    }
    return n;
  };
  EXPECT_GT(differs(dark), h * h / 20) << "the tick";
  const SColor paneMiddle = dark->getPixel(u32(uncheckedBox.getCenter().X), u32(uncheckedBox.getCenter().Y));
  EXPECT_FALSE(colourNear(paneMiddle, skin->getBackgroundColor(), 8)) << hexText(paneMiddle);
  const rect<s32> checkedLabel = pixelBox(dark, BeautifulCheckBox::labelRect(checkedRect, h), isWhite);
  EXPECT_GT(countPixels(dark, BeautifulCheckBox::labelRect(checkedRect, h), isWhite), 100);
  EXPECT_LE(std::abs(checkedLabel.UpperLeftCorner.X - (checkedRect.UpperLeftCorner.X + h + 5)), 4);

  // The button: its pane differs from the background, the icon is magenta in the left
  // quarter, the caption is white in the rest.
  const rect<s32> iconArea = icon->getAbsolutePosition();
  EXPECT_LE(iconArea.LowerRightCorner.X, buttonRect.UpperLeftCorner.X + 80);
  EXPECT_GT(countPixels(dark, iconArea, isMagenta), iconArea.getArea() / 2);
  EXPECT_EQ(countPixels(dark, caption->getAbsolutePosition(), isMagenta), 0);
  EXPECT_GT(countPixels(dark, caption->getAbsolutePosition(), isWhite), 30);
  const SColor face = dark->getPixel(u32(buttonRect.UpperLeftCorner.X + 150), u32(buttonRect.UpperLeftCorner.Y + 8));
  EXPECT_FALSE(colourNear(face, skin->getBackgroundColor(), 8)) << hexText(face);

  // The clipped label draws nothing right of its element.
  EXPECT_GT(countPixels(dark, clippedRect, isRed), 50);
  EXPECT_EQ(countPixels(dark, rect<s32>(clippedRect.LowerRightCorner.X + 1, 200, 640, 260), isRed), 0);
  dark->drop();

  // Pressed, the button's pane changes; released inside, it clicks.
  struct Clicks : IEventReceiver {
    bool OnEvent(const SEvent& e) override {
      if (e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
        callers.push_back(e.GUIEvent.Caller);
      }
      return false;
    }
    std::vector<gui::IGUIElement*> callers;
  } clicks;
  device->setEventReceiver(&clicks);
  mouse(EMIE_LMOUSE_PRESSED_DOWN, buttonRect.UpperLeftCorner.X + 150, buttonRect.UpperLeftCorner.Y + 30);
  video::IImage* pressed = drawFrame("BeautifulElementsWindowTest_pressed.png");
  ASSERT_NE(pressed, nullptr);
  const SColor pressedFace = pressed->getPixel(u32(buttonRect.UpperLeftCorner.X + 150), u32(buttonRect.UpperLeftCorner.Y + 8));
  EXPECT_FALSE(colourNear(pressedFace, face, 6)) << hexText(face) << " " << hexText(pressedFace);
  pressed->drop();
  mouse(EMIE_LMOUSE_LEFT_UP, buttonRect.UpperLeftCorner.X + 150, buttonRect.UpperLeftCorner.Y + 30);
  ASSERT_EQ(clicks.callers.size(), 1u);
  EXPECT_EQ(clicks.callers[0], button);
  // A tap on the unchecked box checks it.
  mouse(EMIE_LMOUSE_PRESSED_DOWN, uncheckedBox.getCenter().X, uncheckedBox.getCenter().Y);
  mouse(EMIE_LMOUSE_LEFT_UP, uncheckedBox.getCenter().X, uncheckedBox.getCenter().Y);
  device->setEventReceiver(nullptr);

  // Light mode: the standard texts turn black, the explicit ones stay red; both boxes ticked.
  skin->setMode(Skin::LIGHT);
  video::IImage* light = drawFrame("BeautifulElementsWindowTest_light.png");
  ASSERT_NE(light, nullptr);
  EXPECT_GT(countPixels(light, standardRect, isBlack), 100);
  EXPECT_EQ(countPixels(light, standardRect, [](SColor c) { return c.getRed() > 240 && c.getGreen() > 240; }), 0)
      << "no white text left on the light background";
  EXPECT_GT(countPixels(light, redRect, isRed), 150);
  EXPECT_LT(differs(light), h * h / 40) << "both ticked now";
  light->drop();
}

TEST_F(BeautifulElementsWindowTest, ImagesLeaveTheDrawerAsTheyFoundItAndSpinWithTheClock) {
  // Tinted image, then a spinning one (left half red, right half blue) at a quarter turn.
  video::ITexture* white = texture("white", 8, 8, [](u32, u32) { return SColor(255, 255, 255, 255); });
  video::ITexture* halves = texture("halves", 64, 64, [](u32 x, u32) {
    return x < 32 ? SColor(255, 255, 0, 0) : SColor(255, 0, 0, 255);
  });
  BeautifulGUIImage* tinted = new BeautifulGUIImage(drawer.get(), white, env, 1.f, false, -1,
                                                    SColor(255, 0, 0, 255), nullptr, nullptr,
                                                    rect<s32>(20, 20, 120, 120));
  tinted->setColor(1, SColor(255, 255, 0, 0));  // upper right corner red
  new SpinningGUIImage(0.25f, drawer.get(), halves, env, 1.f, true, -1, SColor(255, 255, 255, 255),
                       nullptr, nullptr, rect<s32>(200, 20, 400, 220));
  setTestClock(1.0);  // 90 degrees

  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f, 0);
  env->drawAll();
  // After the images the drawer draws plain white again, with repeating texture coordinates.
  drawer->draw(white, rect<s32>(500, 20, 600, 120));
  video::IImage* img = captureFrame(driver, "BeautifulElementsWindowTest_images.png");
  driver->endScene();
  ASSERT_NE(img, nullptr);

  EXPECT_TRUE(isBlue(img->getPixel(24, 24))) << hexText(img->getPixel(24, 24));
  EXPECT_TRUE(isRed(img->getPixel(116, 24))) << hexText(img->getPixel(116, 24));
  EXPECT_TRUE(isBlue(img->getPixel(24, 116))) << hexText(img->getPixel(24, 116));
  EXPECT_TRUE(isWhite(img->getPixel(550, 70))) << hexText(img->getPixel(550, 70));

  // A quarter turn puts the halves one above the other.
  const SColor top = img->getPixel(300, 40), bottom = img->getPixel(300, 200);
  const SColor left = img->getPixel(220, 60), right = img->getPixel(380, 60);
  EXPECT_TRUE((isRed(top) && isBlue(bottom)) || (isBlue(top) && isRed(bottom)))
      << hexText(top) << " " << hexText(bottom);
  EXPECT_TRUE(colourNear(left, right, 40)) << hexText(left) << " " << hexText(right);
  img->drop();
}
