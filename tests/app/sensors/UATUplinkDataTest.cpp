// The UAT uplink record: its frames, its buffer, cut payloads and real uplink frames.
#include <gtest/gtest.h>

#include "GDL90TestSupport.h"
#include "records/traffic/UATUplink_Data.h"

namespace {

UATUplinkPackage package(size_t length, uint8_t fill) {
  return {std::vector<uint8_t>(length, fill)};
}

}  // namespace

TEST(UATUplinkData, PayloadAndBufferGrowth) {
  UATUplink_Data uplink;
  EXPECT_EQ(uplink.getType(), ISensorData::UAT_UPLINK_DATA);
  // No packages: just the count, four zero bytes.
  EXPECT_EQ(payloadHex(uplink), "00000000");

  // A package takes 4 bytes of length and its data: 4 + 436 + 556 = 996 bytes, which fit 1024, so
  // nothing is logged.
  uplink.packages.push_back(package(432, 0xaa));
  uplink.packages.push_back(package(552, 0xbb));
  testing::internal::CaptureStdout();
  EXPECT_EQ(payloadOf(uplink).size(), 996u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(uplink.getBufferCapacity(), 1024u);

  // 104 more make 1100 bytes; the buffer doubles once to 2048 and logs it.
  uplink.packages.push_back(package(100, 0xcc));
  testing::internal::CaptureStdout();
  const auto bytes = payloadOf(uplink);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "realloc bufLen: 2048\n");
  EXPECT_EQ(bytes.size(), 1100u);
  EXPECT_EQ(uplink.getBufferCapacity(), 2048u);
  // Count 3, then length 432 = 0x1b0, both little-endian, then the data.
  EXPECT_EQ(hexOf(bytes.data(), 10), "03000000b0010000aaaa");

  UATUplink_Data back;
  ASSERT_TRUE(back.deserialize(bytes.data(), int(bytes.size())));
  EXPECT_EQ(payloadOf(back), bytes);
  EXPECT_EQ(back.printText(),
            "UAT Package Count: 3\nUAT Package 0 has length 432\nUAT Package 1 has length 552\n"
            "UAT Package 2 has length 100\n");
  back.deletePackages();
  EXPECT_TRUE(back.packages.empty());
}

TEST(UATUplinkData, CutAndOverstatedPayloads) {
  // The count is capped by the bytes left, at 4 for a length field: ffffffff with 4 bytes left
  // gives one package, and 7 bytes left after a count of 2 also give one. A package whose length
  // exceeds the rest comes out empty: in the three-package case 5 bytes are claimed, 2 are there,
  // and the package after it is empty too.
  const struct {
    const char* what;
    std::string hex;
    std::vector<uint32_t> lengths;  // of the packages read
  } cases[] = {
      {"no packages", "00000000", {}},
      {"under 4 bytes", "030000", {}},
      {"second of three runs past the end", "03000000" "02000000aabb" "05000000ccdd", {2, 0, 0}},
      {"count beyond the bytes is capped", "ffffffff" "00000000", {0}},
      {"length field cut", "02000000" "01000000ee" "0100", {1}},
      {"huge package length", "01000000" "ffffffff" "00", {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UATUplink_Data uplink;
    // Must be gone after the read, even where the payload holds none.
    uplink.packages.push_back(package(3, 1));
    const auto bytes = bytesOf(c.hex);
    ASSERT_TRUE(uplink.deserialize(bytes.data(), int(bytes.size())));
    std::vector<uint32_t> lengths;
    for (const auto& p : uplink.packages) lengths.push_back(p.length());
    EXPECT_EQ(lengths, c.lengths);
  }
  UATUplink_Data kept;
  kept.packages.push_back(package(3, 1));
  // A negative size is the failing case, and it leaves the old packages alone.
  EXPECT_FALSE(kept.deserialize("", -4));
  EXPECT_EQ(kept.packages.size(), 1u);
}

TEST(UATUplinkData, RealUplinkFramesRoundTrip) {
  const std::string path =
      std::string(VELTRIN_SHARED_TESTDATA_DIR) + "/uat-gdl90/dump978-sample-data.txt.gz";
  const auto frames = readUplinkFrames(path);
  if (frames.empty()) GTEST_SKIP() << "no uplink capture at " << path;
  ASSERT_EQ(frames.size(), 704u);
  // Two frames to a record, 4 + 2 * 436 = 876 bytes, so 704 frames make 352 records.
  for (size_t first = 0; first < frames.size(); first += 2) {
    UATUplink_Data uplink;
    for (size_t i = first; i < std::min(first + 2, frames.size()); ++i) {
      ASSERT_EQ(frames[i].size(), 432u);
      uplink.packages.push_back({frames[i]});
    }
    const auto bytes = payloadOf(uplink);
    UATUplink_Data back;
    ASSERT_TRUE(back.deserialize(bytes.data(), int(bytes.size())));
    ASSERT_EQ(back.packages.size(), uplink.packages.size());
    for (size_t i = 0; i < back.packages.size(); ++i)
      ASSERT_EQ(back.packages[i].bytes, uplink.packages[i].bytes) << first + i;
    ASSERT_EQ(payloadOf(back), bytes);
  }
}
