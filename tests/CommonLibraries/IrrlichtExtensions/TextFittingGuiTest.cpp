// Texts fitted into boxes with a generated font of the program (its metrics need no display)
// and with the engine's built-in font, which cannot scale.
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "NullDevice.h"
#include "TestFonts.h"
#include "TextFitting.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <algorithm>
#include <string>

using namespace irr;

namespace {

// The text with its line breaks read as blanks: what a reader sees word by word.
std::wstring words(std::wstring t) {
  std::replace(t.begin(), t.end(), L'\n', L' ');
  return t;
}

class TextFittingGuiTest : public testing::Test {
 protected:
  void SetUp() override {
    fonts = makeFontManager(screen.device);
    font = loadGeneratedFont(fonts, "DejaVuSans.fnt");
    if (!font) GTEST_SKIP() << "the generated font is missing: build the sdff_fonts target";
    font->setDefaultScale(core::vector2df(0.5f, 0.5f));
  }
  void TearDown() override { delete fonts; }

  NullScreen screen{800, 480};
  FlexibleFontManager* fonts = nullptr;
  FlexibleFont* font = nullptr;
};

TEST_F(TextFittingGuiTest, TextsShowWholeWithinTheirBoxes) {
  const struct {
    const wchar_t* text;
    core::dimension2du box;
    bool shrinks;
    bool wraps;
  } cases[] = {
      // Room enough: as it is, at the font's size.
      {L"Custom", {300, 60}, false, false},
      // A chooser tile's name on a portrait tablet: its two lines, smaller; in a narrower
      // cell its words go on more lines.
      {L"Flight Planning Mode\n(Position Simulation)", {156, 36}, true, false},
      {L"Flight Planning Mode\n(Position Simulation)", {80, 120}, true, true},
      // A settings label wraps where the cell is high enough.
      {L"Vso (stall speed in landing config, lower end of white arc) [knots]:", {380, 160}, false, true},
      {L"Vso (stall speed in landing config, lower end of white arc) [knots]:", {190, 40}, true, true},
      // One long word is shrunk, never split.
      {L"GroundSpeed", {40, 30}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::wstring(c.text).size());
    const FittedText f = fitText(c.text, c.box, font);
    EXPECT_LE(f.extent.Width, c.box.Width);
    EXPECT_LE(f.extent.Height, c.box.Height);
    EXPECT_EQ(f.scale < 1.f, c.shrinks) << f.scale;
    EXPECT_GT(f.scale, 0.f);
    EXPECT_EQ(words(f.text.c_str()), words(c.text));
    const bool wrapped = std::count(f.text.c_str(), f.text.c_str() + f.text.size(), L'\n') >
                         std::count(c.text, c.text + std::wcslen(c.text), L'\n');
    EXPECT_EQ(wrapped, c.wraps);
  }
}

TEST_F(TextFittingGuiTest, WithoutWrapOnlyTheScaleFitsAndAFixedFontOnlyWraps) {
  const FittedText value = fitText(L"+1640 ft", core::dimension2du(30, 40), font, false);
  EXPECT_EQ(std::wstring(value.text.c_str()), L"+1640 ft");
  EXPECT_LE(value.extent.Width, 30u);
  EXPECT_LT(value.scale, 1.f);

  gui::IGUIFont* fixed = screen.env->getBuiltInFont();
  const FittedText label = fitText(L"Glide Ratio / Glide Alt.:", core::dimension2du(90, 60), fixed);
  EXPECT_EQ(label.scale, 1.f);
  EXPECT_EQ(words(label.text.c_str()), L"Glide Ratio / Glide Alt.:");
  EXPECT_LE(label.extent.Width, 90u);
}

}  // namespace
