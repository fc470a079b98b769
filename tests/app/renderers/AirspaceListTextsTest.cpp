// The texts that present an airspace in the tap's selection list and the details titles.
#include "AirspaceListTexts.h"

#include "AirspaceElement.h"
#include "IniFile.h"
#include "RemarksEncoding.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

namespace {

// Limits are whole feet, whatever the reference: the table below turns 2500 into 762 m, and 9500
// with reference FL into FL95. Name and remarks stay at the element's defaults, so a test that
// needs them sets them afterwards.
AirspaceElement airspace(const std::string& cls, int32_t bottom,
                         AirspaceElement::AltitudeReference bottomRef, int32_t top,
                         AirspaceElement::AltitudeReference topRef) {
  AirspaceElement a;
  a.airspaceClass = cls;
  a.bottom = bottom;
  a.bottomReference = bottomRef;
  a.top = top;
  a.topReference = topRef;
  return a;
}

// The unit goes in through an ini section built in memory, the same way a user's setting is read.
// Any argument other than FEET gives metres.
units::UnitConverter converter(units::LengthUnit altitude) {
  units::UnitConverter units(true);
  IniFile ini;
  ini.set("u", "ALTITUDE", altitude == units::FEET ? "ft" : "m");
  units.readDefaultUnitsFromIni(ini, "u");
  return units;
}

}  // namespace

TEST(AirspaceListTexts, AltitudeBandInTheUsersUnit) {
  using A = AirspaceElement;
  const units::UnitConverter feet = converter(units::FEET);
  const units::UnitConverter metres = converter(units::METER);
  // Checks that the ini value took effect. If it did not, both converters would share one default
  // and the failures in the table would point at the band instead.
  ASSERT_EQ(feet.getDefaultUnit(units::ALTITUDE), uint32_t(units::FEET));
  ASSERT_EQ(metres.getDefaultUnit(units::ALTITUDE), uint32_t(units::METER));
  struct Case {
    A a;
    // Points to one of the two converters above, which must outlive the table; null asks for the
    // text without a converter.
    const units::UnitConverter* units;
    const char* band;
  } cases[] = {
      {airspace("C", 0, A::MSL, 4500, A::MSL), &feet, "SFC - 4500 MSL"},
      {airspace("C", A::kUnlimited, A::AGL, 4500, A::MSL), &feet, "SFC - 4500 MSL"},
      {airspace("D", 2500, A::AGL, 9500, A::FL), &feet, "2500AGL - FL95"},
      {airspace("D", 2500, A::AGL, 9500, A::FL), &metres, "762AGL - 2896 FL"},
      {airspace("E", 6500, A::FL, A::kUnlimited, A::MSL), &feet, "FL65 - UNL"},
      {airspace("E", 6500, A::FL, A::kUnlimited, A::MSL), &metres, "1981FL - UNL"},
      {airspace("TP", 0, A::AGL, 1000, A::AGL), &feet, "1000 AGL"},
      {airspace("TP", 0, A::AGL, 1000, A::AGL), &metres, "305 AGL"},
      // Without a converter the band is in feet.
      {airspace("C", 1500, A::MSL, 4500, A::MSL), nullptr, "1500MSL - 4500 MSL"},
  };
  // In metres a flight level loses its short form and becomes a converted number: 9500 ft x 0.3048
  // = 2895.6, written as "2896 FL" instead of "FL95". A band from the ground up to an AGL top
  // names the top alone, so 1000 ft reads "1000 AGL" or "305 AGL". The plain list row must be
  // exactly this one band.
  for (const Case& c : cases) {
    EXPECT_EQ(airspaceAltitudeBand(c.a, c.units), c.band) << c.band;
    // The list function takes pointers to non-const objects, while the table row is const, hence
    // the copy here and the const_cast on the converter.
    AirspaceElement copy = c.a;
    const std::vector<std::string> lines =
        airspaceSelectionListDetails(&copy, const_cast<units::UnitConverter*>(c.units), false);
    // Stops the test before lines[0] could be read from an empty vector.
    ASSERT_EQ(lines.size(), 1u) << c.band;
    EXPECT_EQ(lines[0], c.band);
  }
}

TEST(AirspaceListTexts, DetailedRowAddsNameAndRemarkLines) {
  units::UnitConverter feet = converter(units::FEET);
  AirspaceElement a = airspace("D", 0, AirspaceElement::MSL, 4500, AirspaceElement::MSL);
  a.name = "LANGEN";
  // The pairs are packed into the remark next to ordinary text. The expected rows show that the
  // ordinary text is not listed, and that the station name and its frequency take a line each.
  a.remarks = addExtensionsToRemark("plain words", {{"fn", "Information"}, {"fr", "123.450"}});
  EXPECT_EQ(airspaceSelectionListDetails(&a, &feet, false),
            (std::vector<std::string>{"SFC - 4500 MSL"}));
  EXPECT_EQ(airspaceSelectionListDetails(&a, &feet, true),
            (std::vector<std::string>{"LANGEN", "SFC - 4500 MSL", "Information: ", "123.450"}));

  struct Case {
    RemarksExtensions pairs;
    std::vector<std::string> after;  // the lines after the name and band
  } cases[] = {
      {{{"t", "7000"}, {"m", "123.450"}}, {"Code: 7000", "Monitor: 123.450"}},
      {{{"fr", "119.900"}}, {"119.900"}},
      {{{"fn", "Langen Radar"}}, {}},  // a station without its frequency says nothing
      {{}, {}},
  };
  for (const Case& c : cases) {
    // The same element is reused, so its remark is replaced on each round. The text part is empty,
    // which leaves the pairs as the one source of extra lines.
    a.remarks = addExtensionsToRemark("", c.pairs);
    std::vector<std::string> expected = {"LANGEN", "SFC - 4500 MSL"};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(airspaceSelectionListDetails(&a, &feet, true), expected) << a.remarks;
  }
  // An empty name must not leave a blank first line: the detailed row then equals the plain one.
  a.name.clear();
  a.remarks.clear();
  EXPECT_EQ(airspaceSelectionListDetails(&a, &feet, true),
            (std::vector<std::string>{"SFC - 4500 MSL"}));
}

TEST(AirspaceListTexts, LabelsAndTitles) {
  units::UnitConverter feet = converter(units::FEET);
  struct Case {
    const char* cls;
    const char* name;
    const char* label;
  } cases[] = {
      {"D", "FRANKFURT", "Class D"},
      {"TP", "EDFE", "Traffic Pattern"},
      {"RAS", "ZONE 5 TMZ", "TMZ"},
      {"RAS", "RMZ EDDF", "EDDF"},
      // A radio area's name without a local type still heads its row.
      {"RAS", "FIS", "Class: RAS (FIS)"},
      {"RAS", "", "Class: RAS"},
  };
  // For a RAS, the last word of a name with several words becomes the whole label, so "ZONE 5 TMZ"
  // gives "TMZ". The single word "FIS" goes in brackets behind the class instead, and an empty
  // name leaves the class alone.
  for (const Case& c : cases) {
    AirspaceElement a = airspace(c.cls, 0, AirspaceElement::MSL, 4500, AirspaceElement::MSL);
    a.name = c.name;
    EXPECT_EQ(airspaceSelectionListLabel(&a, &feet), c.label) << c.name;
  }

  AirspaceElement a = airspace("C", 1500, AirspaceElement::MSL, 4500, AirspaceElement::MSL);
  a.name = "MÜNCHEN";
  // The old contents show that the strings are replaced, not appended to.
  std::wstring title = L"old", subtitle = L"old";
  airspaceTitles(title, subtitle, &a, &feet);
  EXPECT_EQ(title, L"Airspace C [1500MSL - 4500 MSL]");
  // The name is held as UTF-8, where the umlaut takes two bytes; in the wide title it must be one
  // character.
  EXPECT_EQ(subtitle, L"M\u00dcNCHEN");

  // With no airspace both strings must be cleared, as they still hold the texts of the call
  // before.
  airspaceTitles(title, subtitle, nullptr, &feet);
  EXPECT_TRUE(title.empty() && subtitle.empty());
  EXPECT_TRUE(airspaceSelectionListLabel(nullptr, &feet).empty());
  EXPECT_TRUE(airspaceSelectionListDetails(nullptr, &feet, true).empty());
}
