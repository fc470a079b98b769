/*
 * Checks how the fields of an obstacle turn into a label, a hypertext page and ini text, and how
 * ini text turns back into fields. Altitudes are set in feet, and the converter passed to each
 * call decides the unit of the text. Pages are compared as exact strings and then parsed too, so
 * markup that matches the expectation but cannot be parsed still fails.
 */
#include "ObstructionElement.h"

#include "ChartPageTesting.h"
#include "IniFile.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

using namespace chart_testing;

namespace {

const units::UnitConverter kFeet(true);
const units::UnitConverter kMetres(false);

// The \\n at the end is a backslash followed by the letter n, which belongs to the markup, not a
// line break in the string.
std::string headingOf(const std::string& text) {
  return "\\S1\\0\\135\\255\\0\\\\T\"" + text + "\"\\n\\n";
}

}  // namespace

TEST(ObstructionElement, LabelsGiveTheAltitudeInTheUserUnitWithoutUnitLabel) {
  ObstructionElement obstacle;
  obstacle.altitudeMSL = 1000;
  EXPECT_EQ(obstacle.getIndicatedLabel(false, &kMetres), "Obstruction");
  // 1000 ft is 304.8 m and rounds to 305; the label shows the bare number for either converter.
  EXPECT_EQ(obstacle.getIndicatedLabel(true, &kMetres), "305 MSL - Obstruction");
  EXPECT_EQ(obstacle.getIndicatedLabel(true, &kFeet), "1000 MSL - Obstruction");
  obstacle.altitudeMSL = -100;  // -30.48 m
  EXPECT_EQ(obstacle.getIndicatedLabel(true, &kMetres), "-30 MSL - Obstruction");
  EXPECT_EQ(obstacle.getTrieInsertionNameCount(), 0);
}

TEST(ObstructionElement, PageHoldsLightsAltitudesAndRemarksWhenThereAreAny) {
  struct Case {
    bool lighting, accurate;
    std::string remarks;
    const units::UnitConverter* units;
    std::string page;
  };
  const std::string altitudesInFeet =
      headingOf("Altitude MSL: 1000 ft") + "\\" + headingOf("Altitude AGL: 150 ft");
  // Both flags share the first row: a missing light is stated, while the position is mentioned
  // just when it is inaccurate. The last case feeds backslash-n and quotes in the remarks; the
  // page must hold a real line break and escaped quotes.
  const std::vector<Case> cases = {
      {false, false, "", &kFeet,
       "\\R\\T\"No lights available, position may be inaccurate\"\\n\\" + altitudesInFeet + "\\n"},
      {true, true, "", &kFeet, "\\R\\T\"Lights available\"\\n\\" + altitudesInFeet + "\\n"},
      {true, false, "", &kMetres,
       "\\R\\T\"Lights available, position may be inaccurate\"\\n\\" +
           headingOf("Altitude MSL: 305 m") + "\\" + headingOf("Altitude AGL: 46 m") + "\\n"},
      {false, true, "mast\\nred \"top\"", &kFeet,
       "\\R\\T\"No lights available\"\\n\\" + altitudesInFeet + "\\" + headingOf("Remarks:") +
           "\\\\T\"mast\nred \\\"top\\\"\\\"\"\\n\\n"},
  };
  for (const Case& c : cases) {
    ObstructionElement obstacle;
    obstacle.altitudeMSL = 1000;
    obstacle.heightAGL = 150;
    obstacle.lighting = c.lighting;
    obstacle.accuratePosition = c.accurate;
    obstacle.remarks = c.remarks;
    const std::string page = obstacle.createHTI(c.units);
    EXPECT_EQ(page, c.page);
    const ParsedPage parsed = parsePage(page);
    EXPECT_TRUE(parsed.parsed) << parsed.error;
  }
}

TEST(ObstructionElement, IniFormReadsFlagsAsNumbersAndKeepsEveryField) {
  ObstructionElement obstacle;
  obstacle.longitude = 9.5;
  obstacle.latitude = 47.25;
  obstacle.group = true;
  obstacle.heightAGL = 150;
  obstacle.altitudeMSL = -20;
  obstacle.lighting = true;
  obstacle.remarks = "r";
  IniFile ini;
  obstacle.writeToIni(&ini);
  EXPECT_EQ(ini.toString(), obstacle.createDescriptionString());
  EXPECT_EQ(ini.get("", "Type"), "OBSTRUCTION");
  EXPECT_EQ(ini.get("", "MSL"), "-20");
  // accuratePosition was never set above, so this is the default, written as 0 instead of being
  // left out.
  EXPECT_EQ(ini.get("", "accuratePosition"), "0");
  ObstructionElement read;
  ASSERT_TRUE(read.setFromIni(&ini));
  EXPECT_EQ(read.getPosition(), ChartPosition(9.5, 47.25));
  EXPECT_TRUE(read.group);
  EXPECT_EQ(read.heightAGL, 150);
  EXPECT_EQ(read.altitudeMSL, -20);
  EXPECT_TRUE(read.lighting);
  EXPECT_FALSE(read.accuratePosition);
  EXPECT_EQ(read.getRemarks(), "r");

  // A number other than zero sets the flag, negative ones included, and text without a number
  // clears it. The element is reused with lighting still true, so the missing key in the first
  // case proves that reading resets the flag.
  for (const auto& c : std::vector<std::pair<const char*, bool>>{
           {nullptr, false}, {"0", false}, {"2", true}, {"-1", true}, {"x", false}}) {
    IniFile flags;
    if (c.first) {
      flags.set("", "knownLighting", c.first);
      flags.set("", "accuratePosition", c.first);
    }
    read.setFromIni(&flags);
    EXPECT_EQ(read.lighting, c.second) << (c.first ? c.first : "missing");
    EXPECT_EQ(read.accuratePosition, c.second) << (c.first ? c.first : "missing");
  }
}
