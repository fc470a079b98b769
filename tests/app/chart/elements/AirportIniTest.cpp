/*
 * Checks how an airport is turned into ini text and read back, including the text a form leaves
 * when fields are empty, malformed or out of range. Runways and frequency entries sit in numbered
 * sections, Run0 and Freq0 onwards, and counts in the unnamed section say how many to read. The
 * tests go from a full round trip through single keys, the unknown elevation and the limits of the
 * counts. The last one writes several airports into the same image, where the counts left by the
 * previous write decide which sections are removed.
 */
#include "AirportElement.h"
#include "AirportSketch.h"
#include "IniFile.h"

#include "AirportTesting.h"

#include <gtest/gtest.h>

using namespace airport_testing;

namespace {

IniFile iniOf(const std::string& text) {
  IniFile ini;
  ini.setFromString(text);
  return ini;
}

}  // namespace

TEST(AirportIni, WritesAndReadsBackTheWholeAirport) {
  AirportElement sample;
  fillSample(sample);
  sample.position = ChartPosition(123.4567891234, -33.123456789);
  // The second runway has data at end 1 but no threshold, elevation or slope at end 0, so the
  // round trip must keep the stored flags of each end apart.
  Runway second;
  second.surface = Runway::WATER;
  second.threshold[1] = ChartPosition(123.46, -33.12);
  second.thresholdStored[1] = true;
  second.elevation[1] = -20;
  second.elevationStored[1] = true;
  second.glideSlope[1] = 2.75f;
  second.glideSlopeStored[1] = true;
  second.name[0] = "09L";
  second.name[1] = "27R";
  second.approaches[0] = {Approach{"VOR", 114, 100}, Approach{"NDB", 0, 0}};
  sample.runways.push_back(second);
  sample.frequencies["ATIS"] = {};
  sample.frequencies["INFO"] = {Frequency{120, 5}, Frequency{121, 800}};
  sample.closed = sample.isPrivate = sample.military = true;

  IniFile ini;
  sample.writeToIni(&ini);
  EXPECT_EQ(ini.get("", "Long"), "123.4567891");
  EXPECT_EQ(ini.get("", "Type"), "AIRPORT");
  EXPECT_EQ(ini.get("Run1", "Type"), "WATER");
  EXPECT_EQ(ini.get("Run1", "Long0"), "");
  EXPECT_EQ(ini.get("Run1", "Slope1"), "2.75");
  EXPECT_EQ(ini.get("Run1", "App0[1].Name"), "NDB");
  EXPECT_FALSE(ini.isAvailable("Freq0", "Name"));  // ATIS holds no frequency
  EXPECT_EQ(ini.get("Freq0", "Count"), "0");
  // Entries are numbered in the order of their names, so ATIS becomes Freq0 and INFO Freq1, whose
  // second frequency is 121.800.
  EXPECT_EQ(ini.get("Freq1", "KHZ1"), "800");

  AirportElement read;
  ASSERT_TRUE(read.setFromIni(&ini));
  // Coordinates keep ten digits; the entry without frequencies is written without its name and
  // so comes back as nothing (a nameless entry without a frequency is none).
  sample.position = ChartPosition(123.4567891, -33.12345679);
  sample.frequencies.erase("ATIS");
  expectSameAirport(read, sample);
  ASSERT_NE(read.getSketch(), nullptr);
  // The description is the ini text.
  IniFile again;
  read.writeToIni(&again);
  EXPECT_EQ(read.createDescriptionString(), again.toString());
}

TEST(AirportIni, ReadsTheRunwayKeysAsTheFormHasThem) {
  struct Case {
    const char* section;
    int32_t surface, direction;
  };
  // Surface names are matched with their case, so Grass is unknown. Directions lose their fraction
  // towards zero, -269.9 giving -269, and text or a number too large for the field gives 0.
  const Case cases[] = {
      {"Type=GRASS\nDir=269.9\n", Runway::GRASS, 269},
      {"Type=Grass\nDir=-269.9\n", Runway::UNKNOWN, -269},
      {"Type=\nDir=1e300\n", Runway::UNKNOWN, 0},
      {"Dir=abc\n", Runway::UNKNOWN, 0},
      {"Type=WATER\n", Runway::WATER, 0},
  };
  for (const Case& c : cases) {
    const IniFile ini = iniOf(std::string("RunCnt=1\n[Run0]\n") + c.section);
    AirportElement a;
    ASSERT_TRUE(a.setFromIni(&ini)) << c.section;
    ASSERT_EQ(a.runways.size(), 1u);
    EXPECT_EQ(a.runways[0].surface, c.surface) << c.section;
    EXPECT_EQ(a.runways[0].direction, c.direction) << c.section;
  }

  // One coordinate is enough to make a threshold stored, the absent latitude reading as 0. A key
  // with an empty value, like Slope1, counts as not stored, while an unusable number like 1e300
  // counts as stored with the value 0.
  const IniFile ini =
      iniOf("RunCnt=2\n[Run0]\nLong0=11.5\nSlope0=3.5\nSlope1=\nEle1=12\n[Run1]\nSlope0=1e300\n");
  AirportElement a;
  ASSERT_TRUE(a.setFromIni(&ini));
  const Runway& runway = a.runways[0];
  EXPECT_TRUE(runway.thresholdStored[0]);
  EXPECT_EQ(runway.threshold[0], ChartPosition(11.5, 0));
  EXPECT_FALSE(runway.thresholdStored[1]);
  EXPECT_TRUE(runway.glideSlopeStored[0]);
  EXPECT_EQ(runway.glideSlope[0], 3.5f);
  EXPECT_FALSE(runway.glideSlopeStored[1]);
  EXPECT_FALSE(runway.elevationStored[0]);
  EXPECT_TRUE(runway.elevationStored[1]);
  EXPECT_EQ(runway.elevation[1], 12);
  EXPECT_TRUE(a.runways[1].glideSlopeStored[0]);
  EXPECT_EQ(a.runways[1].glideSlope[0], 0.f);  // beyond any float
  // The form has no defaults of its own but the unknown elevation.
  EXPECT_EQ(a.elevation, AirportElement::kUnknownElevation);
  EXPECT_EQ(a.trafficPatternAltitude, 0);
  // A fresh element carries the ident 0000, so an empty one here shows that reading a form
  // overwrites even the fields it lacks.
  EXPECT_EQ(a.ident, "");
}

TEST(AirportIni, AFormWithoutElevationIsAFieldOfUnknownHeightAndStaysOne) {
  const int32_t unknown = AirportElement::kUnknownElevation;
  struct Case {
    const char* text;  // an outlanding field south and west of Greenwich
    int32_t elevation;
  };
  // A missing, empty or blank Ele means unknown, and so does -6000, the number that stands for
  // unknown. Zero and -20 are real heights and must not be mistaken for it.
  const Case cases[] = {
      {"Long=-68.25\nLat=-34.5\nName=Field\n", unknown},
      {"Long=-68.25\nLat=-34.5\nEle=\n", unknown},
      {"Long=-68.25\nLat=-34.5\nEle= \t\n", unknown},
      {"Long=-68.25\nLat=-34.5\nEle=0\n", 0},
      {"Long=-68.25\nLat=-34.5\nEle=1234\n", 1234},
      {"Long=-68.25\nLat=-34.5\nEle=-6000\n", unknown},
      {"Long=-68.25\nLat=-34.5\nEle=-20\n", -20},
  };
  for (const Case& c : cases) {
    const IniFile ini = iniOf(c.text);
    AirportElement a;
    a.elevation = 500;  // what an earlier form left
    ASSERT_TRUE(a.setFromIni(&ini)) << c.text;
    EXPECT_EQ(a.elevation, c.elevation) << c.text;
    // Written back and read again, the elevation (unknown too) is the same.
    IniFile written;
    a.writeToIni(&written);
    // Unknown is written out as its number instead of being left away, which is why the second
    // write can repeat the first text exactly.
    EXPECT_EQ(written.get("", "Ele"), std::to_string(c.elevation)) << c.text;
    AirportElement again;
    ASSERT_TRUE(again.setFromIni(&written));
    EXPECT_EQ(again.elevation, c.elevation) << c.text;
    IniFile rewritten;
    again.writeToIni(&rewritten);
    EXPECT_EQ(rewritten.toString(), written.toString()) << c.text;
  }
}

TEST(AirportIni, CountsBelowZeroReadAsNoneAndAboveTheLimitAsNoAirport) {
  // The approaches are those at end 1 of the first runway, and the frequencies those of the first
  // entry; both are 0 if there is no runway or entry.
  struct Case {
    const char* text;
    bool accepted;
    size_t runways, approaches, entries, frequencies;
  };
  // 1000 is the last count accepted. Larger ones refuse the whole airport instead of being cut
  // down, and must not wrap: 4000000000 squeezed into 32 signed bits would be -294967296 and pass
  // as none. Unlike empty frequency rows, approaches without any keys are still counted.
  const Case cases[] = {
      {"RunCnt=-3\nFreqCnt=-1\n", true, 0, 0, 0, 0},
      {"RunCnt=1\n[Run0]\nApp0Cnt=-5\nApp1Cnt=2\n", true, 1, 2, 0, 0},
      {"FreqCnt=2\n[Freq0]\nCount=-4\nName=A\n[Freq1]\nCount=1\nName=A\nMHZ0=118\n", true, 0, 0, 1,
       1},
      // The form's frequency row left empty is no frequency; a name alone keeps its entry.
      {"FreqCnt=1\n[Freq0]\nCount=1\nName=\nMHZ0=\nKHZ0=\n", true, 0, 0, 0, 0},
      {"FreqCnt=1\n[Freq0]\nCount=1\nName=TWR\nMHZ0= \nKHZ0=\n", true, 0, 0, 1, 0},
      {"FreqCnt=1\n[Freq0]\nCount=1\nName=\nMHZ0=0\nKHZ0=\n", true, 0, 0, 1, 1},
      {"RunCnt=1000\n", true, 1000, 0, 0, 0},
      {"RunCnt=1001\n", false, 0, 0, 0, 0},
      {"RunCnt=99999999999999999999\n", false, 0, 0, 0, 0},
      {"RunCnt=1\n[Run0]\nApp1Cnt=4000000000\n", false, 0, 0, 0, 0},
      {"FreqCnt=2000000\n", false, 0, 0, 0, 0},
      {"FreqCnt=1\n[Freq0]\nCount=1001\n", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const IniFile ini = iniOf(c.text);
    AirportElement a;
    EXPECT_EQ(a.setFromIni(&ini), c.accepted) << c.text;
    // A refused form must leave the element without runways and frequencies, so the sizes are
    // checked in those cases too.
    EXPECT_EQ(a.runways.size(), c.runways) << c.text;
    const size_t approaches = a.runways.empty() ? 0 : a.runways[0].approaches[1].size();
    EXPECT_EQ(approaches, c.approaches) << c.text;
    EXPECT_EQ(a.frequencies.size(), c.entries) << c.text;
    const size_t frequencies = a.frequencies.empty() ? 0 : a.frequencies.begin()->second.size();
    EXPECT_EQ(frequencies, c.frequencies) << c.text;
  }
}

TEST(AirportIni, WritingOverAnOlderAirportRemovesOnlyItsOwnSections) {
  IniFile ini;
  AirportElement five;
  five.runways.resize(5);
  five.frequencies = {{"A", {Frequency{1, 0}}}, {"B", {Frequency{2, 0}}}};
  five.writeToIni(&ini);
  ini.set("Run7", "Len", "1");  // not the old airport's: it stays
  ini.set("Run03", "Len", "1");

  // The image still says RunCnt=5 and FreqCnt=2, so this write owns Run0 to Run4 and both Freq
  // sections. Run7 lies beyond that count, and Run03 is not how a section number is spelled, so
  // both stay.
  AirportElement two;
  two.runways.resize(2);
  two.writeToIni(&ini);
  for (const char* gone : {"Run2", "Run3", "Run4", "Freq0", "Freq1"})
    EXPECT_FALSE(ini.isSectionAvailable(gone)) << gone;
  for (const char* kept : {"Run0", "Run1", "Run7", "Run03"})
    EXPECT_TRUE(ini.isSectionAvailable(kept)) << kept;

  // A damaged count only bounds which sections go; it drives no loop.
  ini.set("", "RunCnt", "2000000000");
  ini.set("", "FreqCnt", "-7");
  // With the count at 2000000000, the number 7 now falls below the bound, so the Run7 that
  // survived the previous write is removed.
  AirportElement none;
  none.writeToIni(&ini);
  EXPECT_FALSE(ini.isSectionAvailable("Run7"));
  EXPECT_EQ(ini.get("", "RunCnt"), "0");
}
