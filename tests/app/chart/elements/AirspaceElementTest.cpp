/*
 * Checks an AirspaceElement through each form it takes: the three static bytes, the binary record,
 * the ini text, the labels and the details page. Most tests build an element with the helpers
 * below, write or format it and compare the result with literal bytes or text; the record and ini
 * tests also read it back. Elements that are read into are often filled beforehand, so that values
 * left over from the old state show. Limits are stored in feet, and a converter matters only when
 * they are shown.
 */
#include "AirspaceElement.h"
#include "IniFile.h"
#include "RemarksEncoding.h"
#include "UnitConverter.h"

#include "ChartPageTesting.h"
#include "ChartRecordTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace chart_testing;

namespace {

// With 1500 stored, labels show 1500 through this converter and 457 through kMetres.
const units::UnitConverter kFeet(true);
const units::UnitConverter kMetres(false);

// Sets class and limits only. Name, remarks, vertices and the excluded flag keep their defaults,
// and a test adds what it needs.
AirspaceElement airspace(const std::string& airspaceClass, int32_t bottom, int32_t top,
                         AirspaceElement::AltitudeReference bottomReference = AirspaceElement::MSL,
                         AirspaceElement::AltitudeReference topReference = AirspaceElement::MSL) {
  AirspaceElement element;
  element.airspaceClass = airspaceClass;
  element.bottom = bottom;
  element.top = top;
  element.bottomReference = bottomReference;
  element.topReference = topReference;
  return element;
}

std::string staticHex(const AirspaceElement& element) {
  // The filler is neither zero nor an expected value, so a byte that writeStaticData leaves alone
  // shows up as aa.
  unsigned char bytes[3] = {0xAA, 0xAA, 0xAA};
  element.writeStaticData(bytes);
  return hexOf(std::string(reinterpret_cast<const char*>(bytes), 3));
}

// The golden record below: excluded, top FL 95, bottom 1000 AGL, class E, name Ab, no remarks,
// one vertex at 8.5 E 47.25 N.
// struct.pack('<BBBiiI1sI2sII', 1, 2, 0, 9500, 1000, 1, b'E', 2, b'Ab', 0, 1)
//   + struct.pack('<dd', 8.5, 47.25)
const char* const kGoldenRecord =
    "01 02 00 1c 25 00 00 e8 03 00 00 01 00 00 00 45 02 00 00 00 41 62 00 00 00 00 01 00 00 00"
    " 00 00 00 00 00 00 21 40 00 00 00 00 00 a0 47 40";

// The limits have different references on purpose: if top and bottom were swapped in a record or a
// label, the comparison would fail.
AirspaceElement goldenAirspace() {
  AirspaceElement element = airspace("E", 1000, 9500, AirspaceElement::AGL, AirspaceElement::FL);
  element.excluded = true;
  element.name = "Ab";
  element.vertices = {{8.5, 47.25}};
  return element;
}

// Also used after a refused read, where it proves that the element was emptied and didn't keep old
// or half-read values.
void expectDefaults(const AirspaceElement& element) {
  EXPECT_FALSE(element.excluded);
  EXPECT_EQ(element.topReference, AirspaceElement::MSL);
  EXPECT_EQ(element.bottomReference, AirspaceElement::MSL);
  EXPECT_EQ(element.top, 0);
  EXPECT_EQ(element.bottom, 0);
  EXPECT_EQ(element.airspaceClass, "");
  EXPECT_EQ(element.name, "");
  EXPECT_EQ(element.remarks, "");
  EXPECT_TRUE(element.vertices.empty());
  EXPECT_FALSE(element.bbAvail);
}

}  // namespace

TEST(AirspaceElement, StartsEmptyAndKeepsTheInterfaceDefaults) {
  AirspaceElement element;
  expectDefaults(element);
  EXPECT_EQ(element.getPosition(), ChartPosition(0, 0));
  EXPECT_EQ(element.getType(), IChartElement::AIRSPACE);
  EXPECT_EQ(element.getTrieInsertionNameCount(), 0);
  EXPECT_TRUE(element.getComFrequencies().empty());
  EXPECT_TRUE(element.isLowAltitudeRelevant() && element.isHighAltitudeRelevant());
  // No airspace equals another, not even itself.
  EXPECT_FALSE(element.equals(&element));

  AirspaceElement other = goldenAirspace();
  // Merging must change nothing, so the record still matches that of a fresh element.
  element.merge(&other);
  EXPECT_EQ(recordBytes(element), recordBytes(AirspaceElement()));
}

// The first byte is 0; the other two are a little-endian number with the class index in the upper
// four bits and the lower limit's code in the other twelve. For TP at 0 ft that is 11 * 4096 + 216
// = 0xB0D8, stored as d8 b0. The upper limit isn't stored, so the helper gets 0 for it.
TEST(AirspaceStatic, BytesHoldClassIndexAndLowerLimitCode) {
  const struct {
    const char* airspaceClass;
    int32_t bottom;
    const char* hex;
  } cases[] = {
      // struct.pack('<BH', 0, index * 4096 + code)
      {"TP", 0, "00 d8 b0"},    // index 11, code 216
      {"E", 1000, "00 5b 81"},  // index 8, code 347
      {"CTR", 0, "00 d8 00"},   // not in the table: index 0
      {"tp", 0, "00 d8 00"},    // classes match case and all
      {"", 0, "00 d8 00"},
      {"E", -999999, "00 00 80"},  // the surface too, but below -500 m: code 0
      {"E", -1640, "00 00 80"},    // -499.9 m
      {"E", 29527, "00 ff 8f"},    // 9000 m: code 4095
      {"E", 2147483647, "00 ff 8f"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(staticHex(airspace(c.airspaceClass, c.bottom, 0)), c.hex)
        << c.airspaceClass << " " << c.bottom;
  }

  // Takes each class in the table through writing and reading, which fails if an index no longer
  // fits its four bits or if two names are equal. 1000 ft are 304.8 m, code 347, whatever the
  // class.
  for (int index = 0; index < AirspaceElement::kStaticClassCount; ++index) {
    unsigned char bytes[3];
    airspace(AirspaceElement::staticAirspaceClassNames[index], 1000, 0).writeStaticData(bytes);
    EXPECT_EQ(readStaticAirspaceClass(bytes), index);
    EXPECT_EQ((bytes[1] | bytes[2] << 8) & 0xFFF, 347);
  }
  // The upper four bits hold 15, an index without a class, and reading falls back to 0 instead of
  // handing out an index beyond the table.
  const unsigned char unusedIndex[3] = {0, 0x5b, 0xf1};
  EXPECT_EQ(readStaticAirspaceClass(unusedIndex), 0);
}

// The codes 0 to 4095 spread evenly over -500 m to 9000 m, a step of about 2.32 m. Sea level lies
// at 500 / 9500 * 4095 = 215.5 and rounds to 216. Values outside the range take the nearest end.
// NaN needs its own row because it fails every comparison, so a plain check against the two bounds
// would let it through to the integer conversion.
TEST(AirspaceStatic, TwelveBitCodeBoundsAndValues) {
  const struct {
    double metres;
    uint16_t code;
  } encodings[] = {{-1e9, 0},      {-500.1, 0},
                   {-500.0, 0},    {0.0, 216},
                   {304.8, 347},   {8999.0, 4095},
                   {9000.0, 4095}, {9000.1, 4095},
                   {1e9, 4095},    {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& e : encodings) EXPECT_EQ(encode12BitAltitude(e.metres), e.code) << e.metres;

  EXPECT_DOUBLE_EQ(decode12BitAltitude(0), -500.0);
  EXPECT_DOUBLE_EQ(decode12BitAltitude(4095), 9000.0);
  // Rounding up to 216 brings sea level back as about 1.1 m, so a decoded altitude is not exact.
  EXPECT_NEAR(decode12BitAltitude(216), 1.0989, 1e-4);
  EXPECT_DOUBLE_EQ(decode12BitAltitude(0xB000 | 216), decode12BitAltitude(216));  // class bits
  // A code is never further than half a step from what it encodes.
  for (double m = -500.0; m <= 9000.0; m += 37.3) {
    // Half a step is about 1.16 m; the tiny addition leaves room for floating-point rounding.
    EXPECT_NEAR(decode12BitAltitude(encode12BitAltitude(m)), m, 9500.0 / 4095 / 2 + 1e-9) << m;
  }
}

TEST(AirspaceRecord, GoldenBytesReadBackAtOddOffsets) {
  const AirspaceElement golden = goldenAirspace();
  // framedBytes puts four more bytes in front of the record, all zero here; recordBytes gives the
  // record alone.
  EXPECT_EQ(hexOf(framedBytes(golden)), "00 00 00 00 " + std::string(kGoldenRecord));
  const std::string record = bytesFromHex(kGoldenRecord);
  // 27 bytes of fixed fields and counts, the texts, 16 bytes a vertex.
  EXPECT_EQ(record.size(), 27u + 1 + 2 + 16);

  // At these offsets the integers and doubles don't lie at aligned addresses, so the reader can't
  // rely on alignment.
  for (unsigned int offset : {0u, 1u, 3u, 7u}) {
    AirspaceElement element = airspace("old", 5, 6);
    // Three old vertices against one in the record: a read that appended instead of replacing
    // would be seen when the bytes are compared.
    element.vertices = {{1, 2}, {3, 4}, {5, 6}};
    expectReadsAtOffset(element, record, offset);
    EXPECT_EQ(recordBytes(element), record);
    EXPECT_TRUE(element.excluded);
    EXPECT_EQ(element.topReference, AirspaceElement::FL);
    EXPECT_EQ(element.bottomReference, AirspaceElement::AGL);
    EXPECT_EQ(element.top, 9500);
    EXPECT_EQ(element.bottom, 1000);
    EXPECT_EQ(element.getPosition(), ChartPosition(8.5, 47.25));
    EXPECT_FALSE(element.bbAvail);  // one vertex makes no box
  }

  AirspaceElement polygon = golden;
  polygon.remarks = "r";
  polygon.vertices = {{8, 47}, {9, 47}, {9, 48}, {8, 48}};
  AirspaceElement back;
  // The box isn't part of the record, whose size is fully accounted for above, and it was never
  // calculated for the polygon. The reader therefore has to work it out from the vertices.
  expectReadsAtOffset(back, recordBytes(polygon), 5);
  EXPECT_EQ(back.vertices, polygon.vertices);
  EXPECT_EQ(back.remarks, "r");
  EXPECT_TRUE(back.bbAvail);
  // Positions are longitude first, so the north-west corner takes the smallest longitude, 8, and
  // the largest latitude, 48.
  EXPECT_EQ(back.bbNorthWest, ChartPosition(8, 48));
  EXPECT_EQ(back.bbSouthEast, ChartPosition(9, 47));
  // The area is in square metres. A degree of longitude shrinks with latitude, hence 75 km against
  // 111 km, and 5 percent covers the rough figures.
  EXPECT_NEAR(back.bbArea, 75e3 * 111e3, 0.05 * 75e3 * 111e3);  // about 75 km by 111 km
}

TEST(AirspaceRecord, ReferenceBytesBeyondFlightLevelReadAsMSL) {
  std::string record = bytesFromHex(kGoldenRecord);
  // Byte 1 is the upper reference and byte 2 the lower one. Flight level is 2, so 3 is the first
  // value out of range and 255 the last.
  record[1] = 3;
  record[2] = char(255);
  AirspaceElement element;
  unsigned int position = 0;
  ASSERT_TRUE(element.readFromBuffer(record.data(), position, unsigned(record.size())));
  EXPECT_EQ(element.topReference, AirspaceElement::MSL);
  EXPECT_EQ(element.bottomReference, AirspaceElement::MSL);
  EXPECT_EQ(element.createAltitudeLabel(&kFeet), "[1000MSL - 9500 MSL]");
  EXPECT_EQ(AirspaceElement::getLabelForAltitudeReference(AirspaceElement::AltitudeReference(9)),
            "MSL");
}

TEST(AirspaceRecord, CutRecordsAndHugeCountsAreRefused) {
  AirspaceElement source = goldenAirspace();
  // With no text empty and two vertices, cuts also fall inside the remarks and between vertices.
  source.remarks = "rem";
  source.vertices.push_back({9.5, 47.75});
  const std::string record = recordBytes(source);
  expectEveryCutRefused<AirspaceElement>(record);

  // The uint32 counts: class, name, remarks, vertices.
  for (size_t offset : {11u, 16u, 22u, 29u}) {
    // Both counts catch size checks done in 32 bits: 0x10000000 vertices of 16 bytes come to
    // exactly 2^32, which wraps to 0, and 0xFFFFFFFF wraps as soon as a position is added.
    for (uint32_t count : {0xFFFFFFFFu, 0x10000000u}) {
      AirspaceElement element = goldenAirspace();
      const std::string damaged = withUint32At(record, offset, count);
      // Starts behind three foreign bytes, so the check below shows that a refused read leaves the
      // position where it was and doesn't reset it to 0.
      unsigned int position = 3;
      const std::string buffer = "abc" + damaged;
      EXPECT_FALSE(element.readFromBuffer(buffer.data(), position, unsigned(buffer.size())))
          << "count at " << offset;
      EXPECT_EQ(position, 3u);
      expectDefaults(element);
    }
  }
}

TEST(AirspaceLabels, AltitudeLabelsInFeetAndMetres) {
  using A = AirspaceElement;
  // A lower limit of 0 MSL or far below the ground reads SFC, and a far negative upper limit reads
  // UNL, but an upper limit of 0 stays a number. Only the number is converted, never the
  // reference, and the lower limit has no blank before its reference. A null converter leaves
  // feet.
  const struct {
    int32_t bottom;
    A::AltitudeReference bottomReference;
    int32_t top;
    A::AltitudeReference topReference;
    const units::UnitConverter* units;
    const char* label;
  } cases[] = {
      {1500, A::MSL, 4500, A::MSL, &kFeet, "[1500MSL - 4500 MSL]"},
      {0, A::MSL, 4500, A::MSL, &kFeet, "[SFC - 4500 MSL]"},
      {-999999, A::AGL, 4500, A::MSL, &kFeet, "[SFC - 4500 MSL]"},
      {9500, A::FL, -999999, A::MSL, &kFeet, "[9500FL - UNL]"},
      {1000, A::AGL, 0, A::MSL, &kFeet, "[1000AGL - 0 MSL]"},
      {1500, A::MSL, 4500, A::MSL, &kMetres, "[457MSL - 1372 MSL]"},
      {-625, A::MSL, 625, A::AGL, &kMetres, "[-191MSL - 191 AGL]"},  // 190.5 m: away from 0
      {1500, A::MSL, 4500, A::FL, nullptr, "[1500MSL - 4500 FL]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(airspace("E", c.bottom, c.top, c.bottomReference, c.topReference)
                  .createAltitudeLabel(c.units),
              c.label);
  }
}

TEST(AirspaceLabels, ShortAndLongLabels) {
  AirspaceElement alpha = airspace("CTR", 0, 2500);
  alpha.excluded = true;
  alpha.name = "Alpha";
  AirspaceElement metres = airspace("D", 1500, 4500);
  metres.name = "Bravo";
  // The short label ignores limits and units. The long one stacks class, limits and name and
  // leaves out an empty name. A traffic pattern shows its upper limit alone, and not even that
  // when it is 0.
  const struct {
    AirspaceElement element;
    bool full;
    const units::UnitConverter* units;
    const char* label;
  } cases[] = {
      {airspace("E", 0, 0), false, &kFeet, "Class E"},
      {airspace("TP", 0, 1000), false, &kFeet, "TP"},
      {airspace("", 0, 0), false, &kFeet, "Class "},
      {alpha, true, &kFeet, "EXCLUDED from Class: CTR\n[SFC - 2500 MSL]\nAlpha"},
      {metres, true, &kMetres, "Class: D\n[457MSL - 1372 MSL]\nBravo"},
      {airspace("E", 0, -999999), true, &kFeet, "Class: E\n[SFC - UNL]"},
      {airspace("TP", 0, 1000), true, &kFeet, "Traffic Pattern\n1000 MSL"},
      {airspace("TP", 0, 1000), true, &kMetres, "Traffic Pattern\n305 MSL"},
      {airspace("TP", 0, 0), true, &kFeet, "Traffic Pattern"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.element.getIndicatedLabel(c.full, c.units), c.label);
  }
}

TEST(AirspaceLabels, LocalTypeOfRegulatedAirspaces) {
  // The type is what follows the last blank, as "A B C" gives "C", provided the blank isn't the
  // final byte and lies near enough to the end: one with 19 characters behind it counts, one with
  // 25 doesn't.
  const struct {
    std::string name;
    std::string type;
  } cases[] = {
      {"RMZ EDDF", "EDDF"},
      {"NOBLANK", ""},
      {"ABC ", ""},  // the last byte is never the separator
      {"A B ", "B "},
      {"ABCDE FGHIJKLMNOPQRSTUVWXYZ1234", ""},  // the only blank is 26 bytes from the end
      {"ABCDEFGHIJK LMNOPQRSTUVWXYZ1234", "LMNOPQRSTUVWXYZ1234"},  // 20 from the end
      {"", ""},
      {" ", ""},
      {"A B C", "C"},
  };
  for (const auto& c : cases) EXPECT_EQ(extractRASLocalType(c.name), c.type) << c.name;
}

TEST(AirspaceIni, FormWritesAndReadsBack) {
  AirspaceElement source = goldenAirspace();
  source.remarks = "one\ntwo";
  // The first has more digits than are written, the second is so small that a fixed number of
  // decimals would lose it.
  source.vertices = {{103.123456789, 48.1234567}, {-0.00001234, -33.5}};
  IniFile ini;
  source.writeToIni(&ini);
  EXPECT_EQ(ini.get("", "Type"), "AIRSPACE");
  EXPECT_EQ(ini.get("", "VCount"), "2");
  EXPECT_EQ(ini.get("", "mslReferenceTop"), "2");
  EXPECT_EQ(ini.get("0", "Lat"), "48.1234567");  // ten digits: saving again never moves it
  EXPECT_EQ(ini.get("0", "Long"), "103.1234568");

  AirspaceElement back;
  ASSERT_TRUE(back.setFromIni(&ini));
  IniFile again;
  back.writeToIni(&again);
  // Texts are compared, not vertices, because the first save rounds 103.123456789 to 103.1234568.
  // From then on loading and saving must change nothing.
  EXPECT_EQ(again.toString(), ini.toString());
  EXPECT_TRUE(back.bbAvail);

  ini.set("", "Type", "POI");  // written, never read
  ASSERT_TRUE(back.setFromIni(&ini));
  EXPECT_EQ(back.createAltitudeLabel(&kFeet), "[1000AGL - 9500 FL]");
}

TEST(AirspaceIni, MissingAndOddKeys) {
  using A = AirspaceElement;
  // A missing reference reads as number 0, which is AGL, although a fresh element has MSL. Only
  // the low byte of a reference counts: 258 is 0x102 and gives 2, flight level, while -1 gives
  // 255, which is out of range and so MSL. Numbers are read up to the first odd character, "12kt"
  // as 12 and "x1" as 0, and a negative vertex count means none.
  const struct {
    const char* text;
    size_t vertices;
    A::AltitudeReference topReference;
    int32_t top;
    bool bbAvail;
  } cases[] = {
      {"", 0, A::AGL, 0, false},                          // a missing number is 0
      {"VCount = 3\nTop = 12kt\n", 3, A::AGL, 12, true},  // three at (0, 0): a box of no area
      {"VCount = -4\nmslReferenceTop = 0\n", 0, A::AGL, 0, false},
      {"VCount = 1\nmslReferenceTop = 3\n", 1, A::MSL, 0, false},
      {"mslReferenceTop = 258\nTop = x1\n", 0, A::FL, 0, false},  // the low byte: 2
      {"mslReferenceTop = -1\n", 0, A::MSL, 0, false},
      {"VCount = 100000\n", 100000, A::AGL, 0, true},
  };
  for (const auto& c : cases) {
    IniFile ini;
    ini.setFromString(c.text);
    // Starts from a filled element, so the checks for a cleared flag and name prove that missing
    // keys overwrite old values.
    AirspaceElement element = goldenAirspace();
    ASSERT_TRUE(element.setFromIni(&ini)) << c.text;
    EXPECT_EQ(element.vertices.size(), c.vertices) << c.text;
    EXPECT_EQ(element.topReference, c.topReference) << c.text;
    EXPECT_EQ(element.top, c.top) << c.text;
    EXPECT_EQ(element.bbAvail, c.bbAvail) << c.text;
    EXPECT_EQ(element.bbArea, 0.0) << c.text;
    EXPECT_FALSE(element.excluded) << c.text;
    EXPECT_EQ(element.name, "") << c.text;
    // An ASSERT stops at the first wrong vertex; with 100000 of them an EXPECT could flood the
    // output.
    for (const ChartPosition& vertex : element.vertices) ASSERT_EQ(vertex, ChartPosition());
  }

  // 100000 is the largest count accepted. The second number doesn't fit 64 bits and must be
  // refused, not wrapped or cut to a small count.
  for (const char* text : {"VCount = 100001\n", "VCount = 99999999999999999999\n"}) {
    IniFile ini;
    ini.setFromString(text);
    AirspaceElement element = goldenAirspace();
    EXPECT_FALSE(element.setFromIni(&ini)) << text;
    expectDefaults(element);
  }
}

TEST(AirspaceText, DescriptionAndPrintOut) {
  const std::string fresh = AirspaceElement().createDescriptionString();
  // Searching backwards from position 0 can match only there, so this tests the beginning of the
  // text.
  EXPECT_EQ(fresh.rfind("Ini: ", 0), 0u) << fresh;
  const std::string tail = "\nTop: 0MSL\nBottom: 0MSL\n#Vertices: 0\n";
  // Has to come first: with a shorter text the subtraction below would wrap and substr would
  // throw.
  ASSERT_GE(fresh.size(), tail.size());
  EXPECT_EQ(fresh.substr(fresh.size() - tail.size()), tail);

  AirspaceElement element = goldenAirspace();
  element.vertices = {{8, 47}, {9, 48}};
  // Assigning the vertices doesn't update the box; without this call the printout below wouldn't
  // report one.
  element.recalculateBoundingBox();
  const std::string description = element.createDescriptionString();
  EXPECT_NE(description.find("\nClass: E\nName: Ab\nRemarks: \nTop: 9500FL\nBottom: 1000AGL\n"
                             "#Vertices: 2\n"),
            std::string::npos)
      << description;
  // Sections count from 0, so [1] is the second vertex. The description lists the vertices, while
  // the printout checked below gives just their count.
  EXPECT_NE(description.find("[1]\nLat = 48\n"), std::string::npos) << description;

  testing::internal::CaptureStdout();
  element.print();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("VCount = 2\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("[0]"), std::string::npos) << printed;
  EXPECT_NE(printed.find("\nbbAvail: 1 bbArea: "), std::string::npos) << printed;
}

namespace {

// A text element of the page, as the markup writes it.
std::string text(const std::string& body) {
  return "\\T\"" + body + "\"\\n";
}
// Ends in a single backslash because text() begins with one; joined, they make the double
// backslash in front of the T.
const std::string kHeading = "\\S1\\0\\135\\255\\0\\";
// Compared byte for byte with the page, so this wording and the element's must change together.
const std::string kAdvice =
    "Please check the applicable laws and official publications to get detailed informations "
    "for a safe and lawful airspace usage.\n";

std::string withExtensions(const std::string& plain, const RemarksExtensions& extensions) {
  return addExtensionsToRemark(plain, extensions);
}

}  // namespace

TEST(AirspacePage, ExactMarkup) {
  AirspaceElement trafficPattern = airspace("TP", 0, 1000);
  trafficPattern.remarks = withExtensions("", {{"t", "7000"}});
  AirspaceElement classE = airspace("E", 0, 2500);
  classE.remarks = withExtensions("Line one;          Line two\\nthree", {{"fr", "123.450"}});
  AirspaceElement named = airspace("CTR", 0, 2500);
  named.name = "Alpha";
  named.remarks = withExtensions("", {{"fr", "118.700"}, {"fn", "Tower"}, {"m", "121.500"}});
  // A traffic pattern's page ends after its extensions, without class description or advice. The
  // "Remarks:" heading appears only when plain text is left beside the extensions. The m frequency
  // comes first although it is given last, and fn replaces the word "Frequency" in front of fr.
  const struct {
    AirspaceElement element;
    std::string page;
  } cases[] = {
      {airspace("TP", 0, 0), "\\R" + text("Traffic Pattern") + "\\n"},
      {trafficPattern,
       "\\R" + text("Traffic Pattern: 1000 MSL") + "\\" + text("Transponder Code: 7000") + "\\n"},
      {classE, "\\R" + text("Airspace Class: E\n[SFC - 2500 MSL]") + "\\" + kHeading +
                   text("Remarks:") + "\\n\\" + text("Line one\nLine two\nthree") + "\\" +
                   text("Frequency: 123.450") + "\\" + kHeading + text("Class description:") +
                   "\\n\\" + text("Class E airspace:") + "\\" + text(kAdvice) + "\\n"},
      {named, "\\R" + text("Airspace Class: CTR\n[SFC - 2500 MSL]\nAlpha") + "\\" +
                  text("Monitor Frequency: 121.500") + "\\" + text("Tower: 118.700") + "\\" +
                  kHeading + text("Class description:") + "\\n\\" +
                  text("Control zone. A controlled airspace extending upwards from the surface "
                       "of the earth to a specified upper limit.") +
                  "\\" + text(kAdvice) + "\\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.element.createHTI(&kFeet), c.page);
}

TEST(AirspacePage, EveryPageParsesAndDataStaysText) {
  // Looks like markup, with quotes that would end the surrounding text and commands behind them.
  // Unescaped it would change the page's structure instead of being shown.
  const std::string hostile = "\\n\\F\"../x\"\\0\\0\\n";
  AirspaceElement named = airspace("E", 1500, 4500);
  named.name = hostile;
  AirspaceElement remarks = airspace("TSA", 0, 4500);
  // A backslash and n in remarks is a line break; a '#' then starts the line.
  remarks.remarks =
      withExtensions(hostile + "\\n#x\"y", {{"t", hostile}, {"fn", "\\"}, {"fr", "#1"}});
  AirspaceElement hostileClass = airspace(hostile, 0, 0);
  // The texts are what a reader sees, after the parser has resolved the escapes. A written-out
  // backslash n turns into a newline only in the plain remark; in a name, a class or an extension
  // value it stays two characters.
  const struct {
    AirspaceElement element;
    std::vector<std::string> texts;
  } cases[] = {
      {airspace("TP", 0, 0), {"Traffic Pattern"}},
      {airspace("TP", 0, 1500), {"Traffic Pattern: 457 MSL"}},
      {named, {"Airspace Class: E\n[457MSL - 1372 MSL]\n" + hostile, "Class E airspace:"}},
      {remarks,
       {"Remarks:", "\n\\F\"../x\"\\0\\0\n\n#x\"y", "Transponder Code: " + hostile, "\\: #1",
        "Class description:", "(NATO) An area", kAdvice}},
      {hostileClass, {"Class " + hostile + " airspace:"}},
  };
  for (const auto& c : cases) {
    const std::string page = c.element.createHTI(&kMetres);
    const ParsedPage parsed = parsePage(page);
    ASSERT_TRUE(parsed.parsed) << parsed.error << "\n" << page;
    EXPECT_EQ(parsed.dump.find("Figure"), std::string::npos) << parsed.dump;
    for (const std::string& expected : c.texts) {
      EXPECT_NE(parsed.dump.find(expected), std::string::npos) << "missing: " << expected << "\n"
                                                               << parsed.dump;
    }
  }
}
