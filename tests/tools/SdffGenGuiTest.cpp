/*
 * Checks the generated fonts at three levels: the list in fonts.ini, the .fnt descriptions and the
 * pixels of the atlas. The fixture gives each test a null device with a font manager on it, so the
 * fonts go through the engine's loader without a window. Most checks read the program directory as
 * it stands. The last test runs the generator itself into the fixture's temporary folder and so
 * leaves the shipped fonts alone.
 */
#include "BMFontLoader.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "IniFile.h"
#include "NullDevice.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include "TestFonts.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The fonts the build generates into the program directory, and the generator itself.

namespace {

// The paths are joined to VELTRIN_BIN_DIR by literal concatenation, so the macro must expand to a
// quoted string.
const std::string sdffDir = VELTRIN_BIN_DIR "/media/sdff";
const std::string generator = VELTRIN_BIN_DIR "/../tools/bin/sdffgen";
const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Runs the generator with its output thrown away; the exit status, -1 when it did not run.
int runGenerator(std::vector<std::string> args) {
  // args is a by-value copy, so the caller's list stays without the program path; the table loop
  // below still prints its own last argument.
  args.insert(args.begin(), generator);
  return runProgram(args);
}

class SdffGenGuiTest : public testing::Test {
protected:
  void SetUp() override {
    // A fatal failure here skips the test body but not TearDown, which therefore has to cope with
    // null pointers.
    device = openNullDevice(800, 600);
    ASSERT_NE(device, nullptr);
    fmgr = makeFontManager(device);
  }
  void TearDown() override {
    // The manager was made from the device, so it goes first. Deleting a null pointer does
    // nothing, which covers a SetUp that stopped early.
    delete fmgr;
    if (device) device->drop();
  }

  // The font files that fonts.ini names, each once.
  std::set<std::string> shippedFonts() {
    IniFile ini(sdffDir + "/fonts.ini");
    std::set<std::string> files;
    // Several sections may name one file; the set keeps the per-file tests from repeating it.
    for (const auto& section : ini.data) files.insert(ini.get(section.first, "File"));
    return files;
  }

  irr::IrrlichtDevice* device = nullptr;
  FlexibleFontManager* fmgr = nullptr;
  TempFolder folder;
  // Members are initialised in the order of declaration, so folder must stay above tmp.
  const std::string tmp = folder.path();
};

TEST_F(SdffGenGuiTest, EveryFontTheProgramNamesLoads) {
  IniFile ini(sdffDir + "/fonts.ini");
  ASSERT_FALSE(ini.data.empty()) << "fonts.ini is missing from the program directory";
  // Names stored by the settings and the panels.
  for (const char* name : {"Roboto", "Ubuntu (Regular)", "DejaVu Sans"})
    EXPECT_TRUE(ini.isSectionAvailable(name)) << name;
  // Goes by section and not by file, since sections that share a file still carry their own
  // Regular value.
  for (const auto& section : ini.data) {
    const std::string file = ini.get(section.first, "File");
    EXPECT_NE(fmgr->getFont((sdffDir + "/" + file).c_str()), nullptr) << section.first << ": " << file;
    // The default "0" gives stof a number to parse when the key is missing, and then fails the
    // lower bound below.
    const float fatness = std::stof(ini.get(section.first, "Regular", "0"));
    EXPECT_GT(fatness, 0.2f) << section.first;
    EXPECT_LT(fatness, 0.8f) << section.first;
  }
}

TEST_F(SdffGenGuiTest, FontsCoverLatin1AndTheSymbolsTheProgramDraws) {
  std::vector<irr::u32> needed;
  // The two ranges leave out 127 to 159, which are control characters without a glyph.
  for (irr::u32 c = 32; c < 127; ++c) needed.push_back(c);
  for (irr::u32 c = 160; c < 256; ++c) needed.push_back(c);
  // En dash, ellipsis, minus, arrows.
  for (irr::u32 c : {0x2013u, 0x2026u, 0x2212u, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2194u}) needed.push_back(c);
  for (const std::string& file : shippedFonts()) {
    FlexibleFont* font = fmgr->getFont((sdffDir + "/" + file).c_str());
    ASSERT_NE(font, nullptr) << file;
    const IFontLoader::Font& def = font->getFontDefintion();
    for (irr::u32 c : needed) EXPECT_EQ(def.characters.count(c), 1u) << file << " lacks U+" << std::hex << c;
    // The degree sign is a small raised ring: from the capitals' top to well above the
    // baseline, not a box of the letters' height.
    if (def.characters.count(0xB0) == 1 && def.characters.count(irr::u32('H')) == 1) {
      const IFontLoader::FontCharacter& degree = def.characters.at(0xB0);
      const IFontLoader::FontCharacter& capital = def.characters.at(irr::u32('H'));
      EXPECT_GT(degree.width, 0u) << file;
      EXPECT_NEAR(degree.yoffset, capital.yoffset, 4) << file;
      // yoffset counts downwards from the top of the line. With size 64 and base 60 the ring has
      // to end above row 52. The casts keep the arithmetic signed.
      EXPECT_LT(degree.yoffset + irr::s32(degree.height), irr::s32(def.base) - irr::s32(def.size) / 8) << file;
    }
    // The space has no pixels, only an advance; the pixel test below skips such glyphs by their
    // zero width.
    const IFontLoader::FontCharacter& space = def.characters.at(32);
    EXPECT_EQ(space.width, 0u);
    EXPECT_EQ(space.height, 0u);
    EXPECT_GT(space.xadvance, 0u);
    // Line metrics fit the em size: a line is taller than the em, the baseline inside it.
    EXPECT_GT(def.lineHeight, def.size);
    EXPECT_GT(def.base, def.size / 2);
    EXPECT_LT(def.base, def.lineHeight);
  }
}

TEST_F(SdffGenGuiTest, AtlasAndDescriptionAgree) {
  for (const std::string& file : shippedFonts()) {
    const std::string text = readFile(sdffDir + "/" + file);
    // Parses the text apart from the font manager, so that the counts and sizes in the file can be
    // held against what the loader made of them.
    const auto lines = BMFontLoader::parseLines(text.data(), text.size());
    // Without a common line the sizes stay 0 and fail the lower bound of 64 below.
    irr::u32 scaleW = 0, scaleH = 0, declared = 0, charLines = 0;
    for (const auto& l : lines) {
      if (l.type == "common") {
        scaleW = irr::u32(std::stoul(l.values.at("scaleW")));
        scaleH = irr::u32(std::stoul(l.values.at("scaleH")));
      } else if (l.type == "chars") {
        declared = irr::u32(std::stoul(l.values.at("count")));
      } else if (l.type == "char") {
        ++charLines;
      }
    }
    EXPECT_EQ(declared, charLines) << file;
    FlexibleFont* font = fmgr->getFont((sdffDir + "/" + file).c_str());
    ASSERT_NE(font, nullptr);
    const IFontLoader::Font& def = font->getFontDefintion();
    // The characters are keyed by code, so a code listed twice would also make this count fall
    // short.
    EXPECT_EQ(def.characters.size(), charLines) << "glyphs dropped while loading " << file;
    EXPECT_EQ(def.pageSize, irr::core::dimension2du(scaleW, scaleH)) << file;
    for (irr::u32 side : {scaleW, scaleH}) {
      // A power of two shares no bit with the number below it: 512 & 511 is 0, while 768 & 767 is
      // 512.
      EXPECT_TRUE(side >= 64 && side <= 4096 && (side & (side - 1)) == 0) << file << " " << side;
    }
  }
}

TEST_F(SdffGenGuiTest, DistancesAreInRangeAndPlaceTheOutline) {
  FlexibleFont* font = fmgr->getFont((sdffDir + "/DejaVuSans.fnt").c_str());
  ASSERT_NE(font, nullptr);
  const IFontLoader::Font& def = font->getFontDefintion();
  irr::video::IImage* atlas = device->getVideoDriver()->createImageFromFile((sdffDir + "/DejaVuSans.png").c_str());
  ASSERT_NE(atlas, nullptr);
  auto alpha = [&](irr::u32 x, irr::u32 y) { return atlas->getPixel(x, y).getAlpha(); };
  int glyphs = 0;
  for (const auto& entry : def.characters) {
    const IFontLoader::FontCharacter& g = entry.second;
    // With no width, g.x + g.width - 1 would be a pixel outside the glyph.
    if (g.width == 0) continue;
    ++glyphs;
    // The box leaves room for the whole fall-off: its border is (nearly) fully outside.
    int maxBorder = 0, maxInside = 0;
    for (irr::u32 x = g.x; x < g.x + g.width; ++x) {
      maxBorder = std::max({maxBorder, int(alpha(x, g.y)), int(alpha(x, g.y + g.height - 1))});
    }
    for (irr::u32 y = g.y; y < g.y + g.height; ++y) {
      maxBorder = std::max({maxBorder, int(alpha(g.x, y)), int(alpha(g.x + g.width - 1, y))});
      for (irr::u32 x = g.x; x < g.x + g.width; ++x) maxInside = std::max(maxInside, int(alpha(x, y)));
    }
    EXPECT_LE(maxBorder, 16) << "glyph " << entry.first;
    // Only a little above the outline level of 127.5, so a thin stroke need not reach 255.
    EXPECT_GT(maxInside, 140) << "glyph " << entry.first << " has no inside";
    const irr::video::SColor c = atlas->getPixel(g.x + g.width / 2, g.y + g.height / 2);
    // Each channel is at most 255, so the sum is reached only when all three are full.
    EXPECT_EQ(c.getRed() + c.getGreen() + c.getBlue(), 3u * 255u) << "glyphs are white";
  }
  // Keeps the loop from passing on a font with few or no glyphs.
  EXPECT_GT(glyphs, 300);

  // The stem of I: 201/2048 em of DejaVu Sans, at the font's size in pixels, between the
  // two crossings of 128 on the middle row.
  const IFontLoader::FontCharacter& I = def.characters.at('I');
  const irr::u32 row = I.y + I.height / 2;
  std::vector<float> crossings;
  for (irr::u32 x = I.x; x + 1 < I.x + I.width; ++x) {
    const float a = alpha(x, row), b = alpha(x + 1, row);
    // Interpolates between two pixels on either side of the outline: 100 at x 10 and 155 at x 11
    // cross at 10 + 27.5 / 55 = 10.5. Alpha is a whole number, so it never equals 127.5, and b - a
    // cannot be 0 here.
    if ((a < 127.5f) != (b < 127.5f)) crossings.push_back(float(x) + (127.5f - a) / (b - a));
  }
  // One crossing into the stem and one out of it; the next line indexes both.
  ASSERT_EQ(crossings.size(), 2u);
  // At a size of 64 pixels the stem would be 201 / 2048 * 64 = 6.28 pixels wide.
  EXPECT_NEAR(crossings[1] - crossings[0], 201.f / 2048.f * float(def.size), 0.35f);
  atlas->drop();
}

TEST_F(SdffGenGuiTest, GeneratorIsDeterministicAndRefusesBadInput) {
  ASSERT_TRUE(std::filesystem::exists(generator)) << generator << " was not built";
  ASSERT_EQ(runGenerator({"--font", dejavu, "--out", tmp, "--name", "a"}), 0);
  // Run a uses the default thread count and b a single thread, so equal files show that the
  // threads do not affect the result.
  ASSERT_EQ(runGenerator({"--font", dejavu, "--out", tmp, "--name", "b", "--threads", "1"}), 0);
  EXPECT_EQ(readFile(tmp + "/a.png"), readFile(tmp + "/b.png"));
  std::string fntA = readFile(tmp + "/a.fnt"), fntB = readFile(tmp + "/b.fnt");
  // The description names its atlas image, the one difference expected between the two. The 5 is
  // the length of "b.png".
  fntB.replace(fntB.find("b.png"), 5, "a.png");
  EXPECT_EQ(fntA, fntB);

  // A chosen set of characters gets the space as well, and loads.
  ASSERT_EQ(runGenerator({"--font", dejavu, "--out", tmp, "--name", "c", "--chars", "65-66"}), 0);
  FlexibleFont* font = fmgr->getFont((tmp + "/c.fnt").c_str());
  ASSERT_NE(font, nullptr);
  // Codes 65 and 66 are A and B; the space makes three.
  EXPECT_EQ(font->getFontDefintion().characters.size(), 3u);

  // The case that passes a.png as a font relies on the first run above having written it: the file
  // exists but is no font.
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--font", tmp + "/missing.ttf", "--out", tmp, "--name", "d"}, 1},
      {{"--font", tmp + "/a.png", "--out", tmp, "--name", "d"}, 1},
      {{"--font", dejavu, "--out", tmp + "/no/such/dir", "--name", "d"}, 1},
      {{"--font", dejavu, "--out", tmp, "--name", "../d"}, 2},
      {{"--font", dejavu, "--out", tmp, "--name", "d", "--supersampling", "4"}, 1},
      {{"--font", dejavu, "--out", tmp, "--name", "d", "--chars", "70-65"}, 2},
      {{"--font", dejavu, "--out", tmp, "--name", "d", "--size", "-3"}, 2},
      {{"--font", dejavu, "--out", tmp}, 2},
      {{"--bogus", "x"}, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runGenerator(c.args), c.status) << c.args.back();
    // The successful runs wrote only a, b and c, so a d file here could only come from a refused
    // run.
    EXPECT_FALSE(std::filesystem::exists(tmp + "/d.fnt"));
    EXPECT_FALSE(std::filesystem::exists(tmp + "/d.png"));
  }
}

}  // namespace
