// The airport's title and subtitle and its rows in the selection list.
#include "AirportElement.h"
#include "AirportListTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Title falls back in order: identifier, then name, then kind. With an identifier the title is
// identifier, space, name, so an empty name still leaves "XXAA " with its space. The list label
// takes the identifier or else the name, never the kind. Names are UTF-8 in the element and wide
// in the title: bytes c3 bc become one U+00FC.
TEST(AirportListTexts, TitleFromIdentifierNameOrKind) {
  struct Case {
    std::string ident, name;
    bool heliport, isPrivate;
    std::wstring title;
    std::string label;
  } cases[] = {
      {"", "", true, true, L"Private Heliport", ""},
      {"", "", true, false, L"Heliport", ""},
      {"", "", false, true, L"Private Airport", ""},
      {"", "", false, false, L"Airport", ""},
      {"XXAA", "", false, false, L"XXAA ", "XXAA"},
      {"XXAA", "Rheinau", true, true, L"XXAA Rheinau", "XXAA"},
      {"", "M\xc3\xbchlbach", false, false, L"M\u00fchlbach", "M\xc3\xbchlbach"},
  };
  for (const Case& c : cases) {
    AirportElement airport;
    airport.ident = c.ident;
    airport.name = c.name;
    airport.heliport = c.heliport;
    airport.isPrivate = c.isPrivate;
    // Preset so that an output left unassigned fails; the subtitle must be emptied even without
    // frequencies.
    std::wstring title = L"old", subtitle = L"old";
    airportTitles(title, subtitle, &airport);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(subtitle, L"") << "no frequencies";
    EXPECT_EQ(airportSelectionListLabel(&airport), c.label);
    EXPECT_TRUE(airportSelectionListDetails(&airport, true).empty());
  }
}

// The detailed form adds the name only if there is an identifier, since otherwise the list label
// already is the name. The part after the point is padded to at least three digits: 5 gives 005,
// 1000 stays 1000. An empty frequency list still yields the key with blank text.
TEST(AirportListTexts, SubtitleAndDetailsShowTheBestFrequency) {
  struct Case {
    std::string ident, name;
    std::vector<Frequency> values;
    std::wstring subtitle;
    std::vector<std::string> detailed, plain;
  } cases[] = {
      {"XXAA",
       "Rheinau",
       {{118, 50}, {118, 100}},
       L"118.050, 118.100 TWR\n",
       {"Rheinau", "TWR", "118.050, 118.100"},
       {"TWR", "118.050, 118.100"}},
      {"",
       "Rheinau",
       {{123, 5}, {123, 1000}},
       L"123.005, 123.1000 TWR\n",
       {"TWR", "123.005, 123.1000"},
       {"TWR", "123.005, 123.1000"}},
      {"XXAA", "", {}, L" TWR\n", {"TWR", ""}, {"TWR", ""}},
  };
  for (const Case& c : cases) {
    AirportElement airport;
    airport.ident = c.ident;
    airport.name = c.name;
    // APP must not appear in any expected text: the texts show the one chosen entry, not the whole
    // map.
    airport.frequencies = {{"APP", {{120, 0}}}, {"TWR", c.values}};
    std::wstring title, subtitle;
    airportTitles(title, subtitle, &airport);
    EXPECT_EQ(subtitle, c.subtitle);
    EXPECT_EQ(airportSelectionListDetails(&airport, true), c.detailed) << c.name;
    EXPECT_EQ(airportSelectionListDetails(&airport, false), c.plain) << c.name;
  }
}
