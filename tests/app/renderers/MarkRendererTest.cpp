// The label a mark shows at each zoom: whole, cut back to a word or to five bytes, or none;
// a cut never splits a UTF-8 character.
#include "MarkRenderer.h"

#include <gtest/gtest.h>

#include <string>

TEST(MarkRenderer, LabelByZoomAndLength) {
  struct Case {
    const char* name;
    double ratio;
    const char* label;
  } cases[] = {
      // Zoomed in: every name whole.
      {"Altstadt Markt Nord", 0.2099, "Altstadt Markt Nord"},
      // 15 bytes are never shortened.
      {"Fifteen bytes!!", 0.25, "Fifteen bytes!!"},
      // 19 bytes, spaces at 8 and 14: the last space from 15 down keeps 14 bytes.
      {"Altstadt Markt Nord", 0.21, "Altstadt Markt"},
      // A space at 15 itself keeps 15 bytes; one at 4 is the lowest still used.
      {"Sixteen bytesXX tail", 0.25, "Sixteen bytesXX"},
      {"Hut4 abcdefghijklmnop", 0.25, "Hut4"},
      // 20 bytes whose only space is at 2 (or 3): the first five bytes.
      {"XX Fliegerhorstwiese", 0.25, "XX Fl"},
      {"XXX Fliegerhorstwies", 0.2999, "XXX F"},
      {"NoSpacesAtAllInThisName", 0.25, "NoSpa"},
      // Five bytes that would split a character keep the character out.
      {"XX Gr\xc3\xbcnlandstreifen", 0.25, "XX Gr"},
      {"XX G\xc3\xbcnlandstreifen", 0.25, "XX G"},
      {"XX \xc3\xbc"
       "berlandwege",
       0.25, "XX \xc3\xbc"},
      {"AB \xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", 0.25, "AB "},
      {"A \xf0\x9f\x9a\xa9"
       "flagpolefieldXX",
       0.25, "A "},
      // From 0.3 on no label at all.
      {"Altstadt", 0.3, ""},
      {"Altstadt Markt Nord", 1e9, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MarkRenderer::labelText(c.name, c.ratio), c.label) << c.name << " at " << c.ratio;
}

TEST(MarkRenderer, Utf8PrefixOnBrokenText) {
  // Continuation bytes without a lead, and a lead at the end: never more than asked, never a
  // read past the text.
  struct Case {
    std::string text;
    size_t bytes;
    std::string prefix;
  } cases[] = {
      {"abc", 5, "abc"},
      {"abcdef", 0, ""},
      {std::string("\x80\x80\x80\x80\x80\x80", 6), 5, std::string("\x80\x80", 2)},
      {std::string("abcd\xc3", 5), 5, std::string("abcd\xc3", 5)},
      {std::string("abcd\xc3\xbc", 6), 5, "abcd"},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkRenderer::utf8Prefix(c.text, c.bytes), c.prefix);
}
