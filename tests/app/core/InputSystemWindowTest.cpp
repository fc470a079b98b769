// The on-screen keyboards and the swipe strip on the real OpenGL driver (under Xvfb), in both
// skins: a focused edit box brings its keyboard up along the bottom, a held key is drawn darker
// than its neighbours, the icons and labels are there. Each frame is written as a PNG.

#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "GUI.h"
#include "IniFile.h"
#include "InputSystem.h"
#include "IrrCompat.h"
#include "input/KeyboardLayouts.h"
#include "Skin.h"
#include "TestAppContext.h"
#include "TestFonts.h"
#include "Timing.h"
#include "TouchKeyboard.h"
#include "UserInput.h"
#include "WindowTestSupport.h"
#include "input/WipeInput.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>

using irr::core::recti;
using irr::video::SColor;

namespace {

// Finds the ink of labels and icons. The limit of 80 lies below the key faces (200, or 150 when
// held) and below the half-colour signs at 100, so none of these count.
bool isDark(SColor c) {
  return c.getRed() < 80 && c.getGreen() < 80 && c.getBlue() < 80;
}

// A spot of a key's face, clear of its outline and its label.
SColor face(irr::video::IImage* img, const recti& key) {
  return img->getPixel(irr::u32(key.UpperLeftCorner.X + 4), irr::u32(key.UpperLeftCorner.Y + 4));
}

enum class Method { Letters, Pad, Swipe };

struct Case {
  irr::u32 w, h;
  irr::s32 buttonW, buttonH;
  Skin::Mode mode;
  Method method;
  const char* png;
};

// Names each case by its picture: the default printer would dump the bytes, pointer included.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.png;
}

// The cases come from the INSTANTIATE_TEST_SUITE_P at the end of the file; each opens its own
// window.
class InputSystemWindowTest : public testing::TestWithParam<Case> {};

TEST_P(InputSystemWindowTest, TheInputMethodIsDrawnOverTheGUI) {
  const Case c = GetParam();
  irr::IrrlichtDevice* device = openTestWindow(c.w, c.h);
  ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
  // The clock stands still for the whole case, so the held key can't start to repeat between the
  // press and the picture.
  setTestClock(10.0);
  {
    FlexibleFontManager* fonts = makeFontManager(device);
    FlexibleFont* font = loadGeneratedFont(fonts, "DejaVuSans.fnt");
    ASSERT_NE(font, nullptr) << "the generated font is missing: build the sdff_fonts target";
    TestAppContext context(device, c.buttonW, c.buttonH, font);
    // The function turns the file names the skin asks for into paths below VELTRIN_BIN_DIR, which
    // makes them independent of the working directory.
    Skin* skin = new Skin(env->createSkin(irr::gui::EGST_WINDOWS_CLASSIC), device,
                          context.getDrawer(),
                          [](const std::string& name) {
                            return std::string(VELTRIN_BIN_DIR) + "/" + name;
                          },
                          c.mode);
    env->setSkin(skin);
    skin->setFont(font);

    std::vector<KeyboardDefinition> layouts = standardKeyboardLayouts();
    InputSystem* input =
        new InputSystem(&context, layouts, "media/change.png",
                        {new WipeInput(&context, SColor(0xFFFFFFFF), 10)}, false);
    // A grey of 200 in place of the white given above leaves room to tell the shades apart: a held
    // key is drawn at three quarters, 150, and the shaded strip and the small shifted signs at
    // half, 100.
    IniFile settings;
    settings.setFromString("inputColor.R = 200\ninputColor.G = 200\ninputColor.B = 200\n"
                           "inputColor.A = 255\n");
    input->loadInputSettingsFromIni(settings);

    const irr::s32 id = c.method == Method::Pad ? GUI::INT_EDIT : GUI::STRING_EDIT;
    // Kept between y 20 and 160, above the keyboard. The box inside is placed relative to the
    // window, so on the 800 pixel screen its left edge lies at 200 + 20 = 220.
    irr::gui::IGUIWindow* window =
        env->addWindow(recti(irr::s32(c.w) / 4, 20, irr::s32(c.w) * 3 / 4, 160), false, L"Input");
    irr::gui::IGUIEditBox* box =
        env->addEditBox(c.method == Method::Pad ? L"1234" : L"Veltrin", recti(20, 50, 300, 90),
                        true, window, id);
    env->setFocus(box);
    input->render();
    ASSERT_TRUE(input->isInputVisible());
    if (c.method == Method::Swipe) {
      // Letters, pad, swipe: twice past the change key.
      const irr::core::position2di change = input->getChangeButton().getRectangle().getCenter();
      // No frame is drawn between the two clicks, so the change key has to act on each click
      // itself and not once per frame.
      for (int i = 0; i < 2; ++i) clickAt(device, change);
      input->render();
      ASSERT_EQ(input->getActiveInputIndex(), 3u);
    }

    // Null means the swipe input is up; from here on this pointer chooses which set of checks
    // runs.
    TouchKeyboard* keyboard = dynamic_cast<TouchKeyboard*>(input->getActiveInput());
    recti held, left, right, icon;
    if (keyboard) {
      const auto& keys = keyboard->getKeys();
      // Picks a row where the second key has a plain neighbour on each side, so the held face can
      // be compared with two that are not held.
      const std::size_t row = c.method == Method::Pad ? 1 : 2;
      held = keys[row][1].getRectangle();
      left = keys[row][0].getRectangle();
      right = keys[row][2].getRectangle();
      icon = c.method == Method::Pad ? keys[0][3].getRectangle() : keys[4][5].getRectangle();
      const irr::core::position2di at = held.getCenter();
      // No release follows, because the key has to be down while the frame is drawn.
      device->postEventFromUser(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y, true));
    } else {
      // A finger in the swipe strip shades it.
      WipeInput* wipe = dynamic_cast<WipeInput*>(input->getActiveInput());
      ASSERT_NE(wipe, nullptr);
      held = wipe->getStrip();
      const irr::core::position2di at = held.getCenter();
      device->postEventFromUser(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y, true));
    }

    // The input is rendered after drawAll() so that it covers the GUI. The picture is taken before
    // endScene(), since the content of the back buffer is undefined once the buffers are swapped.
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                       skin->getBackgroundColor(), 1.f, 0);
    env->drawAll();
    input->render();
    irr::video::IImage* img = captureFrame(driver, c.png);
    driver->endScene();
    ASSERT_NE(img, nullptr);

    const SColor keyColour(255, 200, 200, 200);
    if (keyboard) {
      EXPECT_TRUE(colourNear(face(img, left), keyColour, 6)) << rgbText(face(img, left));
      EXPECT_TRUE(colourNear(face(img, right), keyColour, 6)) << rgbText(face(img, right));
      EXPECT_TRUE(colourNear(face(img, held), SColor(255, 150, 150, 150), 6))
          << "a held key is darker: " << rgbText(face(img, held));
      EXPECT_GT(countPixels(img, held, isDark), 10) << "its label";
      EXPECT_GT(countPixels(img, icon, isDark), 20) << "the backspace icon";
      // Looks at the two pixel rows directly above the keys over the full width. A single pixel of
      // background there would mean a gap between the preview line and the keyboard.
      EXPECT_EQ(countPixels(img, recti(0, keyboard->getKeyboardY() - 2, irr::s32(c.w),
                                       keyboard->getKeyboardY()),
                            [&](SColor p) { return colourNear(p, skin->getBackgroundColor(), 3); }),
                0)
          << "the preview line lies on top of the keyboard";
      if (c.method == Method::Pad) {
        // The margins carry the panel colour, alpha 200 over the background.
        const SColor margin = img->getPixel(5, c.h - 5);
        // Even over black the panel would give 200 * 200 / 255, about 157, so the limit of 140
        // holds in both skins.
        EXPECT_GT(margin.getRed(), 140) << rgbText(margin);
      } else {
        // The digit keys show their shifted sign small in the upper left corner.
        const recti one = keyboard->getKeys()[0][0].getRectangle();
        // The upper left quarter of the key. The range from 80 to 130 brackets the half colour of
        // 100 and leaves out both the dark label and the face at 200.
        const recti corner(one.UpperLeftCorner, one.getCenter());
        EXPECT_GT(countPixels(img, corner, [](SColor p) {
                    return p.getRed() > 80 && p.getRed() < 130;
                  }),
                  5)
            << "the half-colour '!'";
      }
    } else {
      // Ten pixels in from the corner, to stay clear of the edge of the strip.
      const SColor shaded = img->getPixel(irr::u32(held.UpperLeftCorner.X + 10),
                                          irr::u32(held.UpperLeftCorner.Y + 10));
      EXPECT_TRUE(colourNear(shaded, SColor(255, 100, 100, 100), 6)) << rgbText(shaded);
    }
    const recti change = input->getChangeButton().getRectangle();
    EXPECT_GT(countPixels(img, change, isDark), 20) << "the change key's icon";
    img->drop();

    // The order matters. The input goes while the GUI still exists, then the elements. The plain
    // skin makes the environment let go of the tested one, whose last reference is dropped here,
    // and the fonts go after the skin that draws with them.
    delete input;
    env->clear();
    irr::gui::IGUISkin* plain = env->createSkin(irr::gui::EGST_WINDOWS_CLASSIC);
    env->setSkin(plain);
    plain->drop();
    skin->drop();
    delete fonts;
  }
  clearTestClock();
  device->drop();
}

// Shows each method in both skins. The file names have to differ, as each is the picture written
// and also the name of the case.
INSTANTIATE_TEST_SUITE_P(
    BothSkins, InputSystemWindowTest,
    testing::Values(
        Case{800, 480, 100, 40, Skin::DARK, Method::Letters,
             "InputSystemWindowTest_letters_dark.png"},
        Case{800, 480, 100, 40, Skin::LIGHT, Method::Letters,
             "InputSystemWindowTest_letters_light.png"},
        Case{1280, 800, 128, 50, Skin::DARK, Method::Pad, "InputSystemWindowTest_pad_dark.png"},
        Case{1280, 800, 128, 50, Skin::LIGHT, Method::Pad, "InputSystemWindowTest_pad_light.png"},
        Case{800, 480, 100, 40, Skin::DARK, Method::Swipe, "InputSystemWindowTest_swipe_dark.png"},
        Case{800, 480, 100, 40, Skin::LIGHT, Method::Swipe,
             "InputSystemWindowTest_swipe_light.png"}));

}  // namespace
