// The raw inertial sample record: its variable payload, its buffer and its refusals.
#include <gtest/gtest.h>

#include "ByteStream.h"
#include "records/Raw_Data.h"
#include "SensorTestSupport.h"
#include "Timing.h"

namespace {

// The bytes of the doubles 1.0 and 0.0 in little-endian order, as hex. The matrix string is built
// from the two before it, which works because objects in one source file are initialized in the
// order they are defined.
const std::string kOne = "000000000000f03f", kZero = "0000000000000000";
const std::string kUnitMatrix = kOne + kZero + kZero + kZero + kOne + kZero + kZero + kZero + kOne;

}  // namespace

// The size adds up as 4 + 128 + 4 + 76 + 2 * 72 + 16 = 372 bytes; the tests below use 372 as the
// length of everything except the text. The string lengths are doubled because a byte takes two
// hex digits.
TEST(RawData, DefaultPayload) {
  Raw_Data raw;
  GPS_Data fix;
  // 128, the default fix, text length 0, 76 zero bytes of vectors and flags, two unit
  // matrices, two zero times.
  const std::string expected = "80000000" + payloadHex(fix) + "00000000" +
                               std::string(2 * 76, '0') + kUnitMatrix + kUnitMatrix +
                               std::string(2 * 16, '0');
  EXPECT_EQ(payloadHex(raw), expected);
  EXPECT_EQ(payloadOf(raw).size(), 372u);
  EXPECT_EQ(raw.getType(), ISensorData::RAW_DATA);
  EXPECT_EQ(raw.getBufferCapacity(), 1024);
}

// The payload is 372 bytes plus the text: 372 + 900 = 1272 exceeds the initial 1024, so the buffer
// grows to just that. A later, shorter payload of 382 bytes keeps the larger buffer.
TEST(RawData, TextGrowsTheBufferToExactlyThePayload) {
  Raw_Data raw;
  raw.nmea.assign(900, 'x');
  EXPECT_EQ(payloadOf(raw).size(), 1272u);
  EXPECT_EQ(raw.getBufferCapacity(), 1272);
  raw.nmea.assign(10, 'y');
  EXPECT_EQ(payloadOf(raw).size(), 382u);
  EXPECT_EQ(raw.getBufferCapacity(), 1272);
}

TEST(RawData, RoundTripCopyAndAssignment) {
  auto example = makeExample(ISensorData::RAW_DATA);
  const auto& source = static_cast<Raw_Data&>(*example);
  const auto bytes = payloadOf(*example);
  ASSERT_EQ(bytes.size(), 372 + source.nmea.size());

  Raw_Data back;
  ASSERT_TRUE(back.deserialize(bytes.data(), int(bytes.size())));
  EXPECT_EQ(payloadOf(back), bytes);
  EXPECT_EQ(back.nmea, source.nmea);
  EXPECT_EQ(back.gps.year, 2026);
  EXPECT_TRUE(back.accAvail && !back.gyrAvail && back.magAvail && back.gpsAvail);

  Raw_Data big;
  big.nmea.assign(2000, 'z');
  // Called for its side effect: writing the payload of 372 + 2000 bytes grows the buffer, so that
  // the copy has a capacity other than the default to take over.
  payloadOf(big);
  Raw_Data copy(big);
  EXPECT_EQ(copy.getBufferCapacity(), big.getBufferCapacity());
  EXPECT_EQ(payloadOf(copy), payloadOf(big));

  copy = source;
  // Assignment takes the capacity of its source along with the content, so the larger buffer from
  // the copy above is given up.
  EXPECT_EQ(copy.getBufferCapacity(), 1024);
  EXPECT_EQ(payloadOf(copy), bytes);
  Raw_Data& self = copy;
  // Both sides are the same object here. An assignment that released its own buffer or text before
  // copying would lose the payload.
  copy = self;
  EXPECT_EQ(payloadOf(copy), bytes);
}

TEST(RawData, RefusesLengthsOutsideThePayload) {
  const auto good = payloadOf(*makeExample(ISensorData::RAW_DATA));
  const int32_t text = int32_t(good.size()) - 372;
  // Overwrites the two length fields in a copy of a good payload: the fix length at byte 0 and the
  // text length at byte 132, behind the 4-byte length and the 128-byte fix.
  auto withLengths = [&](int32_t gps, int32_t textLength) {
    auto bytes = good;
    ByteWriter(bytes.data(), 4).i32(gps);
    ByteWriter(bytes.data() + 132, 4).i32(textLength);
    return bytes;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    // The length told to deserialize, kept apart from the bytes so that a short payload can be
    // claimed while the memory behind it stays whole. The 0x7fffffff cases matter for the order of
    // the checks: adding an offset to such a length before comparing it would overflow an int.
    int length;
  } cases[] = {
      {"fix length negative", withLengths(-1, text), int(good.size())},
      {"fix length 127", withLengths(127, text), int(good.size())},
      {"fix length 129", withLengths(129, text), int(good.size())},
      {"fix length huge", withLengths(0x7fffffff, text), int(good.size())},
      {"text length negative", withLengths(128, -1), int(good.size())},
      {"text past the end", withLengths(128, text + 1), int(good.size())},
      {"text length huge", withLengths(128, 0x7fffffff), int(good.size())},
      {"fixed part one byte short", good, int(good.size()) - 1},
      {"only the fix length", good, 4},
  };
  // The lines are rate limited: a second of the test clock between the cases lets each through.
  setTestClock(100.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    advanceTestClock(1.0);
    // The target starts out filled, so the comparison after the refusal shows that nothing was
    // written before the lengths had been checked.
    auto record = makeExample(ISensorData::RAW_DATA);
    const auto before = payloadOf(*record);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(record->deserialize(c.bytes.data(), c.length));
    // rfind with position 0 can match at the start alone, so this asks whether the output begins
    // with the message.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Length error len: ", 0), 0u);
    EXPECT_EQ(payloadOf(*record), before);
  }
  clearTestClock();
}

// The offset is passed by reference and moves by the bytes handled: 24 for three doubles, then 72
// for nine, which just fills the buffer. Reading has to follow the same order as writing from
// offset 0.
TEST(RawData, VectorAndMatrixHelpersAdvanceTheOffset) {
  uint8_t buffer[24 + 72];
  int offset = 0;
  Raw_Data::writeVector({1, 2, 3}, buffer, offset);
  EXPECT_EQ(offset, 24);
  Raw_Data::writeMatrix(Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9), buffer, offset);
  EXPECT_EQ(offset, 96);
  irr::core::vector3d<double> v;
  Matrix3x3 m;
  offset = 0;
  Raw_Data::readVector(v, buffer, offset);
  Raw_Data::readMatrix(m, buffer, offset);
  EXPECT_EQ(offset, 96);
  EXPECT_EQ(v, irr::core::vector3d<double>(1, 2, 3));
  EXPECT_EQ(m.e12, 6);
  // The matrix starts at byte 24 with 1 and then 2, its first row from left to right, so it is
  // stored row by row.
  EXPECT_EQ(hexOf(buffer + 24, 16), "000000000000f03f0000000000000040");
}

// Both matrices print as unit matrices without being set, in line with the default payload.
// printText differs from toString by the final newline alone.
TEST(RawData, Text) {
  Raw_Data raw;
  raw.acc = {1.5, 0, -2};
  raw.gyrAvail = true;
  raw.deltaT1 = 0.25;
  EXPECT_EQ(raw.toString(),
            "acc: 1.5, 0, -2\ngyr: 0, 0, 0\nmag: 0, 0, 0\n"
            "accAvail: 0,  gyrAvail: 1,  magAvail: 0\n"
            "m: \n/1, 0, 0\\\n|0, 1, 0|\n\\0, 0, 1/\n\n"
            "delta: \n/1, 0, 0\\\n|0, 1, 0|\n\\0, 0, 1/\n\n"
            "deltaT0: 0 deltaT1: 0.25");
  EXPECT_EQ(raw.printText(), raw.toString() + "\n");
}
