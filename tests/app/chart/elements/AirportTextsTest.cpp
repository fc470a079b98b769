/*
 * Checks the texts an AirportElement derives from its fields: labels, search names, navigation
 * frequencies and the markup of the details page. The tests fill the public fields directly; just
 * one search name check goes through setFromIni. Page tests look at the markup in its escaped
 * form, at the dump parsePage makes of it with the escapes resolved, or at both, so a page that
 * holds the right words but breaks the markup still fails.
 */
#include "AirportElement.h"
#include "IniFile.h"
#include "RemarksEncoding.h"
#include "UnitConverter.h"

#include "AirportTesting.h"
#include "ChartPageTesting.h"

#include <gtest/gtest.h>

#include <vector>

using namespace chart_testing;

namespace {

// Parts the plain remark from its extensions, key=value pairs joined by semicolons. It is a string
// so that it can be added to literals.
const std::string kMarker(1, kRemarksExtensionMarker);
// The heading opener of the details page.
const std::string kHead = "\\\\S1\\0\\135\\255\\0\\\\T\"";

// Keeps the element's own order, so a comparison fails on a changed order as well as on a missing
// name.
std::vector<std::string> searchNames(const AirportElement& a) {
  std::vector<std::string> names;
  for (int i = 0; i < a.getTrieInsertionNameCount(); ++i)
    names.push_back(a.getTrieInsertionName(i));
  return names;
}

// The text is sought in the parser's dump, not in the markup, so callers pass it without escapes.
// When parsing fails, the ASSERT leaves this helper alone; the calling test is marked as failed
// but runs on.
void expectParses(const std::string& hti, const std::string& shows) {
  const ParsedPage page = parsePage(hti);
  ASSERT_TRUE(page.parsed) << page.error << "\n" << hti;
  EXPECT_NE(page.dump.find(shows), std::string::npos) << shows << " not in\n" << page.dump;
}

}  // namespace

TEST(AirportTexts, Labels) {
  struct Case {
    const char *ident, *name;
    bool heliport;
    const char *full, *brief;
  };
  // The full label joins ident, name and kind and skips an empty ident. The brief one is the
  // ident, or the name where there is no ident, and doesn't tell a heliport from an airport.
  const Case cases[] = {
      {"EDXY", "Example Field", false, "EDXY - Example Field - Airport", "EDXY"},
      {"", "Example Field", false, "Example Field - Airport", "Example Field"},
      {"EDXY", "Example Field", true, "EDXY - Example Field - Heliport", "EDXY"},
      {"", "Pad", true, "Pad - Heliport", "Pad"},
  };
  for (const Case& c : cases) {
    AirportElement a;
    a.ident = c.ident;
    a.name = c.name;
    a.heliport = c.heliport;
    EXPECT_EQ(a.getIndicatedLabel(true, nullptr), c.full);
    EXPECT_EQ(a.getIndicatedLabel(false, nullptr), c.brief);
  }
}

TEST(AirportTexts, SearchNames) {
  struct Case {
    const char *ident, *name;
    std::string remarks;
    std::vector<std::string> names;
  };
  // Whole texts come first, then the extension values, i before g whatever their order in the
  // remarks, or the pieces of a text that has separators. A one-letter piece in front of a
  // separator is dropped while one at the end stays: "A-B" adds just "B", "ED.X" adds "ED" and
  // "X". Without the marker "g=no block" is plain remark text, and an extension with an empty
  // value still takes a place.
  const Case cases[] = {
      {"EDXY",
       "St. Peter-Ording Airfield",
       "",
       {"EDXY", "St. Peter-Ording Airfield", "St", "Peter", "Ording", "Airfield"}},
      {"", "A-B", "", {"A-B", "B"}},
      {"ED.X", "", "", {"ED.X", "ED", "X"}},
      {"EDDM",
       "Munich",
       "busy" + kMarker + "g=Franz Josef Strauss;i=MUC",
       {"EDDM", "Munich", "MUC", "Franz Josef Strauss"}},
      {"EDXY", "Field", "g=no block", {"EDXY", "Field"}},
      {"X", "", "r" + kMarker + "i=", {"X", ""}},
      // Tabs separate; "!" and bytes from 0x7F up belong to the tokens.
      {"", "Z\xC3\xBCrich\tGo!", "", {"Z\xC3\xBCrich\tGo!", "Z\xC3\xBCrich", "Go!"}},
  };
  for (const Case& c : cases) {
    AirportElement a;
    a.ident = c.ident;
    a.name = c.name;
    a.remarks = c.remarks;
    EXPECT_EQ(searchNames(a), c.names) << c.name;
    // One past the end gives an empty string. Since a listed name can be empty too, as in the "i="
    // case, the count and not an empty name marks the end.
    EXPECT_EQ(a.getTrieInsertionName(int(c.names.size())), "");
  }

  // A new fill makes them new.
  AirportElement a;
  // Reading the names before the refill matters: a list kept from this first call would show up as
  // stale below.
  EXPECT_EQ(searchNames(a), (std::vector<std::string>{"0000", "unnamed"}));
  IniFile ini;
  ini.set("", "Ident", "EDAB");
  ASSERT_TRUE(a.setFromIni(&ini));
  // The ini has no name, so the default "unnamed" is replaced by an empty one, which adds no
  // entry.
  EXPECT_EQ(searchNames(a), (std::vector<std::string>{"EDAB"}));
}

TEST(AirportTexts, NavigationFrequenciesComeFromTheApproaches) {
  AirportElement a;
  Runway runway;
  runway.direction = 90;
  // Index 1 is the opposite end: direction 90 makes it runway 27. Both approaches have the same
  // type, so they share one key and keep their order.
  runway.approaches[1] = {Approach{"ILS", 110, 300}, Approach{"ILS", 111, 50}};
  Runway named;
  named.name[0] = "09L";
  named.name[1] = "27R";
  named.approaches[0] = {Approach{"LOC", 109, 900}};
  a.runways = {runway, named};
  a.frequencies = {{"TWR", {Frequency{118, 500}}}};
  const FrequencyMap expected = {{"RWY 09L LOC", {Frequency{109, 900}}},
                                 {"RWY 27 ILS", {Frequency{110, 300}, Frequency{111, 50}}}};
  EXPECT_EQ(a.getNavFrequencies(), expected);
  EXPECT_EQ(a.getComFrequencies(), a.frequencies);
}

TEST(AirportTexts, ThePageOfATowerWithoutRunways) {
  AirportElement a;
  a.towered = true;
  // Grade 3 keeps the accuracy warning off the page. The elevation is left at its default, which
  // shows as "-".
  a.accuracy = 3;
  const units::UnitConverter imperial(true);
  const std::string page = a.createHTI(&imperial);
  EXPECT_EQ(page,
            "\\R\\T\"towered airport\"\\n\\\\S1\\0\\135\\255\\0\\\\T\"Elevation: - \"\\n\\n\\n");
  expectParses(page, "towered airport");
}

TEST(AirportTexts, ThePageOfAFieldWithARunwayFuelAndRemarks) {
  AirportElement a;
  a.isPrivate = a.towered = a.glider = true;
  a.accuracy = 1;
  a.elevation = 1500;
  a.trafficPatternAltitude = 1000;
  Runway runway;
  runway.direction = 90;
  runway.length = 3000;
  runway.width = 98;
  runway.surface = Runway::GRASS;
  runway.trafficSide[0] = Runway::LEFT;
  a.runways = {runway};
  a.fuel = "AVGAS 100LL";
  // A semicolon with ten blanks behind it and a written-out backslash n both become line breaks,
  // and the i extension is shown as a line of its own.
  a.remarks = "PPR;          Tel 123\\nno fee" + kMarker + "i=XYZ";
  const units::UnitConverter imperial(true);
  const std::string page = a.createHTI(&imperial);
  // In the expected page "\\n" is the markup's own line command, while "\n" is a real newline
  // inside a text.
  EXPECT_EQ(page,
            "\\R\\T\"private towered airport (special e.g. glider/ultralight activities)\"\\n" +
                kHead + "Warning: Low accuracy.\"\\n\\n" +  //
                kHead + "Elevation: 1500 ft \"\\n\\n" +     //
                kHead + "RWY: 09-27\"\\n\\n" +              //
                "\\\\T\"3000 x 98 ft (grass)\nNo known lights available\"\\n"
                "\\\\T\"Traffic pattern: 1000 feet; RWY 09: left, RWY 27: unknown\"\\n" +
                kHead + "Fuel: AVGAS 100LL\"\\n\\n" +  //
                kHead + "Remarks:\"\\n\\n\\\\T\"PPR\nTel 123\nno fee\nIATA Code: XYZ\"\\n\\n");
  expectParses(page, "IATA Code: XYZ");
}

TEST(AirportTexts, PageValuesFollowTheUnitsAndEscapeOutsideText) {
  const units::UnitConverter metric(false), imperial(true);
  IniFile metres;
  metres.set("", "DISTANCE", "m");
  // Starts with imperial units and then takes the distance unit from the ini, which turns runway
  // sizes to metres: 3280 ft shows as 1000.
  units::UnitConverter metresConverter(true);
  metresConverter.readDefaultUnitsFromIni(metres, "");

  struct Case {
    const char* what;
    const units::UnitConverter* units;
    int32_t elevation, length, width;
    const char *elevationText, *runwayText;
  };
  // Lengths and widths of zero or less are unknown, but an elevation may be negative: -20 is shown
  // and only the far lower -6000 becomes "-". With no converter the stored feet are printed as
  // they are.
  const Case cases[] = {
      {"kilometres", &metric, 1500, 0, 75, "Elevation: 457 m ", "unknown x 23 m (solid)"},
      {"metres", &metresConverter, -6000, 3280, -1, "Elevation: - ", "1000 x unknown m (solid)"},
      {"nautical miles", &imperial, -20, 3280, 0, "Elevation: -20 ft ",
       "3280 x unknown ft (solid)"},
      {"no converter", nullptr, 700, 10, 10, "Elevation: 700 ft ", "10 x 10 ft (solid)"},
  };
  for (const Case& c : cases) {
    AirportElement a;
    a.accuracy = 3;
    a.elevation = c.elevation;
    Runway runway;
    runway.surface = Runway::SOLID;
    runway.length = c.length;
    runway.width = c.width;
    a.runways = {runway};
    const std::string page = a.createHTI(c.units);
    EXPECT_NE(page.find(c.elevationText), std::string::npos) << c.what << "\n" << page;
    EXPECT_NE(page.find(c.runwayText), std::string::npos) << c.what << "\n" << page;
    expectParses(page, c.runwayText);
  }

  // Quotes in runway names become apostrophes; backslashes, quotes and a '#' at a line start
  // in fuel and remarks are escaped, so the page keeps its shape.
  AirportElement a;
  Runway runway;
  runway.name[0] = "0\"9";
  runway.name[1] = "2\\7";
  runway.trafficSide[1] = Runway::RIGHT;
  a.runways = {runway};
  a.fuel = "\"JET\" \\ A1";
  // Ten blanks break the line and so put the '#' at a line start, where it needs its escape. Nine
  // blanks don't, so the last semicolon stays in the text.
  a.remarks = "line;          #not a comment\\n\"x\";         nine";
  const std::string page = a.createHTI(&imperial);
  EXPECT_NE(page.find("RWY: 0'9-2\\\\7\""), std::string::npos) << page;
  EXPECT_NE(page.find("RWY 0'9: unknown, RWY 2\\\\7: right"), std::string::npos) << page;
  EXPECT_NE(page.find("Fuel: \\\"JET\\\" \\\\ A1\""), std::string::npos) << page;
  EXPECT_NE(page.find("line\n\\#not a comment\n\\\"x\\\";         nine"), std::string::npos)
      << page;
  expectParses(page, "not a comment");
  expectParses(page, "A1");
}

TEST(AirportTexts, QuotesAtTheEndsOfFuelAndRemarksShow) {
  AirportElement a;
  a.fuel = "JET \"A1\"";
  a.remarks = "\"PPR\" call \"Tower\"";
  const std::string page = a.createHTI(nullptr);
  // The "TEXT: " in front and the newline behind pin both ends, so a quote lost at the edge of the
  // text can't go unnoticed.
  expectParses(page, "TEXT: Fuel: JET \"A1\"\n");
  expectParses(page, "TEXT: \"PPR\" call \"Tower\"\n");
}

TEST(AirportTexts, AccuracyWarnings) {
  struct Case {
    int32_t grade;
    const char* warning;  // null: none
  };
  // Grades from 3 up give no warning; 0 and 1 have their own words, and other values, even
  // negative ones, count as medium.
  for (const Case& c : {Case{0, "Unknown"}, Case{1, "Low"}, Case{2, "Medium"}, Case{-4, "Medium"},
                        Case{3, nullptr}, Case{7, nullptr}}) {
    AirportElement a;
    a.accuracy = c.grade;
    const std::string page = a.createHTI(nullptr);
    if (c.warning) {
      EXPECT_NE(page.find(kHead + "Warning: " + c.warning + " accuracy.\"\\n\\n"),
                std::string::npos)
          << page;
      expectParses(page, c.warning);
    } else {
      EXPECT_EQ(page.find("Warning"), std::string::npos) << page;
    }
  }
}
