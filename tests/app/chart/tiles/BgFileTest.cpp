/*
 * Checks the text format of background lists from both sides: what the writer and the merge put
 * into a file, and what the reader makes of well-formed and odd bytes. A list is a header of
 * vendor, reserved line, kind and common flag, then one area per line, then a trailer. The later
 * tests build VendorBackgrounds on such files and check the paths, the area list and the deletion
 * derived from them. Each test works in its own temporary folder.
 */
#include "BgFile.h"
#include "VendorBackgrounds.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <numeric>

namespace {

// The kind and the flag have no initial value here. parseBgFile has to set both even when the file
// is missing or empty, which the tests below check.
struct Parsed {
  std::string vendor, reserved;
  IArea::BgType kind;
  bool common;
  std::vector<int> areas;
  std::string trailer;
};

// Asks for every optional output at once, so that a test can compare the whole result of one read.
Parsed parse(const std::string& path) {
  Parsed p;
  p.areas = parseBgFile(path, &p.vendor, &p.reserved, &p.kind, &p.common, &p.trailer);
  return p;
}

// The kind reported when no kind line was read. It differs from an empty kind line, which gives
// IFRH.
const IArea::BgType kUnset = static_cast<IArea::BgType>(5);

}  // namespace

TEST(BgFile, WrittenListsReadBackAndOnlyThreeKindsSurvive) {
  TempFolder t;
  const std::string f = t / "Acme.bg";
  // The areas are given out of order on purpose: the writer keeps 12 before 7 and does not sort.
  ASSERT_TRUE(writeBgFile(f, "Acme", IArea::IFR, false, {12, 7}));
  EXPECT_EQ(readFile(f), "Acme\nPlaceholder\nifr\n0\n12\n7\nPlaceholder");
  const Parsed p = parse(f);
  EXPECT_EQ(p.vendor, "Acme");
  EXPECT_EQ(p.reserved, "Placeholder");
  EXPECT_EQ(p.kind, IArea::IFR);
  EXPECT_FALSE(p.common);
  EXPECT_EQ(p.areas, (std::vector<int>{12, 7}));
  EXPECT_EQ(p.trailer, "Placeholder");

  // Kinds other than VFR and IFR are all written as ifrh, so NONE, AUTO and the unset kind cannot
  // be told apart after a round trip.
  const struct {
    IArea::BgType written, read;
  } kinds[] = {{IArea::VFR, IArea::VFR},   {IArea::IFR, IArea::IFR},   {IArea::IFRH, IArea::IFRH},
               {IArea::NONE, IArea::IFRH}, {IArea::AUTO, IArea::IFRH}, {kUnset, IArea::IFRH}};
  for (const auto& k : kinds) {
    ASSERT_TRUE(writeBgFile(f, "Acme", k.written, true, {}));
    EXPECT_EQ(parse(f).kind, k.read) << k.written;
    EXPECT_TRUE(parse(f).common);
  }
  EXPECT_EQ(t.entries(), std::vector<std::string>{"Acme.bg"}) << "no temporary file is left";
}

TEST(BgFile, TheReaderTakesWhatTheBytesSay) {
  const struct {
    const char* what;
    // A std::string, because one case holds a NUL byte and needs its length of 11 given: 8 bytes
    // up to the flag line, then the NUL, "1" and a line feed. The literal is split there since
    // "\01" would be read as a single octal escape.
    std::string text;
    std::string vendor, reserved;
    // Only the exact texts vfr and ifr are told apart from the rest. With carriage returns the
    // line is "vfr\r", which matches neither and becomes IFRH.
    IArea::BgType kind;
    // True unless the flag line was read and its number is 0, so an empty file counts as common. "
    // -2x" gives -2 and is true, "yes" gives 0 and is false.
    bool common;
    std::vector<int> areas;
    std::string trailer;
  } cases[] = {
      {"empty file", "", "", "", kUnset, true, {}, ""},
      {"header only", "A\nP\nvfr\n1\n", "A", "P", IArea::VFR, true, {}, ""},
      {"empty lines before the vendor and the reserved line are skipped",
       "\n\nA\n\nP\nifr\n0\n3\n", "A", "P", IArea::IFR, false, {3}, ""},
      {"an empty kind line is kind 2", "A\nP\n\n0\n", "A", "P", IArea::IFRH, false, {}, ""},
      {"kind texts are compared exactly", "A\nP\nVFR\n0\n", "A", "P", IArea::IFRH, false, {}, ""},
      {"carriage returns stay in the lines", "A\r\nP\r\nvfr\r\n0\r\n5\r\n6\r\nPlaceholder",
       "A\r", "P\r", IArea::IFRH, false, {}, "5\r6\rPlaceholder"},
      {"an empty area line is the root", "A\nP\nvfr\n0\n4\n\n9\nX", "A", "P", IArea::VFR, false,
       {4, 0, 9}, "X"},
      {"a letter after digits ends the list", "A\nP\nvfr\n0\n3\n12a\n7\n8\nPlaceholder", "A", "P",
       IArea::VFR, false, {3}, "12a78Placeholder"},
      {"duplicates are kept", "A\nP\nvfr\n0\n3\n3\n", "A", "P", IArea::VFR, false, {3, 3}, ""},
      {"a last line without line feed is the trailer", "A\nP\nvfr\n0\n3\n4", "A", "P", IArea::VFR,
       false, {3}, "4"},
      {"a signed area ends the list", "A\nP\nvfr\n0\n-3\n4\n", "A", "P", IArea::VFR, false, {},
       "-34"},
      {"an area too large for an int names none", "A\nP\nvfr\n0\n99999999999\n", "A", "P",
       IArea::VFR, false, {INT_MAX}, ""},
      {"common: strtol with spaces and a sign", "A\nP\nvfr\n -2x\n", "A", "P", IArea::VFR, true, {},
       ""},
      {"common: no number is 0", "A\nP\nvfr\nyes\n", "A", "P", IArea::VFR, false, {}, ""},
      {"common: 2^32 taken as a 32-bit int is 0", "A\nP\nvfr\n4294967296\n", "A", "P", IArea::VFR,
       false, {}, ""},
      {"common: a NUL ends the number", std::string("A\nP\nvfr\n\0" "1\n", 11), "A", "P",
       IArea::VFR, false, {}, ""},
  };
  TempFolder t;
  const std::string f = t / "x.bg";
  // The same file is overwritten for each case, so nothing of a longer earlier text may remain in
  // it.
  for (const auto& c : cases) {
    writeFile(f, c.text);
    const Parsed p = parse(f);
    EXPECT_EQ(p.vendor, c.vendor) << c.what;
    EXPECT_EQ(p.reserved, c.reserved) << c.what;
    EXPECT_EQ(p.kind, c.kind) << c.what;
    EXPECT_EQ(p.common, c.common) << c.what;
    EXPECT_EQ(p.areas, c.areas) << c.what;
    EXPECT_EQ(p.trailer, c.trailer) << c.what;
  }
  // A missing file reads as an empty one; null out-pointers are allowed.
  EXPECT_EQ(parse(t / "missing.bg").kind, kUnset);
  EXPECT_TRUE(parse(t / "missing.bg").common);
  writeFile(f, "A\nP\nvfr\n0\n1\n2\n");
  EXPECT_EQ(parseBgFile(f), (std::vector<int>{1, 2}));
}

TEST(BgFile, AListOfEveryAreaOfTheTreeIsReadWhole) {
  TempFolder t;
  std::vector<int> all(kAreaCount);
  // Fills in 0, 1, 2 and so on up to kAreaCount - 1, the longest list without duplicates.
  std::iota(all.begin(), all.end(), 0);
  const std::string f = t / "All.bg";
  ASSERT_TRUE(writeBgFile(f, "All", IArea::VFR, false, all));
  // Ties the size cap to the tree: if kAreaCount grows, the cap must still leave room for a list
  // of all areas.
  EXPECT_LT(readFile(f).size(), kMaxBgFileBytes);
  EXPECT_EQ(parseBgFile(f), all);

  // Beyond the cap nothing is read.
  writeFile(f, "A\nP\nvfr\n0\n" + std::string(kMaxBgFileBytes, '1'));
  EXPECT_TRUE(parseBgFile(f).empty());
}

TEST(BgFile, MergingStoresTheUnionAscendingWithTheNewHeader) {
  TempFolder t;
  const std::string f = t / "m.bg";
  ASSERT_TRUE(writeBgFile(f, "Old", IArea::VFR, true, {5, 3}));
  // The stored {5, 3} and the new {3, 9} become 3, 5, 9 with the shared 3 kept once. Vendor, kind
  // and flag come from this call, and nothing of the old header stays.
  ASSERT_TRUE(mergeBgFile(f, "New", IArea::IFR, false, {3, 9}));
  EXPECT_EQ(readFile(f), "New\nPlaceholder\nifr\n0\n3\n5\n9\nPlaceholder");
  const std::string missing = t / "new.bg";
  // Without an existing file there is nothing to merge: the list is stored as given, unsorted and
  // with its duplicate 9.
  ASSERT_TRUE(mergeBgFile(missing, "New", IArea::VFR, false, {9, 3, 9}));
  EXPECT_EQ(parseBgFile(missing), (std::vector<int>{9, 3, 9}));
}

// The area must be all digits and fit an int: 2147483647 is taken, one more is refused.
TEST(BgFile, ImageFileNames) {
  const struct {
    const char* name;
    bool ok;
    IArea::BgType kind;
    // In the rows that are refused, kind and area are fillers and are not compared as results.
    int area;
  } cases[] = {
      {"vfr_12.png", true, IArea::VFR, 12},
      {"ifr_7.png", true, IArea::IFR, 7},
      {"ifrh_431575.png", true, IArea::IFRH, 431575},
      {"ifrh_12.png", true, IArea::IFRH, 12},
      {"vfr_0.pngx", true, IArea::VFR, 0},  // anything after "png"
      {"vfr_2147483647.png", true, IArea::VFR, INT_MAX},
      {"vfr_2147483648.png", false, IArea::VFR, 0},
      {"vfr_.png.png", false, IArea::VFR, 0},
      {"vfr_12png", false, IArea::VFR, 0},
      {"vfr_12.pn", false, IArea::VFR, 0},
      {"vfr_1.pn", false, IArea::VFR, 0},  // 8 characters
      {"vfr_1.png", true, IArea::VFR, 1},
      {"vfr-12.png", false, IArea::VFR, 0},
      {"VFR_12.png", false, IArea::VFR, 0},
      {"vfr_1a.png", false, IArea::VFR, 0},
      {"ifrx_12.png", false, IArea::VFR, 0},
      {"", false, IArea::VFR, 0},
  };
  for (const auto& c : cases) {
    // Start values that no row expects, so an output left untouched by a successful parse is
    // noticed.
    IArea::BgType kind = IArea::AUTO;
    int area = -5;
    EXPECT_EQ(parseBgFileName(c.name, kind, area), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(kind, c.kind) << c.name;
      EXPECT_EQ(area, c.area) << c.name;
    } else {
      EXPECT_EQ(area, -5) << c.name << ": nothing is set";
    }
  }
}

TEST(VendorBackgrounds, ASetFindsItsImagesAndListsItsAreasInTextOrder) {
  TempFolder t;
  const std::string base = t.path() + "/";
  writeFile(t / "Acme.bg", "Acme\nPlaceholder\nifrh\n0\n431\n9\n10\n9\n");
  const VendorBackgrounds set(nullptr, t / "Acme.bg", base);
  EXPECT_EQ(set.getVendor(), "Acme");
  EXPECT_EQ(set.getFolderPath(), base + "Acme_Backgrounds/");
  EXPECT_EQ(set.getBgFilePath(), t / "Acme.bg");
  EXPECT_EQ(set.getBgType(), IArea::IFRH);
  EXPECT_FALSE(set.isCommon());
  // Sorted as text and without duplicates: "10" comes before "431" and "431" before "9", which
  // stands twice in the file but once here.
  EXPECT_EQ(set.calculateLeafList(), (std::vector<int>{10, 431, 9}));
  EXPECT_EQ(set.getBackgroundTexturePath(2, 431), base + "Acme_Backgrounds/ifrh_431.png");
  // Kind 3 has no prefix, so the file name is the bare area number.
  EXPECT_EQ(set.getBackgroundTexturePath(3, 431), base + "Acme_Backgrounds/431.png");
  // The path is only put together. Neither kind 0 nor area 8 belongs to this set, so a path is no
  // proof of a listed image.
  EXPECT_EQ(set.getBackgroundTexturePath(0, 8), base + "Acme_Backgrounds/vfr_8.png");
  // True although no image exists in the folder: the answer comes from the kind and the list, not
  // from the disk.
  EXPECT_TRUE(set.isBackgroundTextureLoadable(2, 431));
  EXPECT_FALSE(set.isBackgroundTextureLoadable(1, 431)) << "another kind";
  EXPECT_FALSE(set.isBackgroundTextureLoadable(2, 43)) << "a prefix of a listed area";

  const VendorBackgrounds missing(nullptr, t / "none.bg", base);
  EXPECT_EQ(missing.getVendor(), "");
  EXPECT_EQ(missing.getBgType(), kUnset);
  EXPECT_TRUE(missing.isCommon());
  EXPECT_TRUE(missing.calculateLeafList().empty());
}

TEST(VendorBackgrounds, DeletingASetRemovesItsListAndListedImagesOnly) {
  TempFolder t;
  const std::string base = t.path() + "/";
  const std::string folder = base + "Acme_Backgrounds/";
  // Lists areas 6 and 0 of kind vfr. Of the files below, vfr_7 is not listed, ifr_6 is of another
  // kind and dirty.ini is no image, so these three must stay.
  writeFile(t / "AcmeCommon.bg", "Acme\nPlaceholder\nvfr\n1\n6\n0\n");
  for (const char* name : {"vfr_6.png", "vfr_0.png", "vfr_7.png", "ifr_6.png", "dirty.ini"}) {
    writeFile(folder + name, "x");
  }
  VendorBackgrounds(nullptr, t / "AcmeCommon.bg", base).deleteFromStorage();
  EXPECT_FALSE(exists(t / "AcmeCommon.bg"));
  EXPECT_FALSE(exists(folder + "vfr_6.png"));
  EXPECT_FALSE(exists(folder + "vfr_0.png"));
  for (const char* kept : {"vfr_7.png", "ifr_6.png", "dirty.ini"}) {
    EXPECT_TRUE(exists(folder + kept)) << kept;
  }

  // A list file outside the base folder, or a vendor name that is a path, deletes nothing.
  writeFile(t / "sub/Acme.bg", "Acme\nPlaceholder\nvfr\n1\n7\n");
  // A subfolder of the base counts as outside: the list has to lie directly in the base folder.
  VendorBackgrounds(nullptr, t / "sub/Acme.bg", base).deleteFromStorage();
  EXPECT_TRUE(exists(t / "sub/Acme.bg"));
  EXPECT_TRUE(exists(folder + "vfr_7.png"));
  // This list does lie directly in its base sub/x/, so only the vendor name can stop the deletion.
  // Joined unchecked, "../x" would lead to sub/x/../x_Backgrounds/, which is just where the next
  // line puts a listed image.
  writeFile(t / "sub/x/Evil.bg", "../x\nPlaceholder\nvfr\n1\n7\n");
  writeFile(t / "sub/x_Backgrounds/vfr_7.png", "x");
  VendorBackgrounds(nullptr, t / "sub/x/Evil.bg", base + "sub/x/").deleteFromStorage();
  EXPECT_TRUE(exists(t / "sub/x/Evil.bg"));
  EXPECT_TRUE(exists(t / "sub/x_Backgrounds/vfr_7.png"));
}
