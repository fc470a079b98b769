/*
 * Checks GUI helpers on a device from openNullDevice: text wrapping, rectangle limiting, loading
 * of files and INI data, overlay tests, colour sampling, the progress message and spacer elements.
 * The fixture opens an 800 by 480 device for each test and adds a font of fixed character width
 * and a temporary folder. Tests write their input into that folder, pass it through the engine's
 * file system and compare results with values that can be worked out by hand. For the archive case
 * a small zip is assembled byte by byte in memory. Most checks run from tables whose expected
 * values follow from 10 pixels per character or 20 colour steps per pixel.
 */
#include "AggregateGUIElement.h"
#include "EmptyGUIElement.h"
#include "GUIUtils.h"
#include "IniFile.h"
#include "NullDevice.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <irrlicht.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <string>

using namespace irr;
using core::recti;
using core::stringw;

namespace {

// Every character 10 pixels wide, so widths in the tests read as character counts.
class FixedWidthFont : public gui::IGUIFont {
 public:
  void draw(const core::stringw&, const core::rect<s32>&, video::SColor, bool, bool,
            const core::rect<s32>*) override {}
  core::dimension2d<u32> getDimension(const wchar_t* text) const override {
    // A newline counts as a character here and the height stays 10, so the width is only
    // meaningful for a single line: "abc d" measures 50.
    return core::dimension2d<u32>(u32(std::wcslen(text)) * 10, 10);
  }
  s32 getCharacterFromPos(const wchar_t*, s32) const override { return -1; }
  void setKerningWidth(s32) override {}
  void setKerningHeight(s32) override {}
  s32 getKerningWidth(const wchar_t*, const wchar_t*) const override { return 0; }
  s32 getKerningHeight() const override { return 0; }
  void setInvisibleCharacters(const wchar_t*) override {}
};

// Narrows each character to one char, so only ASCII text comes out unchanged. Newlines are spelled
// as backslash and n to keep a failure message on one line.
std::string utf8(const stringw& s) {
  std::string out;
  for (u32 i = 0; i < s.size(); ++i) out += s[i] == L'\n' ? std::string("\\n") : std::string(1, char(s[i]));
  return out;
}

// Appends the low byte first, as zip fields require; bits above the sixteenth are dropped.
void put16(std::string& b, unsigned v) {
  b += char(v & 0xFF);
  b += char((v >> 8) & 0xFF);
}
// Low half first, so 0x04034b50 becomes the bytes 50 4b 03 04, which begin with the letters PK.
void put32(std::string& b, unsigned long v) {
  put16(b, unsigned(v & 0xFFFF));
  put16(b, unsigned((v >> 16) & 0xFFFF));
}

// A zip archive with one stored (uncompressed) file.
std::string storedZip(const std::string& name, const std::string& data) {
  const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
  std::string z;
  put32(z, 0x04034b50);
  put16(z, 10);
  put16(z, 0);
  put16(z, 0);
  put16(z, 0);
  put16(z, 0x21);
  put32(z, crc);
  // Compressed and uncompressed size are equal because the data is stored as it is.
  put32(z, data.size());
  put32(z, data.size());
  put16(z, unsigned(name.size()));
  put16(z, 0);
  z += name + data;
  // The central directory starts behind the 30-byte local header, the name and the data. For
  // "packed.ini" with 11 bytes of content that is 30 + 10 + 11 = 51.
  const size_t cdOffset = z.size();
  put32(z, 0x02014b50);
  put16(z, 20);
  put16(z, 10);
  put16(z, 0);
  put16(z, 0);
  put16(z, 0);
  put16(z, 0x21);
  put32(z, crc);
  put32(z, data.size());
  put32(z, data.size());
  put16(z, unsigned(name.size()));
  put16(z, 0);
  put16(z, 0);
  put16(z, 0);
  put16(z, 0);
  put32(z, 0);
  // Offset of the local header, which is 0 because the archive begins with it.
  put32(z, 0);
  z += name;
  // Must be taken before the end record is appended: 46 fixed bytes plus the name, so 56 for
  // "packed.ini".
  const size_t cdSize = z.size() - cdOffset;
  put32(z, 0x06054b50);
  put16(z, 0);
  put16(z, 0);
  // Number of entries on this disk, followed by the number in total; both must match the single
  // directory entry above.
  put16(z, 1);
  put16(z, 1);
  put32(z, cdSize);
  put32(z, cdOffset);
  put16(z, 0);
  return z;
}

// GoogleTest builds a new fixture object for each test, so the device, the font and the folder are
// not shared between tests.
class GUIUtilsGuiTest : public testing::Test {
 protected:
  void SetUp() override {
    device = openNullDevice(800, 480);
    // A fatal failure here skips the test body, but TearDown still runs, which is why it checks
    // the device for null.
    ASSERT_NE(device, nullptr);
  }
  void TearDown() override {
    // The font comes from a member initialiser and exists even when SetUp failed. This gives back
    // the reference held since its creation.
    font->drop();
    if (device) device->drop();
  }
  std::string write(const std::string& name, const std::string& content) {
    const std::string path = dir + "/" + name;
    // The stream is a temporary and closes at the end of this statement, so the content is on disk
    // before the path is returned. Binary mode keeps zero bytes and line ends as given.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  IrrlichtDevice* device = nullptr;
  FixedWidthFont* font = new FixedWidthFont();
  TempFolder folder;
  // Initialised from folder and therefore has to stay declared after it.
  const std::string dir = folder.path();
};

}  // namespace

// At width 95 nine characters fit. "one two t" would fit, so the break goes back to the blank
// after "two"; "three four" needs 100 and breaks as well. A word without a blank is cut inside: at
// width 60 "verylo" fits, and its last character moves down to make room for the hyphen, giving
// "veryl-". Without hyphens the last fitting character moves down too, so width 45 yields pieces
// of three.
TEST_F(GUIUtilsGuiTest, WordWrapping) {
  const struct {
    const wchar_t* text;
    u32 width;
    bool hyphen, trim;
    const wchar_t* want;
  } cases[] = {
      // Fits "abc d" but not "abc de": the blank becomes the break and is dropped.
      {L"abc def", 55, false, false, L"abc\ndef"},
      // Fits four characters, not five: the hyphen replaces the last one that fitted.
      {L"abcdefgh", 45, true, false, L"abc-\ndef-\ngh"},
      {L"abcdefgh", 45, false, false, L"abc\ndef\ngh"},
      {L"ab\n\n", 100, false, false, L"ab\n\n"},
      {L"ab\n\n", 100, false, true, L"ab"},
      // An explicit newline starts a new line.
      {L"ab\ncd", 25, false, false, L"ab\ncd"},
      // Narrower than any character: letters pass, blanks and tabs break.
      {L"ab c\td", 5, false, false, L"ab\nc\nd"},
      {L"", 50, true, true, L""},
      {L"one two three four", 95, false, false, L"one two\nthree\nfour"},
      {L"a verylongword b", 60, true, false, L"a\nveryl-\nongwo-\nrd b"},
  };
  for (const auto& c : cases) {
    const stringw got = makeWordWrappedText(c.text, c.width, font, c.hyphen, c.trim);
    EXPECT_EQ(got, stringw(c.want)) << utf8(c.text) << " -> " << utf8(got);
  }

  // No font to measure with: the text stays as it is.
  EXPECT_EQ(makeWordWrappedText(L"abc def", 5, nullptr, true, true), stringw(L"abc def"));

  // Every line of a wrapped paragraph fits when its words do.
  const stringw text = L"The quick brown fox jumps over the lazy dog near the runway threshold.";
  // Twelve characters fit into 120 pixels, and the longest word, "threshold.", has ten, so no word
  // needs to be cut.
  const stringw wrapped = makeWordWrappedText(text, 120, font);
  u32 lineStart = 0;
  // Runs one step past the last character so that the final line, which has no newline behind it,
  // is measured too.
  for (u32 i = 0; i <= wrapped.size(); ++i) {
    if (i == wrapped.size() || wrapped[i] == L'\n') {
      EXPECT_LE((i - lineStart) * 10, 120u) << utf8(wrapped);
      lineStart = i + 1;
    }
  }
}

TEST_F(GUIUtilsGuiTest, ElementTextAndUnderline) {
  gui::IGUIStaticText* t = device->getGUIEnvironment()->addStaticText(
      L"aaaa bbbb cccc", recti(0, 0, 100, 20));
  // 80 of 100 pixels remain, so the margin of 0.1 comes off both sides. "aaaa bbbb" needs 90 and
  // has to break. With 0.6 the same sum turns negative.
  breakGUIElementText(t, font, 0.1f);  // 80 pixels
  EXPECT_EQ(stringw(t->getText()), stringw(L"aaaa\nbbbb\ncccc"));
  breakGUIElementText(t, font, 0.6f);  // no width left: no crash, nothing broken but blanks
  // The dashes reach one past the text: 40 pixels of "abcd" give five dashes of 10 pixels, and an
  // empty text still gives one.
  EXPECT_EQ(calculateUnderlineDashes(font, L""), stringw(L"-"));
  EXPECT_EQ(calculateUnderlineDashes(font, L"abcd"), stringw(L"-----"));
}

// A rectangle that fits is moved without changing its size: -20..30 is 50 wide and becomes 0..50.
// One that is too large is cut to the screen only in the dimension concerned: -50..151 becomes
// 0..100 while the height stays 50.
TEST_F(GUIUtilsGuiTest, LimitRect) {
  const recti screen(0, 0, 100, 100);
  const struct {
    recti in, want;
  } cases[] = {
      {recti(90, 90, 110, 110), recti(80, 80, 100, 100)},
      {recti(10, 10, 20, 20), recti(10, 10, 20, 20)},
      {recti(-20, 10, 30, 40), recti(0, 10, 50, 40)},
      // Too large both ways: shrunk in both dimensions at once.
      {recti(0, 0, 200, 200), recti(0, 0, 100, 100)},
      {recti(-50, 0, 151, 50), recti(0, 0, 100, 50)},
  };
  for (const auto& c : cases) {
    const recti got = limitRect(c.in, screen);
    EXPECT_EQ(got, c.want) << got.UpperLeftCorner.X << "," << got.UpperLeftCorner.Y << ","
                           << got.LowerRightCorner.X << "," << got.LowerRightCorner.Y;
  }
}

TEST_F(GUIUtilsGuiTest, IniFromPlainFilesAndArchives) {
  io::IFileSystem* fs = device->getFileSystem();
  IniFile ini;
  // Set before any file is read, to show that reading merges into the object instead of replacing
  // its content. The steps below keep using the same object and build on each other.
  ini.set("S", "keep", "1");
  readIniWithAssetSupport(fs, write("a.ini", "[S]\nk = v\n").c_str(), ini);
  EXPECT_EQ(ini.get("S", "k"), "v");
  EXPECT_EQ(ini.get("S", "keep"), "1");

  // A missing file leaves the object as it was.
  readIniWithAssetSupport(fs, (dir + "/missing.ini").c_str(), ini);
  EXPECT_EQ(ini.get("S", "k"), "v");

  // Packed assets: a file inside an archive the file system has mounted.
  const std::string zip = write("assets.zip", storedZip("packed.ini", "[P]\nx = 42\n"));
  ASSERT_TRUE(fs->addFileArchive(zip.c_str()));
  // The bare name is found through the archive mounted just before; no file of that name was
  // written to the folder.
  readIniWithAssetSupport(fs, "packed.ini", ini);
  EXPECT_EQ(ini.get("P", "x"), "42");

  // An empty file changes nothing.
  readIniWithAssetSupport(fs, write("empty.ini", "").c_str(), ini);
  EXPECT_EQ(ini.get("P", "x"), "42");
}

TEST_F(GUIUtilsGuiTest, LoadWholeFiles) {
  io::IFileSystem* fs = device->getFileSystem();
  // The explicit length keeps the zero byte in the middle; without it the string would end after
  // "bin".
  const std::string content("bin\0ary\xff", 8);
  // The path string is a temporary that is gone when load is called below, so the returned
  // function must not depend on the pointer it was given.
  std::function<bool(char*&, std::size_t&)> load =
      createLoadFileFunction(fs, write("data.bin", content).c_str());
  char* buf = nullptr;
  std::size_t size = 0;
  ASSERT_TRUE(load(buf, size));
  EXPECT_EQ(std::string(buf, size), content);
  // The loader allocates the buffer and the caller releases it with delete[].
  delete[] buf;

  // A marker address that is never dereferenced or freed. It shows that a failed load writes to
  // neither output.
  char* untouched = reinterpret_cast<char*>(0x1);
  std::size_t untouchedSize = 77;
  EXPECT_FALSE(loadFileWithAssetSupport(fs, (dir + "/nope").c_str(), untouched, untouchedSize));
  EXPECT_EQ(untouched, reinterpret_cast<char*>(0x1));
  EXPECT_EQ(untouchedSize, 77u);

  // An empty file is a success of size 0, not an error. If the load failed, the assertion would
  // leave the test here, so the buffer already released above is not deleted twice.
  ASSERT_TRUE(loadFileWithAssetSupport(fs, write("empty.bin", "").c_str(), buf, size));
  EXPECT_EQ(size, 0u);
  delete[] buf;
}

TEST_F(GUIUtilsGuiTest, OverlayTests) {
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  gui::IGUIElement* root = env->getRootGUIElement();
  gui::IGUIElement* panel = env->addStaticText(L"", recti(100, 100, 200, 200));
  gui::IGUIElement* child = env->addStaticText(L"", recti(10, 10, 50, 50), false, true, panel);
  // child covers 110..150 on the screen.
  EXPECT_TRUE(isOverlayedBySingleGUIElement(child, recti(140, 140, 160, 160)));
  EXPECT_FALSE(isOverlayedBySingleGUIElement(child, recti(150, 150, 160, 160)));  // edges touch
  EXPECT_TRUE(isOverlayedBySingleGUIElement(child, core::vector2di(150, 150)));   // edge point
  EXPECT_FALSE(isOverlayedBySingleGUIElement(child, core::vector2di(151, 150)));
  EXPECT_TRUE(isOverlayedByGUIElements(root, core::vector2di(120, 120)));
  // The area lies within the 800 by 480 screen but under no child, so the root element itself does
  // not count as an overlay.
  EXPECT_FALSE(isOverlayedByGUIElements(root, recti(300, 300, 310, 310)));

  // A hidden parent hides its subtree.
  panel->setVisible(false);
  EXPECT_FALSE(isOverlayedBySingleGUIElement(child, recti(140, 140, 160, 160)));
  EXPECT_FALSE(isOverlayedByGUIElements(root, core::vector2di(120, 120)));
}

TEST_F(GUIUtilsGuiTest, InterpolatedColour) {
  video::IImage* img =
      device->getVideoDriver()->createImage(video::ECF_A8R8G8B8, core::dimension2du(8, 8));
  for (u32 y = 0; y < 8; ++y) {
    // Red and green grow by 20 per pixel, so the expected colour at a fractional position is
    // simply 20 times the coordinate: x = 3.5 gives red 70, y = 4.5 gives green 90.
    for (u32 x = 0; x < 8; ++x) img->setPixel(x, y, video::SColor(255, x * 20, y * 20, 100));
  }
  const struct {
    double x, y;
    video::SColor want;
  } cases[] = {
      {3, 4, video::SColor(255, 60, 80, 100)},
      {3.5, 4.5, video::SColor(255, 70, 90, 100)},
      // At the last pixel only it lies inside the image.
      {7.5, 7.5, video::SColor(255, 140, 140, 100)},
      // No pixel of the image around it.
      {-5, -5, video::SColor(0, 0, 0, 0)},
      {-1, 0, video::SColor(0, 0, 0, 0)},
      {NAN, 2, video::SColor(0, 0, 0, 0)},
      {1e300, 2, video::SColor(0, 0, 0, 0)},
  };
  // Outside the image the result is fully transparent black. NAN and 1e300 are in the table
  // because neither can be converted to an integer pixel index.
  for (const auto& c : cases) {
    const video::SColor got = getInterpolatedColor(img, c.x, c.y);
    EXPECT_EQ(got.color, c.want.color) << c.x << ", " << c.y << ": " << got.getRed() << " "
                                       << got.getGreen() << " " << got.getBlue();
  }
  img->drop();
}

TEST_F(GUIUtilsGuiTest, ShowStateWithoutAnActiveWindowOnlyRunsTheDevice) {
  EXPECT_TRUE(showState(device, L"Copying files..."));
  // The return value tells whether the device still runs, so closing it turns the next result to
  // false.
  device->closeDevice();
  EXPECT_FALSE(showState(device, L"Copying files..."));
}

TEST_F(GUIUtilsGuiTest, EmptyElementIsASpacerWithTheSameValuesWhenActive) {
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  // A null parent places the element under the root. The only reference left belongs to the
  // parent, so the test must not drop the element.
  EmptyGUIElement* gap = new EmptyGUIElement(env, 1.f, 2.f, true, true, -1, nullptr, nullptr,
                                             recti(0, 0, 10, 10));
  EXPECT_EQ(gap->getParent(), env->getRootGUIElement());
  EXPECT_EQ(gap->getReferenceCount(), 1);  // the parent's
  gap->setActive(true, false);
  EXPECT_TRUE(gap->isActive());
  EXPECT_EQ(gap->getRecommendedSpace(), 1.f);
  EXPECT_EQ(gap->getAspectRatio(), 2.f);

  // In a column 101 pixels high, spacers of 1, 1 and 2 share the height 25, 25, 50.
  EmptyGUIElement* a = new EmptyGUIElement(env, 1.f, 1.f, false, false, -1, nullptr, nullptr,
                                           recti(0, 0, 1, 1));
  EmptyGUIElement* b = new EmptyGUIElement(env, 1.f, 1.f, false, false, -1, nullptr, nullptr,
                                           recti(0, 0, 1, 1));
  EmptyGUIElement* c = new EmptyGUIElement(env, 2.f, 1.f, false, false, -1, nullptr, nullptr,
                                           recti(0, 0, 1, 1));
  // The weights add up to 4: 101 * 1 / 4 = 25.25 and 101 * 2 / 4 = 50.5. Heights are the whole
  // parts, which leaves one of the 101 pixels unused.
  AggregateGUIElement* column = new AggregateGUIElement(
      env, 1.f, 1.f, 1.f, 1.f, false, false, false, {a, b, c}, {}, false, -1, nullptr, nullptr,
      recti(0, 0, 50, 101));
  column->updateAbsolutePosition();
  EXPECT_EQ(a->getRelativePosition().getHeight(), 25);
  EXPECT_EQ(b->getRelativePosition().getHeight(), 25);
  EXPECT_EQ(c->getRelativePosition().getHeight(), 50);
}
