/*
 * Checks how a textual bitmap font description and its page image become a font object, and how
 * the manager caches and hands out the result. For each test the fixture opens a null device,
 * writes a blank 512 x 256 page into a temporary folder and registers one loader with a new
 * manager. Tests write a description next to that page, often a changed copy of the good one, and
 * load it by path, so file access, parsing, range checks and texture lookup all take part. The
 * parser and the coordinate conversion are also called directly on data in memory.
 */
#include "BMFontLoader.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "NullDevice.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using irr::core::vector2df;

namespace {

// A 512 x 256 page and a complete description: the base every case below changes.
const char* const goodFont =
    "info face=\"Test Sans\" size=32 bold=0 italic=0\n"
    "common lineHeight=40 base=30 scaleW=512 scaleH=256 pages=1 packed=0\n"
    "page id=0 file=\"page.png\"\n"
    "chars count=3\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=30 xadvance=10 page=0 chnl=15\n"
    "char id=65 x=256 y=128 width=32 height=64 xoffset=-1 yoffset=+4 xadvance=20 page=0 chnl=15\n"
    "char id=86 x=300 y=0 width=20 height=30 xoffset=1 yoffset=5 xadvance=19 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-2\n";

// Replaces the first occurrence only. If nothing matches, the text comes back unchanged, so a
// refusal case with a misspelt pattern shows itself: the good font loads where null is expected.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The working directory is the process's: a case that moves it puts it back, or every later case
// of this program would resolve its relative paths in a folder that is gone.
class WorkingDirectoryRestorer {
public:
  WorkingDirectoryRestorer() : before(std::filesystem::current_path()) {}
  ~WorkingDirectoryRestorer() {
    std::error_code ignored;
    // The overload with an error code reports a failure instead of throwing, since an exception
    // that leaves a destructor ends the program.
    std::filesystem::current_path(before, ignored);
  }
  WorkingDirectoryRestorer(const WorkingDirectoryRestorer&) = delete;
  WorkingDirectoryRestorer& operator=(const WorkingDirectoryRestorer&) = delete;

private:
  const std::filesystem::path before;
};

class BMFontLoaderGuiTest : public testing::Test {
protected:
  void SetUp() override {
    device = openNullDevice(800, 600);
    ASSERT_NE(device, nullptr);
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::video::IImage* page =
        driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(512, 256));
    page->fill(irr::video::SColor(0, 255, 255, 255));
    ASSERT_TRUE(driver->writeImageToFile(page, (dir + "/page.png").c_str()));
    page->drop();
    fmgr = new FlexibleFontManager(device);
    loader = new BMFontLoader(fmgr);
    fmgr->addFontLoader(loader);
    // The manager holds its own reference, so the fixture gives up the one from new. The loader
    // pointer stays usable only while the manager lives.
    loader->drop();
  }
  void TearDown() override {
    // The manager was built on the device and has to go before it. One test deletes the manager
    // itself and sets the pointer to null, which makes this do nothing.
    delete fmgr;
    if (device) device->drop();
  }

  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    // Binary mode keeps the line ends as written, which the CR LF case relies on. The stream is a
    // temporary, so the file is closed and complete before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Loads through the manager, which owns the result.
  FlexibleFont* load(const std::string& text, const std::string& name = "font.fnt") {
    return fmgr->getFont(write(name, text).c_str());
  }

  // Has to stand before dir, whose initializer uses it: members are initialized in the order of
  // their declaration.
  TempFolder folder;
  const std::string dir = folder.path();
  irr::IrrlichtDevice* device = nullptr;
  FlexibleFontManager* fmgr = nullptr;
  BMFontLoader* loader = nullptr;
};

TEST_F(BMFontLoaderGuiTest, ReadsAGoodDescription) {
  FlexibleFont* font = load(goodFont);
  ASSERT_NE(font, nullptr);
  const IFontLoader::Font& f = font->getFontDefintion();
  EXPECT_EQ(f.size, 32u);
  EXPECT_EQ(f.lineHeight, 40u);
  EXPECT_EQ(f.base, 30u);
  ASSERT_EQ(f.characters.size(), 3u);
  // The texture corners follow from the page size: 256 / 512 and 128 / 256 are 0.5, (256 + 32) /
  // 512 is 0.5625 and (128 + 64) / 256 is 0.75. The description writes the y offset as +4, so an
  // explicit plus sign has to be read too.
  const IFontLoader::FontCharacter& a = f.characters.at(65);
  EXPECT_EQ(a.x, 256u);
  EXPECT_EQ(a.y, 128u);
  EXPECT_EQ(a.width, 32u);
  EXPECT_EQ(a.height, 64u);
  EXPECT_EQ(a.xoffset, -1);
  EXPECT_EQ(a.yoffset, 4);
  EXPECT_EQ(a.xadvance, 20u);
  EXPECT_EQ(a.minTexBB, vector2df(0.5f, 0.5f));
  EXPECT_EQ(a.maxTexBB, vector2df(0.5625f, 0.75f));
  EXPECT_EQ(f.kerning.at(std::wstring(L"AV")), -2);
  EXPECT_EQ(f.kerning.size(), 1u);
  EXPECT_NE(f.page, nullptr);
  EXPECT_EQ(f.pageSize, irr::core::dimension2du(512, 256));
}

TEST_F(BMFontLoaderGuiTest, LineEndsQuotesAndRepeatsDoNotChangeTheResult) {
  std::string crlf;
  for (char c : std::string(goodFont)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string noFinalLineFeed(goodFont);
  noFinalLineFeed.pop_back();
  // The added record gives id 86 a second time and the last one wins, so the advance is 7 instead
  // of 19. It also lacks page and chnl, which are not required.
  const std::string repeated =
      std::string(goodFont) + "char id=86 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 xadvance=7\n";

  FlexibleFont* a = load(crlf, "crlf.fnt");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getFontDefintion().characters.at(65).xadvance, 20u);
  EXPECT_EQ(a->getFontDefintion().base, 30u);

  FlexibleFont* b = load(noFinalLineFeed, "last.fnt");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getFontDefintion().kerning.at(std::wstring(L"AV")), -2);

  FlexibleFont* c = load(repeated, "repeat.fnt");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getFontDefintion().characters.at(86).xadvance, 7u);
}

TEST_F(BMFontLoaderGuiTest, ParsesRecordsKeysAndQuotedValues) {
  const std::string text = "info face=\"Two Words\" size=12\n\n  common a=1 a=2\tb=x\"y z\" c=\"multi\nline\"\nchars";
  const auto lines = BMFontLoader::parseLines(text.data(), text.size());
  std::vector<std::string> types;
  // Blank lines may show up as records without a type, so they are left out of the comparison. The
  // final chars ends with the data, without attribute or line feed.
  for (const auto& l : lines) if (!l.type.empty()) types.push_back(l.type);
  ASSERT_EQ(types, (std::vector<std::string>{"info", "common", "chars"}));
  const auto& info = lines[0];
  EXPECT_EQ(info.values.at("face"), "Two Words");
  EXPECT_EQ(info.values.at("size"), "12");
  const BMFontLoader::BMFontLine* common = nullptr;
  for (const auto& l : lines) if (l.type == "common") common = &l;
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(common->values.at("a"), "2");  // the last of a repeated key
  EXPECT_EQ(common->values.at("b"), "y z");  // a quote starts a quoted value
  EXPECT_EQ(common->values.at("c"), "multi\nline");
}

TEST_F(BMFontLoaderGuiTest, TypeOrKeyWithoutAttributeEndsAtTheLineFeed) {
  // Without a stop at the line feed, a type with no attributes would take the next word as its
  // key, and the records after it would be lost. The same holds for size below, which has no
  // equals sign: it is dropped and the common record after it stays whole.
  const std::string text = "kernings\nstray\ninfo size=5\n";
  const auto lines = BMFontLoader::parseLines(text.data(), text.size());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].type, "kernings");
  EXPECT_EQ(lines[1].type, "stray");
  EXPECT_EQ(lines[2].type, "info");
  EXPECT_EQ(lines[2].values.at("size"), "5");

  const std::string key = "info size\ncommon lineHeight=3\n";
  const auto lines2 = BMFontLoader::parseLines(key.data(), key.size());
  EXPECT_TRUE(lines2[0].values.empty());
  EXPECT_EQ(lines2[1].type, "common");
  EXPECT_EQ(lines2[1].values.at("lineHeight"), "3");
}

TEST_F(BMFontLoaderGuiTest, PagePathIsTheDescriptionsFolderOrTheFileAlone) {
  const WorkingDirectoryRestorer restorer;
  ASSERT_TRUE(device->getFileSystem()->changeWorkingDirectoryTo(dir.c_str()));
  std::string text(goodFont);
  // The name has no folder part, so the page is looked up by its bare name in the working
  // directory. The false leaves the buffer with the string, which has to outlive the file.
  irr::io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
      &text[0], irr::s32(text.size()), "relative.fnt", false);
  // Called without the manager, so the font is not cached and the test owns the reference that it
  // drops below.
  FlexibleFont* font = loader->loadFont(file);
  file->drop();
  ASSERT_NE(font, nullptr);
  irr::video::ITexture* page = font->getFontDefintion().page;
  ASSERT_NE(page, nullptr);
  // The font holds its page: removed from the driver's cache, it is still there to draw with.
  device->getVideoDriver()->removeTexture(page);
  EXPECT_EQ(page->getReferenceCount(), 1);
  font->drop();

  std::filesystem::create_directory(dir + "/sub");
  std::filesystem::copy_file(dir + "/page.png", dir + "/sub/inner.png");
  EXPECT_NE(load(replaced(goodFont, "page.png", "sub/inner.png"), "nested.fnt"), nullptr);
}

TEST_F(BMFontLoaderGuiTest, ExtensionIsFntInAnyCase) {
  struct Case {
    const char* path;
    bool loadable;
  } cases[] = {{"a.fnt", true},     {"dir/A.FNT", true}, {"x.Fnt", true}, {"a.fnt.bak", false},
               {"fnt", false},      {"a.fn", false},     {"", false},     {"a.fntx", false},
               {"dir.fnt/a", false}};
  for (const Case& c : cases) EXPECT_EQ(loader->isALoadableFileExtension(c.path), c.loadable) << c.path;
}

TEST_F(BMFontLoaderGuiTest, RefusesBrokenDescriptions) {
  // Out of range glyphs are normally dropped one by one, but the space glyph is required, so
  // losing it at x = 600 on a page 512 wide costs the whole font. The noise gets its length
  // explicitly, since its zero bytes would otherwise end the string early.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"no space glyph", replaced(goodFont, "char id=32 ", "char id=33 ")},
      {"space advance 0", replaced(goodFont, "yoffset=30 xadvance=10", "yoffset=30 xadvance=0")},
      {"size 0", replaced(goodFont, "size=32", "size=0")},
      {"no info line", replaced(goodFont, "info face", "comment face")},
      {"info without size", replaced(goodFont, "size=32", "height=32")},
      {"no common line", replaced(goodFont, "common ", "nommon ")},
      {"common without base", replaced(goodFont, "base=30", "bas=30")},
      {"huge line height", replaced(goodFont, "lineHeight=40", "lineHeight=4000000")},
      {"page id 1", replaced(goodFont, "page id=0", "page id=1")},
      {"second page", std::string(goodFont) + "page id=0 file=\"page.png\"\n"},
      {"no page line", replaced(goodFont, "page id=0", "pages id=0")},
      {"page without file", replaced(goodFont, "file=\"page.png\"", "name=\"page.png\"")},
      {"missing texture", replaced(goodFont, "page.png", "missing.png")},
      {"page outside the folder", replaced(goodFont, "page.png", "../page.png")},
      {"absolute page path", replaced(goodFont, "\"page.png\"", "\"/tmp/page.png\"")},
      {"char without xadvance", replaced(goodFont, "xoffset=1 yoffset=5 xadvance=19", "xoffset=1 yoffset=5")},
      {"kerning without amount", replaced(goodFont, " amount=-2", "")},
      {"space outside the page", replaced(goodFont, "char id=32 x=0 y=0", "char id=32 x=600 y=0")},
      {"empty file", ""},
      {"binary noise", std::string("\x89PNG\r\n\x1a\n\0\0\xff=\"", 14)},
  };
  int n = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(load(c.text, "bad" + std::to_string(n++) + ".fnt"), nullptr) << c.what;
  }
}

TEST_F(BMFontLoaderGuiTest, DropsRecordsWithValuesOutOfRange) {
  // 1114112 is one past the last Unicode code point. 500 + 13 = 513 and 250 + 7 = 257 exceed the
  // page by one pixel, while 511 + 1 and 255 + 1 just fit. For id 68, 4294967295 + 2 wraps round
  // to 1 in 32 bits, so a check that simply adds would let it pass.
  const std::string text = std::string(goodFont) +
                           "char id=1114112 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"
                           "char id=66 x=500 y=0 width=13 height=1 xoffset=0 yoffset=0 xadvance=1\n"
                           "char id=67 x=0 y=250 width=1 height=7 xoffset=0 yoffset=0 xadvance=1\n"
                           "char id=68 x=4294967295 y=0 width=2 height=1 xoffset=0 yoffset=0 xadvance=1\n"
                           "char id=69 x=0 y=0 width=1 height=1 xoffset=-40000 yoffset=0 xadvance=1\n"
                           "char id=70 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=99999\n"
                           "char id=71 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=-5\n"
                           "char id=72 x=511 y=255 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"
                           "kerning first=65 second=1114112 amount=1\n"
                           "kerning first=65 second=65 amount=99999\n";
  FlexibleFont* font = load(text);
  ASSERT_NE(font, nullptr);
  const auto& chars = font->getFontDefintion().characters;
  for (irr::u32 id : {1114112u, 66u, 67u, 68u, 69u, 70u}) EXPECT_EQ(chars.count(id), 0u) << id;
  // "-5" reads as 0 (no sign for unsigned values); the last pixel of the page is inside.
  EXPECT_EQ(chars.at(71).xadvance, 0u);
  EXPECT_EQ(chars.count(72), 1u);
  // The pair left is the good font's own; of the two added, one is dropped for its character and
  // one for its amount.
  EXPECT_EQ(font->getFontDefintion().kerning.size(), 1u);
}

TEST_F(BMFontLoaderGuiTest, TexCoordsWithFilteringOffset) {
  IFontLoader::Font f;
  f.pageSize = irr::core::dimension2du(512, 256);
  IFontLoader::FontCharacter c;
  c.x = 256;
  c.y = 128;
  c.width = 32;
  c.height = 64;
  f.characters[65] = c;
  BMFontLoader::convertFontCoords2TexCoords(f, true);
  // The filtering offset moves the near corner in by one texel, 256 to 257 and 128 to 129, and
  // leaves the far corner as it is.
  EXPECT_EQ(f.characters[65].minTexBB, vector2df(257.f / 512.f, 129.f / 256.f));
  EXPECT_EQ(f.characters[65].maxTexBB, vector2df(0.5625f, 0.75f));
  f.pageSize = irr::core::dimension2du(0, 0);
  // x changes as well, so that a recalculation would show up in the coordinates.
  f.characters[65].x = 0;
  BMFontLoader::convertFontCoords2TexCoords(f, false);  // no page size: unchanged, no division
  EXPECT_EQ(f.characters[65].maxTexBB, vector2df(0.5625f, 0.75f));
}

TEST_F(BMFontLoaderGuiTest, ManagerCachesByPathAndAsksTheFirstLoaderThatAcceptsIt) {
  FlexibleFont* a = load(goodFont);
  ASSERT_NE(a, nullptr);
  // Same path: the cached object, even after the file is gone.
  std::filesystem::remove(dir + "/font.fnt");
  EXPECT_EQ(fmgr->getFont((dir + "/font.fnt").c_str()), a);
  // No loader for the extension: null, and nothing is read.
  EXPECT_EQ(fmgr->getFont((dir + "/page.png").c_str()), nullptr);
  EXPECT_EQ(fmgr->getFont("does/not/exist.xyz"), nullptr);
}

TEST_F(BMFontLoaderGuiTest, FailedLoadsAreNotCached) {
  const std::string path = dir + "/later.fnt";
  EXPECT_EQ(fmgr->getFont(path.c_str()), nullptr);
  write("later.fnt", goodFont);
  // Had the manager stored the null of the first attempt under this path, the file written since
  // would not be noticed.
  EXPECT_NE(fmgr->getFont(path.c_str()), nullptr);
}

TEST_F(BMFontLoaderGuiTest, RemovedFontIsTheCallersAndAReloadMakesANewOne) {
  FlexibleFont* a = load(goodFont);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getReferenceCount(), 1);
  fmgr->removeFont(a);
  // If this call dropped the font again, its count would go from 1 to 0 and the test would hold a
  // freed object. As the old font stays alive, the new one cannot reuse its address, so comparing
  // the pointers below is meaningful.
  fmgr->removeFont(a);  // no longer cached: nothing
  FlexibleFont* b = fmgr->getFont((dir + "/font.fnt").c_str());
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  delete fmgr;  // drops b, not a
  fmgr = nullptr;
  EXPECT_EQ(a->getReferenceCount(), 1);
  a->drop();
}

TEST_F(BMFontLoaderGuiTest, WithoutOpenGLBothMaterialsAreAlphaBlending) {
  EXPECT_EQ(fmgr->getSDFFMaterialType(), irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
  EXPECT_EQ(fmgr->getSDFFWithShadowsMaterialType(), irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
  // The manager's constants start at the documented values.
  EXPECT_FLOAT_EQ(fmgr->getFatness(), 0.5f);
  EXPECT_FLOAT_EQ(fmgr->getSmoothing(), 0.0625f);
  EXPECT_FLOAT_EQ(fmgr->getBorderSize(), 0.f);
  EXPECT_EQ(fmgr->getBorderColor(), irr::video::SColor(255, 0, 0, 0));
  EXPECT_EQ(fmgr->getShadow().offset, vector2df(0.0005f, 0.0005f));
  float rgba[4];
  // SColor takes alpha first, while the floats come out as red, green, blue, alpha: 102 / 255 =
  // 0.4 for blue and 51 / 255 = 0.2 for alpha.
  FlexibleFontManager::convertColor2RGBAFloats(rgba, irr::video::SColor(51, 255, 0, 102));
  EXPECT_FLOAT_EQ(rgba[0], 1.f);
  EXPECT_FLOAT_EQ(rgba[1], 0.f);
  EXPECT_FLOAT_EQ(rgba[2], 0.4f);
  EXPECT_FLOAT_EQ(rgba[3], 0.2f);
}

}  // namespace
