/*
 * Feeds forged PNG and JPEG headers to the size check, first from memory and then from files on
 * disk. The answer is a text: empty means the image is accepted, anything else is the reason it is
 * refused. The headers claim sizes with no matching pixel data behind them, so a case of 30000 x
 * 30000 pixels costs only a few bytes.
 */
#include "ImageHeader.h"

#include "ForgedPng.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

const unsigned char* bytesOf(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// A JPEG start: SOI, an APP0 segment, then a baseline frame header of width x height.
std::string jpeg(uint32_t width, uint32_t height) {
  // The length is passed because the literal holds a zero byte. The segment length 6 counts its
  // own two bytes and the four of JFIF, so the next marker follows directly.
  std::string out("\xFF\xD8\xFF\xE0\x00\x06JFIF", 10);
  out += std::string("\xFF\xC0\x00\x11\x08", 5);
  // A JPEG frame gives the height before the width, high byte first: 1000 is 0x03E8 and goes out
  // as 03, E8.
  out += char(height >> 8);
  out += char(height & 0xFF);
  out += char(width >> 8);
  out += char(width & 0xFF);
  out += std::string(12, '\x01');
  return out;
}

TEST(ImageHeader, ClaimedSizesAreCheckedAgainstTheKindsLimit) {
  // With true the size must match exactly and a JPEG is refused; with false the numbers are only
  // an upper limit.
  const ImageLimits tile{256, 256, true};
  const ImageLimits background{4096, 4096, false};
  struct Case {
    const char* name;
    std::string bytes;
    ImageLimits limits;
    bool accepted;
  };
  const Case cases[] = {
      {"tile of the tile size", forged_png::header(256, 256), tile, true},
      {"tile of 30000 pixels", forged_png::header(30000, 30000), tile, false},
      {"smaller tile", forged_png::header(128, 128), tile, false},
      {"JPEG as tile", jpeg(256, 256), tile, false},
      {"text as tile", "tile 0", tile, false},
      {"cut-off PNG header", forged_png::header(256, 256).substr(0, 20), tile, false},
      {"background at the limit", forged_png::header(4096, 1), background, true},
      {"background one beyond", forged_png::header(4097, 1), background, false},
      {"background without pixels", forged_png::header(0, 10), background, false},
      {"JPEG background", jpeg(2000, 1000), background, true},
      {"huge JPEG", jpeg(60000, 60000), background, false},
      {"JPEG without frame", std::string("\xFF\xD8\xFF\xD9", 4), background, false},
      {"JPEG segment running past the end", std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6), background, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string why = checkImageHeader(bytesOf(c.bytes), c.bytes.size(), c.limits);
    EXPECT_EQ(why.empty(), c.accepted) << why;
  }
  EXPECT_EQ(checkImageHeader(bytesOf(forged_png::header(30000, 30000)), 33, kAnyImageLimits),
            "30000 x 30000 pixels, more than 8192 x 8192");
}

TEST(ImageHeader, AFileIsJudgedByItsFirstBytes) {
  TempFolder folder;
  const std::string path = folder.path() + "/huge.png";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the check opens it.
  std::ofstream(path, std::ios::binary) << forged_png::header(30000, 30000, std::string(1000, '\0'));
  EXPECT_EQ(checkImageFile(path, ImageLimits{4096, 4096, false}), "30000 x 30000 pixels, more than 4096 x 4096");
  const std::string small = folder.path() + "/small.png";
  std::ofstream(small, std::ios::binary) << forged_png::blackImage(3, 2);
  EXPECT_EQ(checkImageFile(small, ImageLimits{4096, 4096, false}), "");
  EXPECT_EQ(checkImageFile(folder.path() + "/missing.png", kAnyImageLimits), "cannot be read");
}

}  // namespace
