// The traffic record: targets in address order, their 53-byte wire form, short pieces.
#include <gtest/gtest.h>

#include "RateLimitedLog.h"
#include "SensorTestSupport.h"
#include "records/traffic/Traffic_Data.h"

namespace {

// Sets just the address and name; the other fields keep their defaults, which the first test sees
// on the wire: -360 for position and track, -100000 for altitude, velocity and climb rate, squawk
// 0, capability 100000.
TrafficElement target(int32_t address, const std::string& name) {
  TrafficElement t;
  t.icaoAddress = address;
  t.name = name;
  return t;
}

}  // namespace

TEST(TrafficData, TargetsTravelInAddressOrder) {
  Traffic_Data traffic;
  EXPECT_EQ(traffic.getType(), ISensorData::TRAFFIC_DATA);
  EXPECT_EQ(payloadHex(traffic), "00");

  // 300 goes in before 20, yet 20 comes out first, so the order on the wire is by key and not by
  // insertion.
  traffic.targets[300] = target(300, "ABCDEFGHIJKL");
  const auto example = makeExample(ISensorData::TRAFFIC_DATA);
  traffic.targets[20] = static_cast<Traffic_Data&>(*example).targets.at(20);  // "N123AB7"
  // The name of 12 characters travels as its first 9; the one of 7 with two zero bytes.
  const std::string expected =
      "00"
      "1400000000000000000021400000000000a04740ac0d0000780000000cfeffff581b000003000000"
      "0000b5424e31323341423700"
      "002c01000000000000008076c000000000008076c06079feff6079feff6079feff00000000a08601"
      "000000b4c3414243444546474849";
  // After the version byte come two pieces of 53 bytes, numbers little-endian: address 4,
  // longitude and latitude 8 apiece, five integers of 4, track 4, name 9. 14000000 is address 20,
  // ac0d0000 altitude 3500, 0cfeffff climb rate -500 and 0000b542 track 90.5.
  EXPECT_EQ(payloadHex(traffic), expected);

  Traffic_Data back;
  const auto bytes = bytesOf(expected);
  ASSERT_TRUE(back.deserialize(bytes.data(), int(bytes.size())));
  // Checked before the lookups below, since operator[] on the map would insert a missing target
  // and hide its absence.
  ASSERT_EQ(back.targets.size(), 2u);
  EXPECT_EQ(back.targets[20].name, "N123AB7");
  EXPECT_EQ(back.targets[20].track, 90.5f);
  EXPECT_EQ(back.targets[300].name, "ABCDEFGHI");
  EXPECT_EQ(payloadHex(back), expected);

  EXPECT_EQ(back.printText(),
            "Traffic data version: 0\n"
            "-> name: N123AB7, icaoAddress: 20, longitude: 8.500000, latitude: 47.250000, "
            "altitude: 3500, velocity: 120, climbRate: -500, squawk: 7000, capabilityIndex: 3\n"
            "-> name: ABCDEFGHI, icaoAddress: 300, longitude: -360.000000, latitude: "
            "-360.000000, altitude: -100000, velocity: -100000, climbRate: -100000, squawk: 0, "
            "capabilityIndex: 100000\n");
}

TEST(TrafficData, ReadingReplacesTheTargets) {
  auto wire = [](TrafficElement t) {
    uint32_t length = 0;
    const uint8_t* bytes = t.serialize(0, &length);
    return std::vector<uint8_t>(bytes, bytes + length);
  };
  TrafficElement first = target(20, "FIRST");
  first.altitude = 1000;
  TrafficElement second = target(20, "SECOND");
  second.altitude = 2000;
  // Version 3, then addresses 20, 7 and 20 again: 1 + 3 * 53 = 160 bytes.
  std::vector<uint8_t> payload = {3};
  for (const auto& t : {first, target(7, "OTHER"), second}) {
    const auto piece = wire(t);
    payload.insert(payload.end(), piece.begin(), piece.end());
  }

  Traffic_Data traffic;
  // A target from before the read; it must be gone afterwards.
  traffic.targets[99] = target(99, "OLD");
  ASSERT_TRUE(traffic.deserialize(payload.data(), int(payload.size())));
  EXPECT_EQ(traffic.version, 3);
  ASSERT_EQ(traffic.targets.size(), 2u);  // the later address 20 holds its place
  EXPECT_EQ(traffic.targets[20].name, "SECOND");
  EXPECT_EQ(traffic.targets[20].altitude, 2000);

  // A trailing piece under 53 bytes is reported and dropped; no target appears under 0.
  auto cut = payload;
  // 74 bytes: the version, the whole piece of FIRST and 20 bytes of OTHER, so address 20 alone is
  // left.
  cut.resize(1 + 53 + 20);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(traffic.deserialize(cut.data(), int(cut.size())));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Wrong traffic format.\n");
  ASSERT_EQ(traffic.targets.size(), 1u);
  EXPECT_EQ(traffic.targets.begin()->first, 20u);

  // An empty payload leaves no targets.
  ASSERT_TRUE(traffic.deserialize(nullptr, 0));
  EXPECT_TRUE(traffic.targets.empty());
}

TEST(TrafficData, BufferDoublesAsTargetsGrow) {
  Traffic_Data traffic;
  for (int i = 0; i < 20; ++i) traffic.targets[uint32_t(i)] = target(i, "T" + std::to_string(i));
  const auto bytes = payloadOf(traffic);
  // 1 + 20 * 53 = 1061 bytes, just too many for 1024, so the doubled buffer ends at 2048.
  EXPECT_EQ(bytes.size(), 1u + 20 * 53);
  EXPECT_EQ(traffic.getBufferCapacity(), 2048u);
  Traffic_Data back;
  ASSERT_TRUE(back.deserialize(bytes.data(), int(bytes.size())));
  EXPECT_EQ(payloadOf(back), bytes);
  back.deleteTraffic();
  EXPECT_TRUE(back.targets.empty());
}

TEST(TrafficData, TargetPositionAndShortWireForm) {
  const struct {
    double longitude, latitude;
    bool hasPosition;
  } cases[] = {{-360, -360, false}, {0, 0, true},      {-360 + 1e-9, 10, false},
               {10, -360, false},   {-359.99, 10, true}, {10, -360 - 1e-9, false}};
  // -360 in either coordinate marks a missing position, with a small tolerance: -360 + 1e-9 still
  // counts as missing, -359.99 doesn't. 0, 0 is a real position.
  for (const auto& c : cases) {
    TrafficElement t;
    t.longitude = c.longitude;
    t.latitude = c.latitude;
    EXPECT_EQ(t.hasPosition(), c.hasPosition) << c.longitude << " " << c.latitude;
  }

  TrafficElement t = target(5, "KEEP");
  const uint8_t bytes[52] = {};
  RateLimitedLog log(stdout);
  testing::internal::CaptureStdout();
  // One byte short of a piece: the call reports all 52 bytes as used, and the target keeps its old
  // name and address.
  EXPECT_EQ(t.deserialize(0, bytes, 52, log), 52u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Wrong traffic format.\n");
  EXPECT_EQ(t.name, "KEEP");
  EXPECT_EQ(t.icaoAddress, 5);
}
