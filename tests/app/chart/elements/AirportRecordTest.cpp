#include "AirportElement.h"
#include "AirportSketch.h"

#include "AirportTesting.h"
#include "ChartRecordTesting.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace chart_testing;
using namespace airport_testing;

namespace {

// fillSample as written. With s(t) = struct.pack('<I', len(t)) + t:
//   struct.pack('<idd', 7, 48.1, 11.5) + s(b'r') + struct.pack('<I', 1)
//   + struct.pack('<iiiiiiB', 2, 3280, 98, 265, 1, 0, 1)            runway numbers
//   + struct.pack('<ddB', 11.51, 48.11, 1) + struct.pack('<ddB', 0, 0, 0)   thresholds, lon first
//   + struct.pack('<iBiB', 1600, 1, 0, 0) + struct.pack('<fBfB', 3.5, 1, 0, 0)
//   + s(b'26') + s(b'') + struct.pack('<II', 0, 1) + s(b'ILS') + struct.pack('<iiB', 110, 300, 2)
//   + struct.pack('<i', 1500) + s(b'EDXY') + s(b'N') + s(b'') + struct.pack('<I', 1)
//   + s(b'TWR') + struct.pack('<Iii', 1, 118, 500) + bytes([0, 0, 0, 0, 1, 0])
//   + struct.pack('<iB', 1000, 3)
const char* const kSampleHex =
    "07000000cdcccccccc0c4840000000000000274001000000720100000002000000d00c0000620000000901"
    "000001000000000000000185eb51b81e052740ae47e17a140e4840010000000000000000000000000000"
    "000000400600000100000000000000604001000000000002000000323600000000000000000100000003"
    "000000494c536e0000002c01000002dc0500000400000045445859010000004e00000000010000000300"
    "00005457520100000076000000f4010000000000000100e803000003";

// Offsets of the counts in the record without its type value.
constexpr size_t kRunwayCount = 21, kApproachCount0 = 114, kApproachCount1 = 118, kEntryCount = 159,
                 kFrequencyCount = 170, kRemarksLength = 16;

// struct.pack('<dd', 1.0, 2.0) + s(b'') + struct.pack('<I', 0) + struct.pack('<i', -6000)
//   + s(b'') + s(b'') + s(b'') + struct.pack('<I', 3)
//   + s(b'A') + struct.pack('<I', 0)                       an entry without frequencies
//   + s(b'B') + struct.pack('<Iii', 1, 122, 500)
//   + s(b'B') + struct.pack('<Iii', 1, 123, 5)            the same key again
//   + bytes([0, 1, 0, 0, 1, 0]) + struct.pack('<iB', -1, 0)
const char* const kQuirksHex =
    "000000000000f03f0000000000000040000000000000000090e8ffff0000000000000000000000000300"
    "00000100000041000000000100000042010000007a000000f40100000100000042010000007b00000005"
    "000000000100000100ffffffff00";

}  // namespace

TEST(AirportRecord, WritesTheGoldenBytesAndReadsThemBack) {
  AirportElement sample;
  fillSample(sample);
  const std::string framed = framedBytes(sample);
  ASSERT_EQ(hexOf(framed), hexOf(bytesFromHex(kSampleHex)));
  // The reference position latitude first, a runway's thresholds longitude first.
  double value = 0;
  std::memcpy(&value, &framed[4], 8);
  EXPECT_EQ(value, 48.1);
  std::memcpy(&value, &framed[12], 8);
  EXPECT_EQ(value, 11.5);
  std::memcpy(&value, &framed[4 + 25 + 25], 8);
  EXPECT_EQ(value, 11.51);

  const std::string record = framed.substr(4);
  for (unsigned int offset : {0u, 3u}) {
    AirportElement read;
    expectReadsAtOffset(read, record, offset);
    expectSameAirport(read, sample);
    ASSERT_NE(read.getSketch(), nullptr);
    EXPECT_EQ(read.getSketch()->getRunwaySketchCount(), 1);
  }
}

TEST(AirportRecord, EntriesWithoutFrequenciesVanishAndRepeatedKeysCollect) {
  AirportElement read;
  unsigned int position = 0;
  const std::string record = bytesFromHex(kQuirksHex);
  ASSERT_TRUE(read.readFromBuffer(record.data(), position, unsigned(record.size())));
  EXPECT_EQ(position, record.size());
  const FrequencyMap expected = {{"B", {Frequency{122, 500}, Frequency{123, 5}}}};
  EXPECT_EQ(read.frequencies, expected);
  EXPECT_TRUE(read.heliport);
  EXPECT_TRUE(read.towered);
  EXPECT_EQ(read.elevation, AirportElement::kUnknownElevation);

  // Grades keep their low byte.
  AirportElement graded;
  graded.accuracy = 0x103;
  AirportElement back;
  position = 0;
  const std::string bytes = recordBytes(graded);
  ASSERT_TRUE(back.readFromBuffer(bytes.data(), position, unsigned(bytes.size())));
  EXPECT_EQ(back.accuracy, 3);
  // The grade has its own name; as an element the airport answers 0 like every other.
  EXPECT_EQ(back.getAccuracyGrade(), 3);
  EXPECT_EQ(static_cast<const IChartElement&>(back).getAccuracy(), 0);
}

TEST(AirportRecord, CutRecordsAndHugeCountsGiveNoAirport) {
  const std::string record = bytesFromHex(kSampleHex).substr(4);
  expectEveryCutRefused<AirportElement>(record);
  for (size_t offset : {kRemarksLength, kRunwayCount, kApproachCount0, kApproachCount1, kEntryCount,
                        kFrequencyCount}) {
    for (uint32_t count : {0xFFFFFFFFu, 0x01000000u}) {
      const std::string damaged = withUint32At(record, offset, count);
      AirportElement element;
      unsigned int position = 0;
      EXPECT_FALSE(element.readFromBuffer(damaged.data(), position, unsigned(damaged.size())))
          << "count " << count << " at " << offset;
      // Back at the defaults, holding nothing of the record.
      EXPECT_EQ(position, 0u);
      EXPECT_TRUE(element.runways.empty());
      EXPECT_TRUE(element.frequencies.empty());
      EXPECT_EQ(element.getSketch(), nullptr);
      EXPECT_EQ(element.ident, "0000");
      EXPECT_EQ(element.remarks, "");
    }
  }
}

TEST(AirportRecord, StaticBytesCarryTheFlagsAndTheMissingRunway) {
  struct Case {
    bool closed, heliport, isPrivate, glider, towered, military, runway;
    unsigned char byte1;
  };
  const Case cases[] = {
      {false, true, false, false, true, false, false, 0x52},  // towered heliport, no runway
      {false, false, false, false, false, false, true, 0x00},
      {true, false, false, false, false, false, true, 0x01},
      {false, false, true, true, false, true, true, 0x2C},
      {true, true, true, true, true, true, false, 0x7F},
  };
  for (const Case& c : cases) {
    AirportElement a;
    a.closed = c.closed;
    a.heliport = c.heliport;
    a.isPrivate = c.isPrivate;
    a.glider = c.glider;
    a.towered = c.towered;
    a.military = c.military;
    if (c.runway) a.runways.resize(1);
    unsigned char bytes[3] = {0xFF, 0xFF, 0xFF};
    a.writeStaticData(bytes);
    EXPECT_EQ(bytes[0], 0x07);
    EXPECT_EQ(bytes[1], c.byte1);
    EXPECT_EQ(bytes[2], 0x00);
  }
}
