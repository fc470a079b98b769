#include "InvalidCharDetector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What stays of a text typed key by key into a box: the detector sees the whole text again
// after every keystroke, as the input system runs it on each change.
std::string typeInto(IInvalidCharDetector& detector, const std::string& keys) {
  std::string text;
  std::size_t i = 0;
  while (i < keys.size()) {
    // One keystroke is one UTF-8 character.
    std::size_t len = 1;
    const unsigned char lead = static_cast<unsigned char>(keys[i]);
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    text = filterText(detector, text + keys.substr(i, len));
    i += len;
  }
  return text;
}

TEST(InvalidCharDetector, NumberBoxesKeepOnlyWhatTheirKindAllows) {
  struct Case {
    bool decimal;
    std::string keys;
    std::string left;
  };
  const Case cases[] = {
      {false, "1a-2", "12"},
      {false, "-5", "-5"},
      {false, "5-", "5"},
      {false, "--5", "-5"},
      {false, "1.5", "15"},
      {false, "4\xC3\xA4" "2", "42"},          // a two-byte letter vanishes whole
      {false, "\xE2\x82\xAC" "7", "7"},        // a three-byte sign in front, too
      {true, "1.2.3", "1.23"},
      {true, "-.5", "-.5"},
      {true, "--5", "-5"},
      {true, ".", "."},
      {true, "1-2", "12"},
      {true, "x1", "1"},
      {true, "3,5", "35"},
      {true, "2.\xF0\x9F\x98\x80" "5", "2.5"},  // a four-byte character in the fraction
  };
  for (const Case& c : cases) {
    InvalidIntDetector integer;
    InvalidDoubleDetector decimal;
    IInvalidCharDetector& detector =
        c.decimal ? static_cast<IInvalidCharDetector&>(decimal) : integer;
    EXPECT_EQ(typeInto(detector, c.keys), c.left)
        << (c.decimal ? "decimal" : "integer") << " box, keys \"" << c.keys << '"';
  }
}

TEST(InvalidCharDetector, ResetStartsTheTextAgain) {
  InvalidIntDetector integer;
  EXPECT_EQ(filterText(integer, "7"), "7");
  // The minus of a new text is its first byte again.
  EXPECT_EQ(filterText(integer, "-7"), "-7");
  InvalidDoubleDetector decimal;
  EXPECT_EQ(filterText(decimal, "0.5"), "0.5");
  EXPECT_EQ(filterText(decimal, "1.5"), "1.5");
}

}  // namespace
