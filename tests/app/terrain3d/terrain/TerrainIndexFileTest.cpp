// Terrain index files: the exact bytes written, reading them back, the installer's form and
// damaged or odd files.
#include "TerrainIndexFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(TerrainIndexFile, WritesTheLayoutAndReadsItBack) {
  TempFolder folder;
  const std::string file = folder / "common.ti";
  // The layout is a line "0", the head, one id per line and the trail, which has no newline after
  // it.
  writeTIFile(file, "N/A", {12, 345}, "N/A");
  EXPECT_EQ(readFile(file), "0\nN/A\n12\n345\nN/A");
  // Starting from "x" shows that the parser really sets both strings.
  std::string head = "x", trail = "x";
  EXPECT_EQ(parseTIFile(file, &head, &trail), (std::vector<int>{12, 345}));
  EXPECT_EQ(head, "N/A");
  EXPECT_EQ(trail, "N/A");

  // Without ids the trail directly follows the head, and neither may be read as an id.
  writeTIFile(file, "N/A", {}, "N/A");
  EXPECT_EQ(readFile(file), "0\nN/A\nN/A");
  EXPECT_TRUE(parseTIFile(file, &head, &trail).empty());
  EXPECT_EQ(trail, "N/A");

  // Null is allowed for a head or trail the caller does not want.
  writeTIFile(file, "N/A", {-5, 0, 133150}, "N/A");
  EXPECT_EQ(parseTIFile(file, nullptr, nullptr), (std::vector<int>{-5, 0, 133150}));
  // A folder that does not exist: nothing written, nothing left behind.
  writeTIFile(folder / "gone/common.ti", "N/A", {1}, "N/A");
  // The one entry is the file written earlier: neither the folder "gone" nor a partial file was
  // made.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"common.ti"});
}

TEST(TerrainIndexFile, ReadsOddFiles) {
  TempFolder folder;
  const std::string file = folder / "x.ti";
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> ids;
    std::string head, trail;
  };
  // The last line is the trail even when nothing else follows the "0", so "0\nN/A" has an empty
  // head, and a file ending in a newline has an empty trail. Empty lines are skipped before the
  // head, but after it one counts as id 0. An id is the leading number of its line: "  42x" gives
  // 42, "abc" gives 0, and values too large for an int end at its limits.
  const Case cases[] = {
      {"installer's form", "0\nPlaceholder\n27863\n27864\n", {27863, 27864}, "Placeholder", ""},
      {"empty lines first", "\n\n0\n\nN/A\n7\nN/A", {7}, "N/A", "N/A"},
      {"empty line after the head", "0\nN/A\n\n8\nN/A", {0, 8}, "N/A", "N/A"},
      {"no number, spaces, sign", "0\nN/A\nabc\n  42x\n-3\n+4\nN/A", {0, 42, -3, 4}, "N/A", "N/A"},
      {"out of range", "0\nN/A\n99999999999\n-99999999999\nN/A", {INT_MAX, INT_MIN}, "N/A", "N/A"},
      {"carriage returns stay", "0\r\nN/A\r\n5\r\nN/A", {5}, "N/A\r", "N/A"},
      {"head only", "0\nN/A", {}, "", "N/A"},
      {"empty", "", {}, "", ""},
  };
  for (const Case& c : cases) {
    writeFile(file, c.bytes);
    std::string head, trail;
    EXPECT_EQ(parseTIFile(file, &head, &trail), c.ids) << c.what;
    EXPECT_EQ(head, c.head) << c.what;
    EXPECT_EQ(trail, c.trail) << c.what;
  }
  // A file that cannot be opened must clear both strings, not leave the "x" of the caller.
  std::string head = "x", trail = "x";
  EXPECT_TRUE(parseTIFile(folder / "missing.ti", &head, &trail).empty());
  EXPECT_EQ(head, "");
  EXPECT_EQ(trail, "");
  // A folder in place of a file gives no ids either.
  EXPECT_TRUE(parseTIFile(folder.path(), &head, &trail).empty());
}

}  // namespace
