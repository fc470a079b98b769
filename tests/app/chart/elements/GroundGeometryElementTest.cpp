/*
 * Tests the ground geometry element: its one-byte area code, static bytes, binary record, labels,
 * details page, description and ini form. sampleLake() and kLakeRecordHex describe the same lake
 * and must change together. The bounding box is derived from the points and is not part of the
 * record, so the tests call recalculateBoundingBox() after changing points and check that reading
 * works the box out again. Page tests look at the parsed page as well as the markup.
 */
#include "GroundGeometryElement.h"
#include "IniFile.h"
#include "UnitConverter.h"

#include "ChartPageTesting.h"
#include "ChartRecordTesting.h"
#include "StaticBytesTesting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chart_testing;

namespace {

// struct.pack('<BBhQHHIddddI4sI1s', 13, 1, 1200, 0x123400000000000a, 57, 9, 2,
//             8.5, 47.25, 8.75, 47.5, 4, b'Lake', 1, b'd')
const char* const kLakeRecordHex =
    "0d 01 b0 04 0a 00 00 00 00 00 34 12 39 00 09 00 02 00 00 00 00 00 00 00 00 00 21 40 00 00 "
    "00 00 00 a0 47 40 00 00 00 00 00 80 21 40 00 00 00 00 00 c0 47 40 04 00 00 00 4c 61 6b 65 "
    "01 00 00 00 64";

GroundGeometryElement sampleLake() {
  GroundGeometryElement lake;
  lake.kind = 13;
  lake.geometryType = GroundGeometryElement::AREA;
  lake.altitude = 1200;
  lake.additionalData = 0x123400000000000aull;  // upper bits carried along, area value 10
  lake.maxWeight = 57;
  lake.maxWeightPerTire = 9;
  lake.points = {ChartPosition(8.5, 47.25), ChartPosition(8.75, 47.5)};
  lake.name = "Lake";
  lake.description = "d";
  lake.recalculateBoundingBox();
  return lake;
}

}  // namespace

TEST(GroundGeometryElement, AreaCodes) {
  struct Case {
    double area;
    int code;
  };
  // The code is the logarithm of area over unit, scaled so that a factor of 65536 spans 255 steps,
  // then rounded. Ten units give 255 * ln 10 / ln 65536 = 52.9, so 53; one step is about 4.4
  // percent. Areas up to one unit, negative ones and NaN give 0, and areas beyond the range give
  // 255.
  const double unit = 15258.0;
  for (const Case& c :
       {Case{0.0, 0}, Case{1e-9, 0}, Case{1000.0, 0}, Case{-5.0, 0}, Case{NAN, 0}, Case{unit, 0},
        Case{unit * 1.022, 1}, Case{unit * 10, 53}, Case{unit * 100, 106}, Case{unit * 65535, 255},
        Case{1e30, 255}, Case{INFINITY, 255}}) {
    EXPECT_EQ(int(ggeAreaToByte(c.area)), c.code) << c.area;
  }
  EXPECT_DOUBLE_EQ(ggeByteToArea(0), unit);
  EXPECT_NEAR(ggeByteToArea(255) / (65536.0 * unit), 1.0, 1e-12);
  // Each code must survive the trip to an area and back. Rounding to the nearest step absorbs the
  // floating-point error; truncation could land one code lower.
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(int(ggeAreaToByte(ggeByteToArea(uint8_t(code)))), code);
  }
}

TEST(GroundGeometryElement, StaticBytes) {
  struct Case {
    const char* what;
    int kind, geometry;
    uint64_t additionalData;
    double boundingBoxArea;
    const char* bytes;
  };
  // The second byte is the area code of the value times the unit: 10 gives 0x35, which is 53. In
  // the third byte the low five bits hold the kind, and the upper three depend on the bounding box
  // area among other things. The lake's 0x8d is 100 01101 in binary: 4 and kind 13. The last case,
  // with no box area, reads 7 and kind 20.
  const Case cases[] = {
      {"the lake", 13, 1, 10, 150000, "08 35 8d"},
      {"area value 100", 4, 1, 100, 200000, "08 6a 04"},
      {"area value 1", 4, 1, 1, 1e9, "08 00 04"},
      {"area value 65535", 4, 1, 65535, 1e9, "08 ff 04"},
      {"no area value", 4, 1, 0, 1e9, "08 00 24"},
      {"a line has no area code", 9, 0, 500, 1e9, "08 00 49"},
      {"upper bits are not read", 13, 1, 0xFFFF00000000000aull, 150000, "08 35 8d"},
      {"no kind", 20, 0, 0, 0, "08 00 f4"},
  };
  for (const Case& c : cases) {
    GroundGeometryElement element;
    element.kind = c.kind;
    element.geometryType = c.geometry;
    element.additionalData = c.additionalData;
    element.boundingBoxArea = c.boundingBoxArea;
    EXPECT_EQ(staticBytesOf(element), c.bytes) << c.what;
  }
}

TEST(GroundGeometryElement, FreshElementAndDefaultsKeepTheOldBoundingBox) {
  GroundGeometryElement element;
  EXPECT_EQ(element.kind, 20);
  EXPECT_EQ(element.getIndicatedLabel(true, nullptr), "");
  EXPECT_EQ(element.getPosition(), ChartPosition(0, 0));
  EXPECT_EQ(element.getAreaDefiningPointCount(), 0);
  EXPECT_FALSE(element.isLowAltitudeRelevant());
  EXPECT_FALSE(element.isHighAltitudeRelevant());
  EXPECT_EQ(recordBytes(element).size(), 28u);

  GroundGeometryElement lake = sampleLake();
  EXPECT_EQ(lake.getPosition(), ChartPosition(8.5, 47.25));
  EXPECT_EQ(lake.getAreaDefiningPoint(1), ChartPosition(8.75, 47.5));
  EXPECT_EQ(lake.getTrieInsertionNameCount(), 0);
  EXPECT_EQ(lake.getRemarks(), "d");
  ASSERT_TRUE(lake.boundingBoxAvailable);
  const double area = lake.boundingBoxArea;
  EXPECT_GT(area, 200000.0);
  // setDefaults() clears the points but leaves the bounding box, so the static bytes reflect the
  // old size until recalculateBoundingBox() runs on the empty list. The upper three bits of the
  // last byte then go from 3 (0x74) to 7 (0xf4).
  lake.setDefaults();
  EXPECT_TRUE(lake.points.empty());
  EXPECT_EQ(lake.boundingBoxArea, area);
  EXPECT_EQ(staticBytesOf(lake), "08 00 74");  // still a large box
  lake.recalculateBoundingBox();
  EXPECT_EQ(staticBytesOf(lake), "08 00 f4");
}

TEST(GroundGeometryElement, RecordHasItsGoldenBytesAndReadsBackAtOddOffsets) {
  const GroundGeometryElement lake = sampleLake();
  const std::string record = bytesFromHex(kLakeRecordHex);
  EXPECT_EQ(hexOf(framedBytes(lake)), "08 00 00 00 " + hexOf(record));
  for (unsigned int offset : {0u, 1u, 5u}) {
    GroundGeometryElement read;
    expectReadsAtOffset(read, record, offset);
    EXPECT_EQ(recordBytes(read), record);
    EXPECT_EQ(read.additionalData, lake.additionalData);
    // The box corners and area are not in the record, so equality here shows that reading
    // recalculates them from the points.
    EXPECT_EQ(read.northWest, lake.northWest);
    EXPECT_EQ(read.southEast, lake.southEast);
    EXPECT_EQ(read.boundingBoxArea, lake.boundingBoxArea);
    EXPECT_TRUE(read.boundingBoxAvailable);
  }

  GroundGeometryElement fivePoints;
  // The fixed part takes 28 bytes, each point 16 and the texts their length: 28 + 5 * 16 + 6 =
  // 114.
  fivePoints.points.assign(5, ChartPosition(1, 2));
  fivePoints.name = "Runway";
  EXPECT_EQ(recordBytes(fivePoints).size(), 114u);
}

TEST(GroundGeometryElement, DamagedRecordsAreRefusedAndLeaveDefaults) {
  const std::string record = bytesFromHex(kLakeRecordHex);
  expectEveryCutRefused<GroundGeometryElement>(record);
  // Point count (16), name count (52) and description count (60) of 4 GiB; a point count one
  // too large.
  for (const std::string& damaged :
       {withUint32At(record, 16, 0xFFFFFFFFu), withUint32At(record, 52, 0xFFFFFFFFu),
        withUint32At(record, 60, 0xFFFFFFFFu), withUint32At(record, 16, 3)}) {
    // With a count of 3 the points would need 48 bytes from offset 20 and end at 68, past the 65
    // bytes of the record. The element holds a lake beforehand, so the test also sees whether old
    // fields survive a refusal.
    GroundGeometryElement element = sampleLake();
    unsigned int position = 0;
    EXPECT_FALSE(element.readFromBuffer(damaged.data(), position, unsigned(damaged.size())));
    EXPECT_EQ(recordBytes(element), recordBytes(GroundGeometryElement()));
  }
}

TEST(GroundGeometryElement, Labels) {
  struct Case {
    int kind;
    const char* name;
    const char* full;
    const char* shortLabel;
  };
  // The full label joins kind word and name with a colon and drops whichever is missing; the short
  // one is the name, or the kind word when there is no name. Kinds without a word, here 20, 25 and
  // -1, leave just the name.
  for (const Case& c : {Case{7, "", "Helipad", "Helipad"}, Case{7, "H1", "Helipad: H1", "H1"},
                        Case{20, "Pond", "Pond", "Pond"}, Case{20, "", "", ""},
                        Case{25, "", "", ""}, Case{-1, "X", "X", "X"},
                        Case{18, "", "Country Border/Coastline", "Country Border/Coastline"},
                        Case{0, "A", "Taxiway (lighted): A", "A"}}) {
    GroundGeometryElement element;
    element.kind = c.kind;
    element.name = c.name;
    EXPECT_EQ(element.getIndicatedLabel(true, nullptr), c.full) << c.kind << c.name;
    EXPECT_EQ(element.getIndicatedLabel(false, nullptr), c.shortLabel) << c.kind << c.name;
  }
}

TEST(GroundGeometryElement, DetailsPageTexts) {
  units::UnitConverter feet(true), metres(false);
  GroundGeometryElement helipad;
  helipad.kind = 7;
  helipad.altitude = 120;
  // This one keeps the default altitude of 32767, which stands for no altitude, so its page has no
  // elevation line.
  GroundGeometryElement bare;
  bare.kind = 13;
  bare.name = "Lake";
  GroundGeometryElement heavy;
  heavy.kind = 1;
  // 1500 ft is 457.2 m, shown as 457. Weights are held in units of 100 kg, so 57 shows as 5700 kg
  // and 65535 as 6553500 kg, a product that needs more than 16 bits.
  heavy.altitude = 1500;
  heavy.maxWeight = 57;
  heavy.maxWeightPerTire = 65535;
  heavy.description = "grass";
  struct Case {
    const GroundGeometryElement& element;
    const units::UnitConverter* units;
    std::string hti;
  };
  const Case cases[] = {
      {helipad, &feet, "\\T\"Helipad\n\nElevation: 120\"\\n"},
      {bare, &feet, "\\T\"Lake: Lake\"\\n"},
      {heavy, &metres,
       "\\T\"Taxiway\n\nRemarks: grass\n\nElevation: 457\n\nMax. weight: 5700 kg\n\n"
       "Max. weight per tire: 6553500 kg\"\\n"},
  };
  for (const Case& c : cases) {
    const std::string hti = c.element.createHTI(c.units);
    EXPECT_EQ(hti, c.hti);
    const ParsedPage page = parsePage(hti);
    EXPECT_TRUE(page.parsed) << page.error;
    EXPECT_NE(page.dump.find("TEXT: " + c.element.getIndicatedLabel(true, nullptr)),
              std::string::npos)
        << page.dump;
  }
}

TEST(GroundGeometryElement, MarkupInNameAndDescriptionShowsAsText) {
  GroundGeometryElement element;
  element.kind = 13;
  element.name = "\\n\\F\"../x\"\\0\\0\\n";
  // The opening quote could end the text early, and the line starting with '#' must not be taken
  // for a comment. A written backslash-n stays as it is on this page, unlike in airway remarks,
  // where it breaks the line.
  element.description = "\"\\n\\F\"../y\"\\0\\0\\n\n#comment";
  const ParsedPage page = parsePage(element.createHTI(nullptr));
  ASSERT_TRUE(page.parsed) << page.error;
  EXPECT_EQ(page.dump.find("Figure"), std::string::npos) << page.dump;
  EXPECT_NE(page.dump.find("Lake: \\n\\F\"../x\"\\0\\0\\n"), std::string::npos) << page.dump;
  EXPECT_NE(page.dump.find("#comment"), std::string::npos) << page.dump;
}

TEST(GroundGeometryElement, QuotesAtTheEndsOfNameAndDescriptionShow) {
  GroundGeometryElement element;  // a kind without a label: the text begins with the name
  element.name = "\"Old\" strip";
  element.description = "call \"Ground\"";
  const ParsedPage page = parsePage(element.createHTI(nullptr));
  ASSERT_TRUE(page.parsed) << page.error;
  const std::string shown = "TEXT: \"Old\" strip\n\nRemarks: call \"Ground\"\n";
  EXPECT_NE(page.dump.find(shown), std::string::npos) << page.dump;
}

TEST(GroundGeometryElement, DescriptionHasTwelveLines) {
  GroundGeometryElement lake = sampleLake();
  // Three units of 15258 make the 45774 in the last line.
  lake.additionalData = 3;
  const std::string text = lake.createDescriptionString();
  const std::string head =
      "type: 13\ngeotype: 1\naltitude (ft): 1200\nadditionalData: 3\nmaxWeight (kg): 5700\n"
      "maxWeightPerTire (kg): 900\nname: Lake\ndescription: d\n#vertices: 2\nbbArea (m^2): ";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
  EXPECT_NE(text.find("\npolyArea (m^2): "), std::string::npos);
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "width as area (m^2): 45774");
  EXPECT_NE(GroundGeometryElement().createDescriptionString().find("altitude (ft): 32767\n"),
            std::string::npos);
}

TEST(GroundGeometryElement, IniFormRoundTripsWithPreciseCoordinates) {
  GroundGeometryElement lake = sampleLake();
  lake.points[1] = ChartPosition(101.23456789, -33.5);
  lake.recalculateBoundingBox();
  IniFile ini;
  ini.set("p7", "Long", "5");  // a section the form does not own stays
  lake.writeToIni(&ini);
  EXPECT_EQ(ini.get("", "posCount"), "2");
  // As a double this value would lose its low bits: near 2^60 doubles lie 256 apart, and the area
  // value 10 sits below that. The number has to be written and read as a 64-bit integer.
  EXPECT_EQ(ini.get("", "additionalData"), "1311673391471656970");
  EXPECT_EQ(ini.get("", "maxWeight"), "57");
  EXPECT_EQ(ini.get("p1", "Long"), "101.2345679");
  EXPECT_EQ(ini.get("p0", "Lat"), "47.25");
  EXPECT_FALSE(ini.isAvailable("", "Type"));
  EXPECT_TRUE(ini.isAvailable("p7", "Long"));

  GroundGeometryElement read;
  ASSERT_TRUE(read.setFromIni(&ini));
  // Points are stored with ten significant digits, so the longitude and the box derived from it
  // have to follow the rounding before the comparison.
  lake.points[1].longitude = 101.2345679;
  lake.recalculateBoundingBox();
  EXPECT_EQ(recordBytes(read), recordBytes(lake));
  EXPECT_EQ(read.boundingBoxArea, lake.boundingBoxArea);
}

TEST(GroundGeometryElement, IniFormWithMissingAndOutOfRangeValues) {
  struct Case {
    const char* what;
    const char* posCount;
    bool accepted;
    size_t points;
  };
  // The count decides how many points are made, and a point without a section becomes (0, 0). A
  // negative or unreadable count means none, while 100001 and 4294967295 make the whole read fail,
  // so a number in the form cannot force a huge allocation.
  for (const Case& c : {Case{"missing", nullptr, true, 0}, Case{"three, one section", "3", true, 3},
                        Case{"negative", "-5", true, 0}, Case{"too many", "100001", false, 0},
                        Case{"4 Gi", "4294967295", false, 0}, Case{"garbage", "x3", true, 0}}) {
    IniFile ini;
    ini.set("", "maxWeight", "40000");
    ini.set("", "maxWeightPerTire", "-1");
    ini.set("", "type", "7");
    ini.set("", "name", "H");
    ini.set("p0", "Long", "8.5");
    ini.set("p0", "Lat", "47.5");
    if (c.posCount) ini.set("", "posCount", c.posCount);
    GroundGeometryElement element;
    element.points.assign(4, ChartPosition(1, 1));
    EXPECT_EQ(element.setFromIni(&ini), c.accepted) << c.what;
    ASSERT_EQ(element.points.size(), c.points) << c.what;
    if (!c.accepted) continue;
    EXPECT_EQ(element.altitude, 0) << "a missing altitude reads as 0";
    // The two weights treat values out of range differently: 40000 stops at 32767, while -1 comes
    // out as 65535.
    EXPECT_EQ(element.maxWeight, 32767);
    EXPECT_EQ(element.maxWeightPerTire, 65535);
    if (c.points == 3) {
      EXPECT_EQ(element.points[0], ChartPosition(8.5, 47.5));
      EXPECT_EQ(element.points[2], ChartPosition(0, 0));
    }
    // Altitude 0 is a known height and gets its elevation line, whereas the default of a fresh
    // element would hide it.
    EXPECT_EQ(element.createHTI(nullptr),
              "\\T\"Helipad: H\n\nElevation: 0\n\nMax. weight: 3276700 kg\n\n"
              "Max. weight per tire: 6553500 kg\"\\n");
  }
}
