/*
 * Tests an airway segment through its binary record, static bytes, ini text, labels and details
 * page. Tests start from a fresh element or from sampleAirway(), whose fields match
 * kAirwayRecordHex value for value, so the two must change together. Pages are compared as exact
 * markup and also run through parsePage, which shows what a reader of the markup gets. The tests
 * share no mutable state and can run in any order.
 */
#include "AirwayElement.h"
#include "IniFile.h"
#include "UnitConverter.h"

#include "ChartPageTesting.h"
#include "ChartRecordTesting.h"
#include "StaticBytesTesting.h"

#include <gtest/gtest.h>

using namespace chart_testing;

namespace {

// struct.pack('<ddddBI2sI1siBiBiBBB', 11.5, 48.25, 12.0, 48.5, 1, 2, b'A1', 1, b'r',
//             5000, 1, 3000, 0, 18000, 1, 1, 0)
const char* const kAirwayRecordHex =
    "00 00 00 00 00 00 27 40 00 00 00 00 00 20 48 40 00 00 00 00 00 00 28 40 00 00 00 00 00 40 "
    "48 40 01 02 00 00 00 41 31 01 00 00 00 72 88 13 00 00 01 b8 0b 00 00 00 50 46 00 00 01 01 "
    "00";

// Flags not set here stay false, so mocaAvailable is off although moca holds 3000. The record must
// carry such an unavailable altitude unchanged.
AirwayElement sampleAirway() {
  AirwayElement airway;
  airway.start = ChartPosition(11.5, 48.25);
  airway.end = ChartPosition(12.0, 48.5);
  airway.oneDirection = true;
  airway.name = "A1";
  airway.remarks = "r";
  airway.mea = 5000;
  airway.meaAvailable = true;
  airway.moca = 3000;
  airway.maa = 18000;
  airway.maaAvailable = true;
  airway.highAltitudeUsage = true;
  return airway;
}

}  // namespace

TEST(AirwayElement, FreshSegmentHasItsInitialValues) {
  AirwayElement airway;
  EXPECT_EQ(airway.name, "unnamed");
  EXPECT_EQ(airway.getRemarks(), "");
  EXPECT_EQ(airway.getPosition(), ChartPosition(0, 0));
  EXPECT_EQ(airway.getType(), IChartElement::AIRWAY_SEGMENT);
  EXPECT_EQ(airway.getTrieInsertionNameCount(), 0);
  EXPECT_TRUE(airway.isLowAltitudeRelevant());
  EXPECT_TRUE(airway.isHighAltitudeRelevant());
  EXPECT_EQ(staticBytesOf(airway), "01 00 00");
  // A bare segment is a 58-byte record.
  EXPECT_EQ(recordBytes(airway).size(), 58u + 7u);  // "unnamed"
  // Clearing the name takes off exactly its seven bytes. What remains is four coordinates (32),
  // five 32-bit numbers (20) and six flag bytes: 58.
  airway.name.clear();
  EXPECT_EQ(recordBytes(airway).size(), 58u);
}

TEST(AirwayElement, PointsMidpointAndLabels) {
  const AirwayElement airway = sampleAirway();
  EXPECT_EQ(airway.getPosition(), ChartPosition(11.75, 48.375));
  // Across 180 degrees the middle lies between the ends, on either side of the line.
  const struct {
    // A plain mean of 179.5 and -179.0 would give 0.25, on the far side of the globe. Taking -179
    // as 181 gives 180.25, which wraps to -179.75. Swapping the ends must give the same middle.
    double startLong, endLong, middle;
  } crossing[] = {{179.5, -179.0, -179.75}, {-179.0, 179.5, -179.75}, {170.0, -170.0, 180.0}};
  for (const auto& c : crossing) {
    AirwayElement across;
    across.start = ChartPosition(c.startLong, -17.0);
    across.end = ChartPosition(c.endLong, -18.0);
    EXPECT_NEAR(across.getPosition().longitude, c.middle, 1e-9) << c.startLong;
    EXPECT_EQ(across.getPosition().latitude, -17.5);
  }
  EXPECT_EQ(airway.getAreaDefiningPointCount(), 2);
  EXPECT_EQ(airway.getAreaDefiningPoint(0), airway.start);
  EXPECT_EQ(airway.getAreaDefiningPoint(1), airway.end);
  // An index past the last point, here 5 with two points, yields the end point and not an error.
  EXPECT_EQ(airway.getAreaDefiningPoint(5), airway.end);
  EXPECT_EQ(airway.getIndicatedLabel(true, nullptr), "A1 - Airway");
  EXPECT_EQ(airway.getIndicatedLabel(false, nullptr), "A1");
  AirwayElement unnamed;
  unnamed.name.clear();
  EXPECT_EQ(unnamed.getIndicatedLabel(false, nullptr), "");
}

TEST(AirwayElement, StaticUsageBitsAndUsageWords) {
  struct Case {
    bool high, low;
    const char* bytes;
    const char* words;
  };
  // In the second static byte bit 0 is high altitude usage and bit 1 is low, so both give 03. The
  // words have no form for neither flag: that case reads as low.
  for (const Case& c :
       {Case{false, false, "01 00 00", "low"}, Case{true, false, "01 01 00", "high"},
        Case{false, true, "01 02 00", "low"}, Case{true, true, "01 03 00", "high and low"}}) {
    AirwayElement airway;
    airway.highAltitudeUsage = c.high;
    airway.lowAltitudeUsage = c.low;
    EXPECT_EQ(staticBytesOf(airway), c.bytes);
    EXPECT_NE(airway.createHTI(nullptr).find(std::string("used for ") + c.words + " altitudes."),
              std::string::npos)
        << c.words;
  }
}

TEST(AirwayElement, RecordHasItsGoldenBytesAndReadsBackAtOddOffsets) {
  const AirwayElement airway = sampleAirway();
  EXPECT_EQ(hexOf(framedBytes(airway)), "01 00 00 00 " + hexOf(bytesFromHex(kAirwayRecordHex)));
  const std::string record = bytesFromHex(kAirwayRecordHex);
  // Offsets 1, 3 and 7 put the doubles and counts at unaligned addresses, so reading has to work
  // without assuming alignment.
  for (unsigned int offset : {0u, 1u, 3u, 7u}) {
    AirwayElement read;
    expectReadsAtOffset(read, record, offset);
    EXPECT_EQ(recordBytes(read), record);
    EXPECT_EQ(read.name, "A1");
    EXPECT_EQ(read.maa, 18000);
    EXPECT_FALSE(read.mocaAvailable);
  }
}

TEST(AirwayElement, DamagedRecordsAreRefusedAndLeaveDefaults) {
  const std::string record = bytesFromHex(kAirwayRecordHex);
  expectEveryCutRefused<AirwayElement>(record);
  // Name count (offset 33) and remarks count (offset 39) of 4 GiB.
  for (size_t offset : {33u, 39u}) {
    const std::string damaged = withUint32At(record, offset, 0xFFFFFFFFu);
    // Starting from filled fields proves that a refusal resets them: the name and altitudes from
    // before the call must not survive a failed read.
    AirwayElement airway = sampleAirway();
    unsigned int position = 0;
    EXPECT_FALSE(airway.readFromBuffer(damaged.data(), position, unsigned(damaged.size())));
    EXPECT_EQ(recordBytes(airway), recordBytes(AirwayElement()));
  }
}

TEST(AirwayElement, DetailsPageTexts) {
  units::UnitConverter feet(true), metres(false);
  struct Case {
    const char* what;
    AirwayElement airway;
    const units::UnitConverter* units;
    std::string hti;
  };
  AirwayElement mea5000;
  mea5000.mea = 5000;
  mea5000.meaAvailable = true;
  mea5000.highAltitudeUsage = true;
  // 4500 ft is 1371.6 m, so the metres page must show 1372; cutting off the fraction would show
  // 1371.
  AirwayElement mea4500 = mea5000;
  mea4500.mea = 4500;
  AirwayElement all = mea4500;
  all.mocaAvailable = all.maaAvailable = true;
  all.moca = -10;
  all.maa = 17999;
  all.lowAltitudeUsage = true;
  AirwayElement remarks;
  // A semicolon followed by ten spaces is a line break, and so is a written backslash-n. With nine
  // spaces the semicolon and the spaces stay text, so this gives a, b and c on three lines with d
  // still on the third.
  remarks.remarks = "a;" + std::string(10, ' ') + "b\\nc;" + std::string(9, ' ') + "d";
  const Case cases[] = {
      {"the worked example", mea5000, &feet,
       "\\R\\T\"MEA (min. enroute altitude): 5000 msl\"\\n\\\\T\"Airway is used for high "
       "altitudes.\"\\n\\n"},
      {"no converter shows feet", mea4500, nullptr,
       "\\R\\T\"MEA (min. enroute altitude): 4500 msl\"\\n\\\\T\"Airway is used for high "
       "altitudes.\"\\n\\n"},
      {"metres, rounded", mea4500, &metres,
       "\\R\\T\"MEA (min. enroute altitude): 1372 msl\"\\n\\\\T\"Airway is used for high "
       "altitudes.\"\\n\\n"},
      {"all three altitudes", all, &feet,
       "\\R\\T\"MEA (min. enroute altitude): 4500 msl\"\\n\\"
       "\\T\"MOCA (min. obstruction clearence altitude): -10 msl\"\\n\\"
       "\\T\"MAA (max. authorized altitude): 17999 msl\"\\n\\"
       "\\T\"Airway is used for high and low altitudes.\"\\n\\n"},
      {"remarks with their line breaks", remarks, &feet,
       "\\R\\T\"Airway is used for low altitudes.\"\\n\\\\S1\\0\\135\\255\\0\\\\T\"Remarks:\"\\n\\n"
       "\\\\T\"a\nb\nc;" +
           std::string(9, ' ') + "d\"\\n\\n"},
  };
  for (const Case& c : cases) {
    const std::string hti = c.airway.createHTI(c.units);
    EXPECT_EQ(hti, c.hti) << c.what;
    const ParsedPage page = parsePage(hti);
    EXPECT_TRUE(page.parsed) << c.what << ": " << page.error;
    EXPECT_NE(page.dump.find("TEXT: Airway is used for"), std::string::npos) << page.dump;
  }
}

TEST(AirwayElement, MarkupInRemarksShowsAsText) {
  AirwayElement airway;
  // The backslash-n at each end turns into a line break, while the figure markup between them must
  // come out as literal text. Without escaping, the remarks could put a figure on the page.
  airway.remarks = "\\n\\F\"../x\"\\0\\0\\n";
  const ParsedPage page = parsePage(airway.createHTI(nullptr));
  ASSERT_TRUE(page.parsed) << page.error;
  EXPECT_EQ(page.dump.find("Figure"), std::string::npos) << page.dump;
  EXPECT_NE(page.dump.find("\\F\"../x\"\\0\\0"), std::string::npos) << page.dump;
}

TEST(AirwayElement, QuotesAtTheEndsOfRemarksShow) {
  AirwayElement airway;
  airway.remarks = "\"Call\" \"Radar\"";
  const ParsedPage page = parsePage(airway.createHTI(nullptr));
  ASSERT_TRUE(page.parsed) << page.error;
  EXPECT_NE(page.dump.find("TEXT: \"Call\" \"Radar\"\n"), std::string::npos) << page.dump;
}

TEST(AirwayElement, IniFormRoundTripsWithPreciseCoordinates) {
  AirwayElement airway = sampleAirway();
  airway.start.longitude = 11.123456;
  // Coordinates are written with ten significant digits, so 101.23456789 becomes 101.2345679.
  airway.end = ChartPosition(101.23456789, -33.5);
  IniFile ini;
  airway.writeToIni(&ini);
  EXPECT_EQ(ini.get("", "startLong"), "11.123456");
  EXPECT_EQ(ini.get("", "endLong"), "101.2345679");
  EXPECT_EQ(ini.get("", "Type"), "AIRWAY_SEGMENT");
  EXPECT_EQ(ini.get("", "SD"), "1");
  EXPECT_EQ(ini.get("", "mocaAvail"), "0");
  EXPECT_EQ(ini.data.at("").size(), 16u);
  EXPECT_EQ(airway.createDescriptionString(), ini.toString());

  AirwayElement read;
  ini.set("", "Type", "POI");  // ignored
  ASSERT_TRUE(read.setFromIni(&ini));
  // The ini form holds the rounded longitude, so the expected element takes it too before the byte
  // comparison.
  airway.end.longitude = 101.2345679;
  EXPECT_EQ(recordBytes(read), recordBytes(airway));
}

TEST(AirwayElement, IniFormWithMissingAndOddValues) {
  IniFile ini;
  ini.set("", "mea", " 4500ft");
  ini.set("", "meaAvail", "2");
  ini.set("", "maa", "99999999999");
  ini.set("", "startLat", "north");
  // The element starts filled, so a missing key must overwrite the old value with an empty text,
  // false or 0 rather than leave it. Numbers are read up to the first character that does not fit:
  // " 4500ft" gives 4500 and north gives 0, while a value beyond 32 bits stops at the type's
  // limit.
  AirwayElement airway = sampleAirway();
  ASSERT_TRUE(airway.setFromIni(&ini));
  EXPECT_EQ(airway.name, "");  // not "unnamed"
  EXPECT_EQ(airway.remarks, "");
  EXPECT_EQ(airway.mea, 4500);
  EXPECT_TRUE(airway.meaAvailable);
  EXPECT_EQ(airway.maa, INT32_MAX);
  EXPECT_FALSE(airway.oneDirection);
  EXPECT_FALSE(airway.highAltitudeUsage);
  EXPECT_EQ(airway.start, ChartPosition(0, 0));
}
