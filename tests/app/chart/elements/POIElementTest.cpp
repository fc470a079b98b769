/*
 * Checks the kind table of a point of interest, its labels, its ini form and the defaults it gives
 * for page, remarks and search names. A kind is a plain number that the table turns into a name,
 * and both the label and the ini key "type" use that name. Altitudes are in feet, with one
 * reserved value meaning that there is none, so the tests keep 0 ft apart from a missing altitude.
 */
#include "POIElement.h"

#include "ChartPageTesting.h"
#include "IniFile.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

namespace {

const units::UnitConverter kFeet(true);
const units::UnitConverter kMetres(false);

}  // namespace

TEST(POIElement, KindNamesMatchExactlyAndEveryOtherValueIsTheEmptyName) {
  // The table has one name more than the reverse map: kinds 0 to 24 have names, and 25, the
  // unknown kind, has the empty one.
  ASSERT_EQ(POIElement::type2string().size(), 26u);
  EXPECT_EQ(POIElement::string2type().size(), 25u);
  for (int kind = 0; kind < POIElement::UNKNOWN_KIND; ++kind) {
    EXPECT_EQ(POIElement::getTypeFromString(POIElement::getStringFromType(kind)), kind);
  }
  struct Case {
    const char* name;
    int kind;
  };
  // The lookup neither folds case nor trims blanks, so "Peak" and " peak" both end as 25 although
  // "peak" is 19.
  for (const Case& c : std::vector<Case>{{"LAKE_400", 24},
                                         {"lake_400", 25},
                                         {"Peak", 25},
                                         {" peak", 25},
                                         {"", 25},
                                         {"peak", 19},
                                         {"country", 0}}) {
    EXPECT_EQ(POIElement::getTypeFromString(c.name), c.kind) << c.name;
  }
  // Numbers outside the table, negative ones too, must give the empty name and not index past its
  // ends.
  for (const auto& c : std::vector<std::pair<int, const char*>>{{0, "country"},
                                                                {19, "peak"},
                                                                {24, "LAKE_400"},
                                                                {25, ""},
                                                                {30, ""},
                                                                {40, ""},
                                                                {-1, ""}}) {
    EXPECT_EQ(POIElement::getStringFromType(c.first), c.second) << c.first;
  }
}

TEST(POIElement, LabelsGiveAltitudeUnitAndKind) {
  POIElement poi;
  poi.name = "Alpha";
  poi.kind = POIElement::PEAK;
  struct Case {
    int16_t altitude;
    const units::UnitConverter* units;
    const char* label;
  };
  // 9718 ft is 2962.05 m and shows as 2962. An altitude of 32767 drops the number, the unit and
  // "MSL" together.
  for (const Case& c : std::vector<Case>{{9718, &kMetres, "Alpha 2962 m MSL (peak)"},
                                         {9718, &kFeet, "Alpha 9718 ft MSL (peak)"},
                                         {-100, &kMetres, "Alpha -30 m MSL (peak)"},
                                         {32767, &kMetres, "Alpha (peak)"}}) {
    poi.altitude = c.altitude;
    EXPECT_EQ(poi.getIndicatedLabel(true, c.units), c.label);
  }
  EXPECT_EQ(poi.getIndicatedLabel(false, &kMetres), "Alpha");
  poi.kind = 30;
  // The altitude is still 32767 from the last pass of the loop, so the label has no number; the
  // brackets stay even when the kind has no name.
  EXPECT_EQ(poi.getIndicatedLabel(true, &kMetres), "Alpha ()");
}

TEST(POIElement, IniFormUsesLowerCaseKeysAndNoTypeKey) {
  POIElement poi;
  poi.kind = POIElement::PEAK;
  poi.name = "Alpha";
  poi.longitude = 11.5;
  poi.latitude = 47.0;
  poi.altitude = 9718;
  IniFile ini;
  poi.writeToIni(&ini);
  EXPECT_EQ(ini.get("", "type"), "peak");
  EXPECT_EQ(ini.get("", "name"), "Alpha");
  EXPECT_EQ(ini.get("", "Alt"), "9718");
  // Key lookup tells "type" from "Type", so the kind must not turn up under the key that obstacles
  // use for their element type.
  EXPECT_FALSE(ini.isAvailable("", "Type"));
  POIElement read;
  ASSERT_TRUE(read.setFromIni(&ini));
  EXPECT_EQ(read.kind, POIElement::PEAK);
  EXPECT_EQ(read.name, "Alpha");
  EXPECT_EQ(read.getPosition(), ChartPosition(11.5, 47.0));
  EXPECT_EQ(read.altitude, 9718);

  // "Alt" reads like stream extraction into an int16; without one the point has no altitude.
  const int16_t none = POIElement::kNoAltitude;
  // A missing or blank value means no altitude, but "abc" gives 0, a real altitude. Numbers beyond
  // the int16 range stop at its ends: 40000 becomes 32767, the value that labels leave out. The
  // same element is read again in each pass, so the first case also shows that the earlier 9718
  // does not survive a missing key.
  for (const auto& c : std::vector<std::pair<const char*, int16_t>>{{nullptr, none},
                                                                    {"", none},
                                                                    {" \t", none},
                                                                    {"0", 0},
                                                                    {"1234", 1234},
                                                                    {"40000", 32767},
                                                                    {"-40000", -32768},
                                                                    {" 12abc", 12},
                                                                    {"abc", 0}}) {
    IniFile alt;
    if (c.first) alt.set("", "Alt", c.first);
    alt.set("", "type", "Peak");
    read.setFromIni(&alt);
    EXPECT_EQ(read.altitude, c.second) << (c.first ? c.first : "missing");
    EXPECT_EQ(read.kind, POIElement::UNKNOWN_KIND);
  }
  IniFile unknown;
  // The element still has the unknown kind from the last pass; the "Peak" it was read from is not
  // kept, so writing it back loses that text.
  read.writeToIni(&unknown);
  EXPECT_EQ(unknown.get("", "type"), "");
}

TEST(POIElement, HasNoPageRemarksOrSearchNameAndIsNoAltitudeHazard) {
  POIElement poi;
  poi.name = "Alpha";
  EXPECT_EQ(poi.createHTI(&kFeet), IChartElement::kDefaultHTI);
  EXPECT_EQ(poi.getRemarks(), "");
  EXPECT_EQ(poi.createDescriptionString(), "");
  EXPECT_EQ(poi.getTrieInsertionNameCount(), 0);
  EXPECT_FALSE(poi.isLowAltitudeRelevant());
  EXPECT_FALSE(poi.isHighAltitudeRelevant());
}
