/*
 * Checks how key and value extensions are packed behind the plain text of a remark, taken out
 * again and merged. Texts are written with '|' and pass through stored(), which puts the real
 * marker byte in, so both input and expectation stay readable. Parsed maps pass through sorted()
 * before they are compared. The last test chains add, merge and parse, so a wrong escape in one of
 * them shows as a lost or altered entry.
 */
#include "RemarksEncoding.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A stored text written with '|' for the marker byte.
std::string stored(std::string text) {
  for (char& c : text) {
    // Each '|' is replaced, so a case cannot hold a literal pipe as plain text.
    if (c == '|') c = kRemarksExtensionMarker;
  }
  return text;
}

// Copied into an ordered map, so a comparison does not depend on the iteration order of
// RemarksExtensions.
std::map<std::string, std::string> sorted(const RemarksExtensions& extensions) {
  return {extensions.begin(), extensions.end()};
}

struct ParseCase {
  const char* text;
  const char* plain;
  std::map<std::string, std::string> entries;
};

}  // namespace

TEST(RemarksEncoding, SplitsPlainRemarksFromTheExtensionBlock) {
  // The last marker splits the text: "p|q|k=v" keeps "p|q" as plain. The first of two equal keys
  // wins, and an entry without '=' or with a dangling backslash is dropped.
  const ParseCase cases[] = {
      {"no marker here", "no marker here", {}},
      {"abc|t=7000;m=123.450", "abc", {{"t", "7000"}, {"m", "123.450"}}},
      {"abc|t=7000;", "abc", {{"t", "7000"}}},
      {"abc|t=7000", "abc", {{"t", "7000"}}},
      {"x|fn=Info\\;Radio;fr=124.700", "x", {{"fn", "Info;Radio"}, {"fr", "124.700"}}},
      {"x|a=1;a=2", "x", {{"a", "1"}}},
      {"x|a=1;b", "x", {{"a", "1"}}},
      {"x|=5", "x", {{"", "5"}}},
      {"x|a=1\\", "x", {}},
      {"ends with marker|", "ends with marker", {}},
      {"p|q|k=v", "p|q", {{"k", "v"}}},
      {"x|k;e=v=w", "x", {{"k;e", "v=w"}}},  // ';' belongs to a key, '=' to a value
  };
  for (const ParseCase& c : cases) {
    // Starts filled, so a parse that leaves the output untouched fails.
    std::string plain = "old";
    RemarksExtensions map;
    parseRemarksExtension(stored(c.text), &plain, &map);
    EXPECT_EQ(plain, stored(c.plain)) << c.text;
    EXPECT_EQ(sorted(map), c.entries) << c.text;
    EXPECT_EQ(findEndOfRealRemarks(stored(c.text)), stored(c.plain).size()) << c.text;
  }

  // A null plain output is accepted, and an entry already in the map beats the parsed one.
  RemarksExtensions map{{"k", "old"}};
  parseRemarksExtension(stored("x|k=new;n=1"), nullptr, &map);
  EXPECT_EQ(sorted(map), (std::map<std::string, std::string>{{"k", "old"}, {"n", "1"}}));
}

TEST(RemarksEncoding, ReplacesAndMergesExtensionBlocks) {
  EXPECT_EQ(addExtensionsToRemark(stored("old|z=1"), {}), stored("old|z=1"));
  EXPECT_EQ(addExtensionsToRemark(stored("old|z=1"), {{"k", "v"}}), stored("old|k=v"));
  // Adding cuts at the first marker, unlike parsing, which splits at the last: "b" goes too.
  EXPECT_EQ(addExtensionsToRemark(stored("a|b|z=1"), {{"k", "v"}}), stored("a|k=v"));

  const std::string merged =
      mergeRemarksWithExtensions(stored("north|t=1"), " ", stored("south|t=2;m=3"));
  std::string plain;
  RemarksExtensions map;
  parseRemarksExtension(merged, &plain, &map);
  EXPECT_EQ(plain, "north south");
  // Both sides hold t, and the right one wins: 2, not 1.
  EXPECT_EQ(sorted(map), (std::map<std::string, std::string>{{"t", "2"}, {"m", "3"}}));

  // With one side empty the separator is left out.
  EXPECT_EQ(mergeRemarksWithExtensions("", " ", stored("b|k=v")), stored("b|k=v"));
  EXPECT_EQ(mergeRemarksWithExtensions(stored("a|k=v"), " ", ""), stored("a|k=v"));
  EXPECT_EQ(mergeRemarksWithExtensions("one", "\n", "two"), "one\ntwo");
}

TEST(RemarksEncoding, EscapedKeysAndValuesSurviveAMerge) {
  // Puts each character with a meaning in the block, ';', '=' and the backslash, into a key or a
  // value, and adds an empty key.
  const RemarksExtensions hostile{
      {"fn", "Info;Radio"}, {"a=b", "c\\d"}, {"semi;key", "x=y;"}, {"", "trailing\\"}};
  const std::string a = addExtensionsToRemark("left", hostile);
  const std::string merged = mergeRemarksWithExtensions(a, " ", stored("right|t=7000"));
  RemarksExtensions back;
  std::string plain;
  parseRemarksExtension(merged, &plain, &back);
  EXPECT_EQ(plain, "left right");
  RemarksExtensions expected = hostile;
  expected["t"] = "7000";
  EXPECT_EQ(sorted(back), sorted(expected));
}
