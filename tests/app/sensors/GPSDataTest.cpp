// The GNSS fix record: its 128-byte payload and its texts.
#include <gtest/gtest.h>

#include "records/GPS_Data.h"
#include "SensorTestSupport.h"

// Checks the GNSS fix record from three sides: its binary payload, the degree-and-minute text of a
// coordinate, and the full text listing. The payload test goes from a blank record's bytes to a
// filled example, then to altered bytes and a copy. The two text tests build their own records, so
// the tests share no state and can run in any order.
TEST(GPSData, DefaultPayloadAndRoundTrip) {
  GPS_Data fix;
  EXPECT_EQ(fix.getType(), ISensorData::GPS_DATA);
  // struct.pack('<iiiiIddiididddiiiiddd8B', -1, -1, -1, -1, 0, -1.0, -1.0, 0, -1, -1.0, 1,
  //             -1.0, -1.0, -1.0, 0, -1, -1, -1, -1.0, -1.0, -9999.0, 0, 0, 0, 0, 0, 0, 0, 0)
  EXPECT_EQ(payloadHex(fix),
            "ffffffffffffffffffffffffffffffff00000000000000000000f0bf000000000000f0bf00000000"
            "ffffffff000000000000f0bf01000000000000000000f0bf000000000000f0bf000000000000f0bf"
            "00000000ffffffffffffffffffffffff000000000000f0bf000000000000f0bf000000008087c3c0"
            "0000000000000000");

  auto filled = makeExample(ISensorData::GPS_DATA);
  const auto bytes = payloadOf(*filled);
  ASSERT_EQ(bytes.size(), 128u);
  // Loads into the record that still holds the defaults, so a payload field left unread would show
  // up as a difference in the comparison below.
  ASSERT_TRUE(fix.deserialize(bytes.data(), 128));
  EXPECT_EQ(payloadOf(fix), bytes);
  EXPECT_EQ(fix.year, 2026);
  // 4000000000 is above 2147483647, so this value survives only while the stamp is unsigned.
  EXPECT_EQ(fix.timeStamp, 4000000000u);

  // Flags other than 0 and 1 keep their byte value.
  auto odd = bytes;
  // The fields before the flags take 120 bytes, so offset 120 is the first of the eight flag
  // bytes.
  odd[120] = 7;
  ASSERT_TRUE(fix.deserialize(odd.data(), 128));
  EXPECT_EQ(fix.timeAvailable, 7);
  EXPECT_EQ(payloadOf(fix), odd);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // check.
  EXPECT_EQ(fix.toString().rfind("Available Data: Time:7 Position:1", 0), 0u);

  GPS_Data copy = fix;
  EXPECT_EQ(payloadOf(copy), odd);
}

TEST(GPSData, DegreesAndMinutes) {
  const struct {
    double value;
    bool latitude;
    std::wstring text;
  } cases[] = {
      {47.5, true, L"47\u00b0 30' N"},
      {-47.5, true, L"47\u00b0 30' S"},
      {-8.123456, false, L"8\u00b0 7.407' W"},  // 7.40736 cut, not rounded
      {0.0, false, L"0\u00b0 0' E"},
      {-0.0, false, L"0\u00b0 0' E"},
      {-0.0, true, L"0\u00b0 0' N"},
      {1.0000002, true, L"1\u00b0 0' N"},        // 1.2e-05 minutes: no exponent text
      {10.0 + 59.9999996 / 60, true, L"10\u00b0 60' N"},
      {179.999, false, L"179\u00b0 59.94' E"},
  };
  for (const auto& c : cases) {
    GPS_Data fix;
    (c.latitude ? fix.latitude : fix.longitude) = c.value;
    EXPECT_EQ(c.latitude ? fix.calcLatitudeString() : fix.calcLongitudeString(), c.text)
        << c.value;
  }
  // A damaged payload's coordinates give a text, not undefined behaviour.
  GPS_Data damaged;
  // Converting NaN or -1e300 to an integer is undefined in C++, so only some text is required
  // here, not a particular one.
  damaged.latitude = std::nan("");
  damaged.longitude = -1e300;
  EXPECT_FALSE(damaged.calcLatitudeString().empty());
  EXPECT_FALSE(damaged.calcLongitudeString().empty());
}

TEST(GPSData, TextOfEveryField) {
  GPS_Data fix;
  // Unset fields print their defaults although every availability flag is 0; the -1 coordinates
  // therefore read as 1° S and 1° W.
  EXPECT_EQ(fix.toString(),
            "Available Data: Time:0 Position:0 Altitude:0 DilutionOfPrecision:0 Date:0 Speed:0 "
            "GroundTrack:0 MagneticVariation:0\n"
            "Time (UTC): -1:-1:-1  Milliseconds: -1\n"
            "timeStamp: 0\n"
            "Date: -1.-1.-1\n"
            "Latitude: 1\u00b0 0' S (-1.000000\u00b0) Longitude: 1\u00b0 0' W (-1.000000\u00b0)\n"
            "Fix Quality: 0\n"
            "#Satellites: -1\n"
            "Altitude: -1.000000 meters\n"
            "Fix Type: 1\n"
            "PDOP: -1.000000 HDOP: -1.000000 VDOP: -1.000000\n"
            "Position/Velocity/Track Status: 0\n"
            "GroundSpeed: -1.000000 knots\n"
            "GroundTrack: -1.000000\u00b0\n"
            "Magnetic Variation: -9999.000000\u00b0");
  EXPECT_EQ(fix.printText(), fix.toString() + "\n");
  const std::string filled = makeExample(ISensorData::GPS_DATA)->printText();
  EXPECT_NE(filled.find("Time (UTC): 12:34:56  Milliseconds: 789\ntimeStamp: 4000000000\n"
                        "Date: 14.12.2026\n"
                        "Latitude: 47\u00b0 30' N (47.500000\u00b0) Longitude: 8\u00b0 7.407' W "
                        "(-8.123456\u00b0)\n"),
            std::string::npos);
}
