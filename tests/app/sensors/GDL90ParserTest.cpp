// GDL90 framing and message decoding: the shared frame vectors, framing cases, the frame length
// each message kind needs, field edge cases, the dumps and hostile message lengths.
#include <gtest/gtest.h>

#include "gdl90/GDL90Messages.h"
#include "gdl90/GDL90Parser.h"
#include "GDL90TestSupport.h"
#include "gdl90/TalosMessages.h"
#include "Timing.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

namespace {

// Checks the GDL90 decoder from raw bytes to typed fields, validity and text dumps. Most tests
// write a message as plain bytes, let gdl90Frame() wrap it, feed it through a GDL90Parser and cast
// the result with as<T>() to look at its fields. The framing tests build byte streams by hand
// instead, and the last test calls createGDL90Message() and readFromRaw() without a parser. Tests
// that compare console output run on the test clock, which is process-wide and has to be cleared
// again at their end.
constexpr double FEET = 0.3048;

// Every message the byte stream completes, in order.
std::vector<std::unique_ptr<IGDL90Message>> decodeStream(GDL90Parser& parser,
                                                         const std::vector<uint8_t>& bytes) {
  std::vector<std::unique_ptr<IGDL90Message>> messages;
  // The message is made as soon as parse() reports a complete frame, before the next byte goes in,
  // because the parser holds one frame at a time.
  for (uint8_t b : bytes)
    if (parser.parse(b)) messages.push_back(parser.createParsedMessage());
  return messages;
}

// Uses a new parser for each call, so no half-read frame carries over from one case to the next.
// Pass a parser to the other overload when its raw buffer is to be inspected afterwards.
std::vector<std::unique_ptr<IGDL90Message>> decodeStream(const std::vector<uint8_t>& bytes) {
  GDL90Parser parser;
  return decodeStream(parser, bytes);
}

// Gives null unless the frame yields exactly one message, so a dropped frame and a frame split in
// two both fail in the caller, either at its null check or as an exception from as<T>().
std::unique_ptr<IGDL90Message> decodeOne(const std::vector<uint8_t>& message) {
  auto messages = decodeStream(gdl90Frame(message));
  return messages.size() == 1 ? std::move(messages[0]) : nullptr;
}

// The reference points into the object owned by m. With a temporary, as in
// as<T>(decodeOne(x)).field, it is good only until the end of that expression, so tests that read
// several fields first store the message in a variable. The cast also accepts classes derived from
// T, so a test that must tell those apart checks getType() as well. A null m throws too.
template <class T>
const T& as(const std::unique_ptr<IGDL90Message>& m) {
  const T* typed = dynamic_cast<const T*>(m.get());
  if (!typed) throw std::runtime_error("message of another class");
  return *typed;
}

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Copies the float in the host's byte order and checks no bounds: m must hold at least at + 4
// bytes.
void putF32(std::vector<uint8_t>& m, size_t at, float v) {
  std::memcpy(&m[at], &v, 4);
}

// A Talos message of `length` bytes, validity byte 1, time stamp 12.5, f32 fields at the offsets.
std::vector<uint8_t> talos(uint8_t id, size_t length, std::map<size_t, float> fields) {
  std::vector<uint8_t> m(length, 0);
  m[0] = id;
  m[1] = 1;
  const double stamp = 12.5;
  // The stamp fills bytes 9 to 16, so the first field offset that does not overwrite it is 17.
  // Bytes not listed in `fields` stay 0 and decode as 0.0.
  std::memcpy(&m[9], &stamp, 8);
  for (const auto& [at, v] : fields) putF32(m, at, v);
  return m;
}

// Multi-byte fields are low byte first: DB D0 is 0xD0DB = 53467 seconds and 08 02 is 0x0208 = 520
// messages, the numbers the dump test expects.
const std::vector<uint8_t> heartbeat{0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02};

}  // namespace

TEST(GDL90Parser, CrcFollowsTheProtocolTable) {
  EXPECT_EQ(gdl90Crc(heartbeat.data(), heartbeat.size()), 0x8BB3);
  // The CRC follows the data low byte first, so 0x8BB3 appears as b3 8b ahead of the closing flag.
  EXPECT_EQ(gdl90Frame(heartbeat), bytesOf("7e008141dbd00802b38b7e"));
}

TEST(GDL90Parser, SharedFrameVectorsDecodeToTheirFields) {
  const auto vectors = readGDL90Vectors();
  if (vectors.empty()) GTEST_SKIP() << "no frame vectors in " << uatDataFolder();
  // The count is fixed so that a vector lost from the shared file does not go unnoticed. A vector
  // added there needs this number raised and an entry in `checks` under its name.
  ASSERT_EQ(vectors.size(), 10u);
  const std::map<std::string, std::function<void(const std::unique_ptr<IGDL90Message>&)>> checks{
      {"heartbeat_icd",
       [](const auto& m) {
         const auto& h = as<HeartbeatGDL90Message>(m);
         EXPECT_EQ(h.statusByte1, 0x81);
         EXPECT_EQ(h.statusByte2, 0x41);
         EXPECT_EQ(h.secondsSinceMidnight, 0xD0DBu);
         EXPECT_EQ(h.messageCount, 0x0208);
       }},
      {"heartbeat_flags",
       [](const auto& m) {
         const auto& h = as<HeartbeatGDL90Message>(m);
         EXPECT_EQ(h.statusByte1, 0xA9);
         EXPECT_EQ(h.secondsSinceMidnight, 15600u);
         EXPECT_EQ(h.messageCount, 0xA6FA);
       }},
      {"traffic_report_icd",
       [](const auto& m) {
         const auto& t = as<TrafficGDL90Message>(m);
         EXPECT_EQ(t.getType(), IGDL90Message::TRAFFIC);
         EXPECT_FALSE(t.trafficAlertStatus);
         EXPECT_EQ(t.addressType, 0);
         EXPECT_EQ(t.address, 0xAB4549u);
         // The source gives the position rounded; one unit is 180 / 2^23 degrees.
         EXPECT_NEAR(t.latitude, 44.90708, 180.0 / (1 << 23));
         EXPECT_NEAR(t.longitude, -122.99488, 180.0 / (1 << 23));
         EXPECT_TRUE(t.posAvail);
         EXPECT_TRUE(t.altitudeValid);
         EXPECT_DOUBLE_EQ(t.pressureAltitude, 5000 * FEET);
         EXPECT_EQ(t.miscId, 1);
         EXPECT_FALSE(t.isExtrapolated);
         EXPECT_TRUE(t.isAirborne);
         EXPECT_EQ(t.navigationIntegrityCategory, 10);
         EXPECT_EQ(t.navigationAccuracyCategoryPosition, 9);
         EXPECT_TRUE(t.velocityAvailable);
         EXPECT_DOUBLE_EQ(t.velocity, 123);
         EXPECT_TRUE(t.verticalSpeedAvailable);
         // Vertical speed comes in steps of 64 ft/min and is kept in m/s: 64 * 0.3048 / 60 =
         // 0.32512. Altitudes are likewise turned from feet to metres, 5000 ft being 1524 m.
         EXPECT_DOUBLE_EQ(t.verticalSpeed, 64 * FEET / 60);
         EXPECT_DOUBLE_EQ(t.track, 45);
         EXPECT_EQ(t.emitterCategory, 1);
         EXPECT_EQ(t.callSign, "N825V");
         EXPECT_EQ(t.emergencyPriorityCode, 0);
       }},
      {"ownship_report_etdey",
       [](const auto& m) {
         EXPECT_EQ(m->getType(), IGDL90Message::OWNSHIP);
         EXPECT_EQ(as<OwnShipGDL90Message>(m).callSign, "N123ME");
       }},
      {"ownship_geometric_altitude",
       [](const auto& m) {
         const auto& g = as<OwnShipGeoAltGDL90Message>(m);
         EXPECT_DOUBLE_EQ(g.altitude, 500 * FEET);
         EXPECT_FALSE(g.vfomWarning);
         EXPECT_FALSE(g.vfomAvailable);
       }},
      {"height_above_terrain",
       [](const auto& m) { EXPECT_EQ(as<UnknownGDL90Message>(m).id, 0x09); }},
      {"height_above_terrain_invalid",
       [](const auto& m) { EXPECT_EQ(as<UnknownGDL90Message>(m).id, 0x09); }},
      {"foreflight_ahrs",
       [](const auto& m) {
         const auto& a = as<FFAHRSMessage>(m);
         EXPECT_TRUE(a.rollValid && a.pitchValid && a.headingValid);
         EXPECT_DOUBLE_EQ(a.roll, 45.0);
         EXPECT_DOUBLE_EQ(a.pitch, 30.0);
         EXPECT_DOUBLE_EQ(a.heading, 80.0);
         EXPECT_FALSE(a.isTrueHeading);
         EXPECT_TRUE(a.indicatedAirspeedValid && a.trueAirspeedValid);
         EXPECT_DOUBLE_EQ(a.indicatedAirspeed, 100);
         EXPECT_DOUBLE_EQ(a.trueAirspeed, 120);
       }},
      {"foreflight_id",
       [](const auto& m) {
         // The source puts its capability bytes in another order: only serial and names count.
         const auto& id = as<FFIdMessage>(m);
         EXPECT_EQ(id.serialNumber, 1234u);
         EXPECT_EQ(id.deviceName, "TEST DEV");
         // The name ends in a four-byte UTF-8 character, so the bytes above 0x7F have to come
         // through unchanged.
         EXPECT_EQ(id.deviceLongName, "TEST DEVICE\xF0\x9F\x98\x8E");
       }},
      {"uplink_data_zero",
       [](const auto& m) {
         const auto& u = as<UATUplinkGDL90Message>(m);
         EXPECT_EQ(u.tor, 0x098968u);
         EXPECT_TRUE(u.torvalid);
         // The 436-byte message less its id and three tor bytes leaves 432 bytes of payload.
         EXPECT_EQ(u.payloadLength(), 432u);
         EXPECT_EQ(u.payload.bytes, std::vector<uint8_t>(432, 0));
       }},
  };
  std::vector<uint8_t> stream;
  for (const auto& v : vectors) {
    SCOPED_TRACE(v.name);
    auto messages = decodeStream(v.frame);
    ASSERT_EQ(messages.size(), 1u);
    // Checked first so that a vector without an entry fails under its own name instead of with the
    // exception at() would throw.
    ASSERT_EQ(checks.count(v.name), 1u);
    checks.at(v.name)(messages[0]);
    stream.insert(stream.end(), v.frame.begin(), v.frame.end());
  }
  // All vectors run through one parser back to back must give as many messages as they did singly,
  // which shows that a finished frame leaves nothing behind that disturbs the next.
  EXPECT_EQ(decodeStream(stream).size(), vectors.size());
}

TEST(GDL90Parser, ForeFlightIdTakesTheMslBitFromOffset38) {
  // 39 bytes is the shortest message taken as this kind, which makes offset 38 its last byte.
  std::vector<uint8_t> m(39, 0x20);
  m[0] = 0x65;
  m[1] = 0;
  for (uint8_t msl : {0, 1}) {
    m[38] = msl;
    EXPECT_EQ(as<FFIdMessage>(decodeOne(m)).isOwnShipMSLAltitude, msl == 1);
  }
  FFIdMessage fresh;
  // A message that has not been read yet starts with the MSL flag set and the serial number at all
  // ones, not at zero.
  EXPECT_TRUE(fresh.isOwnShipMSLAltitude);
  EXPECT_EQ(fresh.serialNumber, ~uint64_t(0));
}

TEST(GDL90Parser, FramingCases) {
  const auto hb = gdl90Frame(heartbeat);
  auto withEscapedData = gdl90Frame({0xCC, 0x7E});
  auto zeroCrc = gdl90Frame(heartbeat, true);
  auto badCrc = hb;
  // Third from the end is the low CRC byte, with the high byte and the flag behind it. B3 becomes
  // B2, so the frame carries 0x8BB2 = 35762 against the calculated 0x8BB3 = 35763, the two numbers
  // in the expected error line.
  badCrc[badCrc.size() - 3] ^= 0x01;
  // Without its closing flag this frame is ended by the opening flag of whatever follows, so one
  // 7E has to close a frame and open the next.
  const std::vector<uint8_t> shared(hb.begin(), hb.end() - 1);
  // 7D directly before the closing flag: the flag is data (0x5E) and the frame stays open.
  std::vector<uint8_t> escapedFlag(hb.begin(), hb.end() - 1);
  escapedFlag.push_back(0x7D);
  escapedFlag.push_back(0x7E);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<IGDL90Message::Type> types;
    const char* errors = "";
  };
  const auto H = IGDL90Message::HEARTBEAT;
  const std::vector<Case> cases{
      {"one frame", hb, {H}},
      {"two frames, own flags", concat({hb, hb}), {H, H}},
      {"two frames sharing a flag", concat({shared, hb}), {H, H}},
      {"three frames sharing flags", concat({shared, shared, hb}), {H, H, H}},
      {"noise before the first flag is dropped", concat({{0x01, 0x02, 0x7D, 0x00}, hb}), {H}},
      {"empty frames between flags", concat({{0x7E, 0x7E, 0x7E}, hb, {0x7E}}), {H}},
      {"escaped 7E in the data", withEscapedData, {IGDL90Message::STRATUX_HEARTBEAT}},
      {"CRC 0000 is taken as it is", zeroCrc, {H}},
      {"bad CRC is dropped, the next frame decodes",
       concat({badCrc, hb}),
       {H},
       "Bad Checksum received: 35762 calculated: 35763\n"},
      {"escaped closing flag keeps the frame open", escapedFlag, {}},
  };
  setTestClock(1000.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    advanceTestClock(60.0);
    testing::internal::CaptureStderr();
    std::vector<IGDL90Message::Type> types;
    for (const auto& m : decodeStream(c.bytes)) types.push_back(m->getType());
    // Compared for every case, so those with the default empty text also prove that noise, empty
    // frames and an open frame are dropped without a report.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
    EXPECT_EQ(types, c.types);
  }
  clearTestClock();

  GDL90Parser parser;
  const auto escaped = decodeStream(parser, withEscapedData);
  // The raw data holds the unescaped frame with both flags: 7E, CC, 7E, two CRC bytes and 7E make
  // 6. The escape byte is gone and the data byte at index 2 is back to 7E, so a 7E inside the
  // buffer need not be a flag.
  ASSERT_EQ(parser.getRawDataSize(), 6u);
  EXPECT_EQ(parser.getRawData()[2], 0x7E);
}

TEST(GDL90Parser, OverlongFrameIsDroppedAtTheBufferEnd) {
  // Flag, id, 65,531 data bytes, CRC 0000: the closing flag is the 65,536th byte.
  std::vector<uint8_t> longest{0x7E, 0x99};
  longest.insert(longest.end(), 65531, 0x11);
  longest.insert(longest.end(), {0x00, 0x00, 0x7E});
  ASSERT_EQ(longest.size(), 65536u);
  GDL90Parser parser;
  auto messages = decodeStream(parser, longest);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(parser.getRawDataSize(), 65536u);
  EXPECT_EQ(as<UnknownGDL90Message>(messages[0]).id, 0x99);

  // One byte more overflows; escape bytes are not stored and do not count.
  std::vector<uint8_t> tooLong(longest.begin(), longest.end() - 1);
  tooLong.insert(tooLong.end() - 2, {0x7D, 0x31});
  setTestClock(5000.0);
  testing::internal::CaptureStderr();
  messages = decodeStream(concat({tooLong, gdl90Frame(heartbeat)}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "GDL90 buffer overflow detected\n");
  clearTestClock();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]->getType(), IGDL90Message::HEARTBEAT);
}

TEST(GDL90Parser, EachKindNeedsEveryByteItReads) {
  struct Case {
    std::vector<uint8_t> head;
    size_t minimum;  // message bytes; the frame holds four more
    IGDL90Message::Type type;
  };
  const std::vector<Case> cases{
      {{0x00}, 7, IGDL90Message::HEARTBEAT},
      {{0x14}, 28, IGDL90Message::TRAFFIC},
      {{0x0A}, 28, IGDL90Message::OWNSHIP},
      {{0x0B}, 5, IGDL90Message::OWNSHIP_GEO_ALT},
      {{0xCC}, 2, IGDL90Message::STRATUX_HEARTBEAT},
      {{0x4C, 0x45, 0x01, 0x01}, 22, IGDL90Message::STRATUX_AHRS},
      {{0x4C, 0x45, 0x02, 0x00}, 25, IGDL90Message::LEVIL_AOA},
      {{0x4C, 0x45, 0x07}, 10, IGDL90Message::LEVIL_GPS_STATUS},
      {{0x07}, 436, IGDL90Message::UAT_UPLINK},
      {{0x65, 0x00}, 39, IGDL90Message::FFID},
      {{0x65, 0x01}, 12, IGDL90Message::FFAHRS},
      {{0x3D}, 35, IGDL90Message::TALOS_PRESSURE},
      {{0x41}, 21, IGDL90Message::TALOS_TEMPERATURE},
      {{0x42}, 37, IGDL90Message::TALOS_GPS},
      {{0x3E}, 29, IGDL90Message::TALOS_GYRO},
      {{0x3F}, 29, IGDL90Message::TALOS_ACC},
      {{0x53}, 49, IGDL90Message::TALOS_AOA},
      {{0x47}, 53, IGDL90Message::TALOS_ATTITUDE},
      {{0x48}, 78, IGDL90Message::TALOS_COMPASS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(IGDL90Message::type2Name[c.type]);
    // One byte short must fall back to UNKNOWN, the exact length must be accepted, and three
    // surplus bytes must not change the kind, so the minimum is a lower bound and not a fixed
    // size.
    for (size_t length : {c.minimum - 1, c.minimum, c.minimum + 3}) {
      // The copy below writes the whole head, so m may not be shorter than it.
      if (length < c.head.size()) continue;
      std::vector<uint8_t> m(length, 0);
      std::copy(c.head.begin(), c.head.end(), m.begin());
      const auto decoded = decodeOne(m);
      // A message that is too short still yields an object: the frame itself is sound, and only
      // its kind is unknown.
      ASSERT_TRUE(decoded);
      EXPECT_EQ(decoded->getType(), length < c.minimum ? IGDL90Message::UNKNOWN : c.type) << length;
    }
  }
  // Extension ids with other sub-ids are unknown.
  for (auto head : std::vector<std::vector<uint8_t>>{
           {0x4C, 0x44, 0x01, 0x01}, {0x4C, 0x45, 0x01, 0x02}, {0x4C, 0x45, 0x03}, {0x65, 0x02}}) {
    // 60 bytes is more than any 0x4C or 0x65 kind in the table needs (39 at most), so only the id
    // bytes can be the reason for UNKNOWN.
    head.resize(60, 0);
    EXPECT_EQ(decodeOne(head)->getType(), IGDL90Message::UNKNOWN);
  }
}

TEST(GDL90Parser, FieldEdgeCases) {
  std::vector<uint8_t> traffic(28, 0);
  traffic[0] = 0x14;
  traffic[1] = 0x19;  // alert, address type 9
  // The altitude is 12 bits, byte 11 and the upper half of byte 12, and FFF marks it as invalid.
  // Speed and vertical speed share bytes 14 to 16 in the same way: FF F8 01 splits into FFF, no
  // speed, and 801.
  traffic[11] = 0xFF;
  traffic[12] = 0xF0;  // altitude invalid
  traffic[14] = 0xFF;
  traffic[15] = 0xF8;
  traffic[16] = 0x01;  // speed unavailable, vertical 0x801
  // The length is given because the literal holds a NUL. The decoded call sign is cut at that NUL
  // and loses its leading space, so "CD" is not part of it.
  std::memcpy(&traffic[19], " AB\0CD  ", 8);
  const auto trafficMessage = decodeOne(traffic);
  const auto& t = as<TrafficGDL90Message>(trafficMessage);
  EXPECT_TRUE(t.trafficAlertStatus);
  // The out-of-range address type 9 is reported as 6.
  EXPECT_EQ(t.addressType, 6);
  EXPECT_FALSE(t.altitudeValid);
  EXPECT_EQ(t.pressureAltitude, 0.0);
  EXPECT_FALSE(t.velocityAvailable);
  EXPECT_TRUE(t.verticalSpeedAvailable);
  // 0x801 is a signed 12-bit number: 2049 - 4096 = -2047 steps of 0.32512 m/s. It is the lowest
  // real value, since 0x800, tried below, means no vertical speed.
  EXPECT_DOUBLE_EQ(t.verticalSpeed, -2047 * 0.32512);
  EXPECT_FALSE(t.posAvail);
  EXPECT_EQ(t.callSign, "AB");
  traffic[15] = 0xF8;
  traffic[16] = 0x00;
  EXPECT_FALSE(as<TrafficGDL90Message>(decodeOne(traffic)).verticalSpeedAvailable);

  std::vector<uint8_t> ahrs{0x4C, 0x45, 0x01, 0x01};
  // Fills the words from offset 4 on with 7FFF, the mark for an invalid value: the even offsets
  // keep 7F and the loop sets the odd ones to FF.
  ahrs.resize(22, 0x7F);
  for (size_t at = 5; at < 22; at += 2) ahrs[at] = 0xFF;
  // 0x1388 is 5000. The raw pressure altitude is in feet with 5000.5 added, so this is -0.5 ft, or
  // -0.1524 m.
  ahrs[18] = 0x13;
  ahrs[19] = 0x88;
  auto stratux = decodeOne(ahrs);
  const auto& s = as<StratuxAHRSMessage>(stratux);
  EXPECT_FALSE(s.rollValid || s.pitchValid || s.headingValid || s.gLoadValid ||
               s.verticalSpeedValid);
  EXPECT_TRUE(s.pressureAltitudeValid);
  EXPECT_NEAR(s.pressureAltitude, -0.1524, 1e-9);
  // Pressure altitude is marked invalid by FFFF, unlike the signed fields of this message, which
  // use 7FFF.
  ahrs[18] = ahrs[19] = 0xFF;
  EXPECT_FALSE(as<StratuxAHRSMessage>(decodeOne(ahrs)).pressureAltitudeValid);

  // After the two id bytes come big-endian words: roll 7FFF is invalid, pitch 000A is 10 tenths of
  // a degree, heading and indicated airspeed FFFF are invalid, and true airspeed 0050 is 80.
  std::vector<uint8_t> ff{0x65, 0x01, 0x7F, 0xFF, 0x00, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x50};
  const auto ffMessage = decodeOne(ff);
  const auto& a = as<FFAHRSMessage>(ffMessage);
  EXPECT_FALSE(a.rollValid || a.headingValid || a.isTrueHeading || a.indicatedAirspeedValid);
  EXPECT_DOUBLE_EQ(a.pitch, 1.0);
  EXPECT_DOUBLE_EQ(a.trueAirspeed, 80);
  // 0x0E10 is 3600 tenths, so 360.0 is kept and not wrapped to 0. The top bit of the word is
  // clear, which makes it a true heading.
  ff[6] = 0x0E;
  ff[7] = 0x10;
  EXPECT_TRUE(as<FFAHRSMessage>(decodeOne(ff)).isTrueHeading);
  EXPECT_DOUBLE_EQ(as<FFAHRSMessage>(decodeOne(ff)).heading, 360.0);
}

TEST(GDL90Parser, TalosValidity) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<uint8_t> message;
    bool valid;
    const char* line;  // on standard output
  };
  // Every message here has its validity byte set, so the values alone decide. Angles arrive in
  // radians and are printed in degrees: a pitch of 1.6 is 91.673249 and lies beyond 90. NaN and
  // infinity have to fail just as an out-of-range number does. Only attitude and compass print a
  // line when they reject a message; the other kinds turn invalid silently.
  const std::vector<Case> cases{
      {"level attitude", talos(0x47, 53, {{17, 0.f}, {21, 0.f}, {25, 0.f}}), true, ""},
      {"attitude beyond the vertical", talos(0x47, 53, {{21, 1.6f}}), false,
       "Bad angles: roll: 0.000000 pitch: 91.673249 yaw: 0.000000\n"},
      {"attitude infinite", talos(0x47, 53, {{17, inf}}), false,
       "Bad angles: roll: inf pitch: 0.000000 yaw: 0.000000\n"},
      {"north compass", talos(0x48, 78, {{17, 0.f}, {21, 0.f}}), true, ""},
      {"compass 720.5", talos(0x48, 78, {{17, 720.5f}}), false,
       "Invalid heading: 720.500000 trueHeading: 0.000000\n"},
      {"compass NaN", talos(0x48, 78, {{21, nan}}), false,
       "Invalid heading: 0.000000 trueHeading: nan\n"},
      {"temperature", talos(0x41, 21, {{17, 15.f}}), true, ""},
      {"temperature below absolute zero", talos(0x41, 21, {{17, -300.f}}), false, ""},
      {"pressure", talos(0x3D, 35, {{17, 1013.f}, {25, 30.f}}), true, ""},
      {"pressure NaN", talos(0x3D, 35, {{17, nan}}), false, ""},
      {"gyro", talos(0x3E, 29, {{17, 6.28f}}), true, ""},
      {"gyro too fast", talos(0x3E, 29, {{21, -12.6f}}), false, ""},
      {"GPS", talos(0x42, 37, {{17, 47.f}, {21, 8.f}, {25, 500.f}}), true, ""},
      {"GPS latitude 91", talos(0x42, 37, {{17, 91.f}}), false, ""},
      {"AoA", talos(0x53, 49, {{17, 5.f}, {41, 3.f}, {45, 7.f}}), true, ""},
      {"accelerometer", talos(0x3F, 29, {{25, 9.81f}}), true, ""},
      {"accelerometer overrange", talos(0x3F, 29, {{25, 148.f}}), false, ""},
  };
  setTestClock(1000.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    advanceTestClock(60.0);
    // The capture spans the decoding alone, because the rejection line is printed while the
    // message is being read.
    testing::internal::CaptureStdout();
    const auto m = decodeOne(c.message);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->isValidMsg(), c.valid);
    EXPECT_TRUE(m->isTimeStampAvail());
    // The time stamp stays readable even when the values are rejected.
    EXPECT_EQ(m->getTimeStampIfAvail(), 12.5);
    EXPECT_EQ(out, c.line);
    EXPECT_EQ(m->printText().find("invalid") != std::string::npos, !c.valid);
  }
  auto cleared = talos(0x41, 21, {{17, 15.f}});
  // The reverse case: a good temperature of 15 is still invalid once the sender has cleared the
  // validity byte.
  cleared[1] = 0;
  EXPECT_FALSE(decodeOne(cleared)->isValidMsg());
  clearTestClock();
}

TEST(GDL90Parser, DumpsNameTheirClassAndFields) {
  // In the last entry the byte 07 packs three fields: the two lowest bits are the flags and the
  // rest, 7 >> 2 = 1, is the protocol version.
  const std::vector<std::pair<std::vector<uint8_t>, std::string>> cases{
      {heartbeat,
       "HeartbeatGDL90Message:\n\t statusByte1: 0x81\n\t statusByte2: 0x41\n"
       "\t secondsSinceMidnight: 53467\n\t messageCount: 520\n"},
      {{0x09, 0x01, 0x00}, "UnknownGDL90Message: 0x09 (9)\n"},
      {{0xCC, 0x07},
       "StratuxHeartbeatMessage:\n\t isAHRSValid: 1\n\t isGPSValid: 1\n"
       "\t protocolVersion: 1\n"},
  };
  for (const auto& [message, text] : cases) EXPECT_EQ(decodeOne(message)->printText(), text);

  std::vector<uint8_t> ownship(28, 0);
  ownship[0] = 0x0A;
  const std::string own = decodeOne(ownship)->printText();
  // rfind with position 0 can match only at the start, so this is a prefix test. The ownship dump
  // puts its own class name ahead of the complete traffic dump.
  EXPECT_EQ(own.rfind("OwnShipGDL90Message:\nTrafficGDL90Message:\n\t trafficAlertStatus: 0\n", 0),
            0u)
      << own;
  auto invalid = talos(0x41, 21, {});
  invalid[1] = 0;
  // An invalid message prints no field values, so a zero that was never measured cannot be taken
  // for a reading.
  EXPECT_EQ(decodeOne(invalid)->printText(), "TalosTemperatureMessage:\n\t invalid\n");

  testing::internal::CaptureStdout();
  decodeOne(heartbeat)->print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), cases[0].second);
}

TEST(GDL90Parser, HostileMessageLengthsStayInsideTheMessage) {
  // Every kind over every length up to past its minimum, each message in a block of exactly its
  // size: a read past the end shows under ASan.
  const std::vector<std::vector<uint8_t>> heads{{0x00},
                                                {0x14},
                                                {0x0A},
                                                {0x0B},
                                                {0xCC},
                                                {0x4C, 0x45, 0x01, 0x01},
                                                {0x4C, 0x45, 0x02, 0x00},
                                                {0x4C, 0x45, 0x07},
                                                {0x07},
                                                {0x65, 0x00},
                                                {0x65, 0x01},
                                                {0x3D},
                                                {0x41},
                                                {0x42},
                                                {0x3E},
                                                {0x3F},
                                                {0x53},
                                                {0x47},
                                                {0x48},
                                                {0x09}};
  // Captured only to keep the rejection lines of the nonsense values out of the test log; the text
  // is thrown away after the loop.
  testing::internal::CaptureStdout();
  for (const auto& head : heads) {
    for (size_t length = 0; length <= 90; ++length) {
      std::unique_ptr<uint8_t[]> m(new uint8_t[length ? length : 1]);
      // Past the head the bytes count down from 0xFF and never reach zero within 90 bytes, so
      // flags and validity bytes read as set and the dumps go on to print fields instead of
      // stopping at "invalid".
      for (size_t i = 0; i < length; ++i) m[i] = i < head.size() ? head[i] : uint8_t(0xFF - i);
      // Length 0 comes with a null pointer and must still return an object, since the result is
      // used without a check.
      const auto message = createGDL90Message(length ? m.get() : nullptr, length);
      message->printText();
      // Decoding a message directly, with any length, is bounded too.
      message->readFromRaw(m.get(), length);
    }
  }
  testing::internal::GetCapturedStdout();
  const std::vector<uint8_t> uplinkTail{0x07, 0x01, 0x02};
  EXPECT_EQ(createGDL90Message(uplinkTail.data(), 3)->getType(), IGDL90Message::UNKNOWN);
  UATUplinkGDL90Message uplink;
  uplink.readFromRaw(uplinkTail.data(), 3);
  // Three bytes are fewer than the four ahead of the payload. An unsigned 3 - 4 would wrap round
  // to a huge length, so 0 is what shows that the short message was caught.
  EXPECT_EQ(uplink.payloadLength(), 0u);
}
