// The NMEA 0183 parser: sentences in, one fix record out; the rest to the hook.
#include <gtest/gtest.h>
#include <malloc.h>

#include "serial/NMEA_Parser.h"
#include "SensorTestSupport.h"
#include "Timing.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A sentence with its checksum and line end, as a receiver sends it.
std::string sentence(const std::string& body) {
  char checksum[8];
  std::snprintf(checksum, sizeof checksum, "*%02X\r\n", calculateNMEAChecksum(body));
  return "$" + body + checksum;
}

struct RecordingHook : IAdditionalParser {
  std::vector<std::pair<std::vector<std::string>, bool>> seen;
  bool parse(const std::vector<std::string>& fields, bool checksumOk) override {
    seen.emplace_back(fields, checksumOk);
    return false;
  }
  bool hasNewData() override { return false; }
};

// Feeds the text; the number of bytes for which doStep returned true.
int feed(NMEA_Parser& parser, const std::string& text) {
  int accepted = 0;
  for (const char c : text) accepted += parser.doStep(c) ? 1 : 0;
  return accepted;
}

class NMEAParser : public ::testing::Test {
 protected:
  void SetUp() override { setTestClock(100.0); }
  void TearDown() override { clearTestClock(); }
};

const char* const kClassicGGA =
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n";

}  // namespace

TEST_F(NMEAParser, ClassicGGAThenTheNextSentenceStart) {
  NMEA_Parser parser(NMEA_Parser::ANY_TALKER, 5000);
  RecordingHook hook;
  parser.setAdditionalParser(&hook);
  const std::string text = kClassicGGA;
  for (size_t i = 0; i < text.size(); ++i)
    EXPECT_EQ(parser.doStep(text[i]), i + 1 == text.size()) << i;
  const GPS_Data fix = parser.getGPSData();
  EXPECT_EQ(fix.hour, 12);
  EXPECT_EQ(fix.minute, 35);
  EXPECT_EQ(fix.second, 19);
  EXPECT_EQ(fix.millisecond, 0);
  EXPECT_EQ(fix.timeStamp, 45319000u);
  EXPECT_NEAR(fix.latitude, 48.1173, 1e-9);
  EXPECT_NEAR(fix.longitude, 11.516667, 1e-6);
  EXPECT_EQ(fix.fixQuality, 1);
  EXPECT_DOUBLE_EQ(fix.hdop, 0.9);
  EXPECT_DOUBLE_EQ(fix.altitude, 545.4);
  EXPECT_EQ(fix.altitudeAvailable, 1);
  EXPECT_EQ(fix.positionAvailable, 1);
  EXPECT_EQ(fix.timeAvailable, 1);
  EXPECT_EQ(fix.satellites, -1);  // field 7 is not read
  EXPECT_TRUE(hook.seen.empty());

  // The "$" of the next sentence hands the empty line after the line feed to the hook; it
  // carries no "*", so its verdict is false.
  EXPECT_FALSE(parser.doStep('$'));
  ASSERT_EQ(hook.seen.size(), 1u);
  EXPECT_EQ(hook.seen[0].first, std::vector<std::string>{""});
  EXPECT_FALSE(hook.seen[0].second);
}

TEST_F(NMEAParser, RejectedSentencesReachTheHookAndChangeNothing) {
  const struct {
    NMEA_Parser::NMEA_VERSION version;
    std::string text;
    bool verdict;
  } cases[] = {
      {NMEA_Parser::ANY_TALKER,
       "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*48\n", false},
      {NMEA_Parser::GP_ONLY,
       sentence("GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), true},
      {NMEA_Parser::GP_ONLY,
       sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,"), true},
      {NMEA_Parser::GN_ONLY,
       sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), true},
      {NMEA_Parser::GN_NMEA41, sentence("GNGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"), true},
      // No "*": never passes, not even with the checksum text a sentence before left behind.
      {NMEA_Parser::ANY_TALKER, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,\n",
       false},
      {NMEA_Parser::ANY_TALKER,
       "$GPRMC,1,V,,,,,,,,,,*" + std::string("00\n") +
           "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,\n",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    NMEA_Parser parser(c.version, 5000);
    RecordingHook hook;
    parser.setAdditionalParser(&hook);
    EXPECT_EQ(feed(parser, c.text + "$"), 0);
    EXPECT_EQ(parser.getGPSData().latitude, -1.0);
    EXPECT_EQ(parser.getGPSData().timeAvailable, 0);
    ASSERT_GE(hook.seen.size(), 2u);  // the sentence, then the empty line after it
    const auto& taken = hook.seen[hook.seen.size() - 2];
    EXPECT_EQ(taken.first[0], c.text.substr(c.text.rfind('$') + 1, 5));
    EXPECT_EQ(taken.second, c.verdict);
  }

  // Under any talker a GAGGA of 16 fields is taken.
  NMEA_Parser any(NMEA_Parser::ANY_TALKER, 5000);
  EXPECT_EQ(feed(any, sentence("GAGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,,x")),
            1);
  EXPECT_DOUBLE_EQ(any.getGPSData().altitude, 545.4);
}

TEST_F(NMEAParser, NoFixSentencesWithinAndAfterTheHoldTime) {
  const std::string fix =
      sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") +
      sentence("GPRMC,100000,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  const struct {
    std::string noFix;
    int32_t GPS_Data::*field;
    int32_t afterHold;
  } cases[] = {
      {sentence("GPGGA,101500.25,,,,,0,00,,,M,,M,,"), &GPS_Data::fixQuality, 0},
      {sentence("GPRMC,101500,V,,,,,,,230394,,"), &GPS_Data::status, 0},
      {sentence("GPGSA,A,1,,,,,,,,,,,,,,,"), &GPS_Data::fixType, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.noFix);
    NMEA_Parser parser(NMEA_Parser::ANY_TALKER, 5000);
    ASSERT_EQ(feed(parser, fix), 2);
    GPS_Data before = parser.getGPSData();
    advanceTestClock(4.999);
    EXPECT_EQ(feed(parser, c.noFix), 0);
    GPS_Data within = parser.getGPSData();
    if (c.noFix.compare(3, 3, "GGA") == 0) {
      EXPECT_EQ(within.timeStamp, 36900250u);  // a GGA updates the time only
      EXPECT_EQ(within.millisecond, 250);
      before.hour = 10, before.minute = 15, before.millisecond = 250, before.timeStamp = 36900250;
    }
    EXPECT_EQ(payloadHex(within), payloadHex(before));

    advanceTestClock(5.0);
    EXPECT_EQ(feed(parser, c.noFix), 1);
    EXPECT_EQ(parser.getGPSData().*c.field, c.afterHold);
  }
}

TEST_F(NMEAParser, GSASatellitesAddUpUntilAnotherSentence) {
  NMEA_Parser parser(NMEA_Parser::ANY_TALKER, 5000);
  feed(parser, sentence("GNGSA,A,3,01,02,03,04,,,,,,,,,1.8,1.1,1.5") +
                   sentence("GNGSA,A,3,65,66,67,68,69,,,,,,,,1.8,1.1,1.5") +
                   sentence("GNGSA,A,3,x,-7,,,,,,,,,301,302,1.8,1.1,1.5"));
  EXPECT_EQ(parser.getGPSData().satellites, -1);  // not published before another sentence
  EXPECT_DOUBLE_EQ(parser.getGPSData().vdop, 1.5);
  EXPECT_EQ(parser.getGPSData().dilutionOfPrecisionAvailable, 1);
  feed(parser, sentence("GPGSV,3,1,12,17,72,207,32,28,59,095,31,06,35,347,25,01,29,132,23") + "$");
  EXPECT_EQ(parser.getGPSData().satellites, 12);
}

TEST_F(NMEAParser, RMCDateAndTimeFields) {
  const struct {
    std::string time, date;
    int32_t millisecond;
    uint8_t dateAvailable;
    int32_t year;
  } cases[] = {
      {"123519.5", "230394", 500, 1, 94},
      {"123519.50", "230394", 500, 1, 94},
      {"123519.500", "23032026", 500, 1, 2026},
      {"123519.5001", "2303", 500, 0, -1},
      {"123519", "23039", 0, 0, -1},
      {"123519.", "230394", 0, 1, 94},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time + " " + c.date);
    NMEA_Parser parser(NMEA_Parser::ANY_TALKER, 5000);
    ASSERT_EQ(feed(parser, sentence("GPRMC," + c.time + ",A,4807.038,N,01131.000,E,022.4,084.4," +
                                    c.date + ",003.1,W")),
              1);
    const GPS_Data fix = parser.getGPSData();
    EXPECT_EQ(fix.millisecond, c.millisecond);
    EXPECT_EQ(fix.timeStamp, 45319000u + uint32_t(c.millisecond));
    EXPECT_EQ(fix.dateAvailable, c.dateAvailable);
    EXPECT_EQ(fix.year, c.year);
    if (c.dateAvailable) {
      EXPECT_EQ(fix.day * 100 + fix.month, 2303);
    }
    EXPECT_DOUBLE_EQ(fix.groundSpeed, 22.4);
    EXPECT_DOUBLE_EQ(fix.groundTrack, 84.4);
    EXPECT_EQ(fix.speedAvailable + fix.groundTrackAvailable, 2);
    EXPECT_EQ(fix.magneticVariationAvailable, 0);
    EXPECT_EQ(fix.status, 1);
  }
  // Midnight is a time like any other: its stamp is not 0, which marks a record never filled.
  NMEA_Parser parser(NMEA_Parser::ANY_TALKER, 5000);
  ASSERT_EQ(feed(parser, sentence("GPRMC,000000.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,,")),
            1);
  EXPECT_EQ(parser.getGPSData().timeStamp, 1u);
}

TEST_F(NMEAParser, PositionFields) {
  const std::string flagged = "1000.000,N,02000.000,E";  // 10 N 20 E, flag set
  const std::string cleared = "1000.000,X,02000.000,E";  // nothing stored, flag cleared
  const struct {
    std::string before, position;
    uint8_t flag;
    double latitude, longitude;
  } cases[] = {
      {cleared, "3747.0873,S,17518.8938,E", 1, -37.784788333, 175.314896667},
      {cleared, "4134.49795459,N,09345.03431408,W", 1, 41.574965910, -93.750571901},
      {flagged, "4807.038,X,01131.000,E", 0, 10, 20},           // a wrong hemisphere letter
      {flagged, "4807.038,N,011,E", 0, 10, 20},                 // too short
      {cleared, "0000.000,N,01131.000,E", 0, 0, 11.516666667},  // exactly 0: flag unchanged
      {flagged, "0000.000,N,01131.000,E", 1, 0, 11.516666667},
      {flagged, "1.000,N,01131.000,E", 1, 10, 20},  // no degree digits: nothing stored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before + " then " + c.position);
    NMEA_Parser parser(NMEA_Parser::ANY_TALKER, 5000);
    feed(parser, sentence("GPGGA,123519," + flagged + ",1,08,0.9,545.4,M,46.9,M,,"));
    feed(parser, sentence("GPGGA,123519," + c.before + ",1,08,0.9,545.4,M,46.9,M,,"));
    ASSERT_EQ(feed(parser, sentence("GPGGA,123519," + c.position + ",1,08,0.9,545.4,M,46.9,M,,")),
              1);
    const GPS_Data read = parser.getGPSData();
    EXPECT_EQ(read.positionAvailable, c.flag);
    EXPECT_NEAR(read.latitude, c.latitude, 1e-9);
    EXPECT_NEAR(read.longitude, c.longitude, 1e-9);
  }
}

TEST_F(NMEAParser, StrayBytesAndOverlongSentences) {
  NMEA_Parser parser(NMEA_Parser::ANY_TALKER, 5000);
  RecordingHook hook;
  parser.setAdditionalParser(&hook);
  // Before the first "$" everything is ignored, line feeds and "*" included.
  EXPECT_EQ(feed(parser, "GPGGA,1\n*47\n\r\n,,"), 0);
  EXPECT_TRUE(hook.seen.empty());

  // A sentence over 256 bytes is dropped up to the next "$" or line feed; the next one counts.
  const std::string longLine = "$PVEND," + std::string(300, 'x') + "*00";
  EXPECT_EQ(feed(parser, longLine + kClassicGGA), 1);
  EXPECT_TRUE(hook.seen.empty());
  EXPECT_EQ(feed(parser,
                 longLine + "\n" +
                     sentence("GPRMC,123520,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")),
            1);
  EXPECT_EQ(parser.getGPSData().second, 20);
  // 256 bytes still count: the hook gets them.
  feed(parser, "$P" + std::string(254, ',') + "$");
  ASSERT_FALSE(hook.seen.empty());
  EXPECT_EQ(hook.seen.back().first.size(), 255u);
}

TEST_F(NMEAParser, FlagsNeverVouchForPlaceholders) {
  // A 3D GSA before any position and a no-fix GGA after the hold time: the record still
  // holds its placeholders, so neither position nor altitude may be flagged.
  NMEA_Parser parser(NMEA_Parser::ANY_TALKER, 5000);
  EXPECT_EQ(feed(parser, sentence("GPGGA,123519,,,,,0,00,,545.4,M,46.9,M,,") +
                             sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1")),
            2);
  GPS_Data fix = parser.getGPSData();
  EXPECT_EQ(fix.fixType, 3);
  EXPECT_EQ(fix.positionAvailable, 0);
  EXPECT_EQ(fix.altitudeAvailable, 0);

  // Once read, a lost fix keeps the last values flagged.
  EXPECT_EQ(feed(parser, kClassicGGA + sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1")), 2);
  advanceTestClock(6);
  EXPECT_EQ(feed(parser, sentence("GPGGA,123530,,,,,0,00,,,M,46.9,M,,")), 1);
  fix = parser.getGPSData();
  EXPECT_EQ(fix.fixQuality, 0);
  EXPECT_EQ(fix.positionAvailable, 1);
  EXPECT_DOUBLE_EQ(fix.altitude, 545.4);
}

TEST(NMEAChecksum, XorBetweenDollarAndStar) {
  EXPECT_EQ(calculateNMEAChecksum("$GPRMB,V,,,---,,,,,,,,,V*"), 0x4b);
  EXPECT_EQ(calculateNMEAChecksum("GPRMB,V,,,---,,,,,,,,,V"), 0x4b);
  EXPECT_EQ(
      calculateNMEAChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*"),
      0x47);
  EXPECT_EQ(calculateNMEAChecksum(""), 0);
  EXPECT_EQ(calculateNMEAChecksum("$*"), 0);
}

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number after "key": in a gpsd report line, NaN when the key is missing.
double reportValue(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return std::nan("");
  return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

std::string withoutLineEnd(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

}  // namespace

// Real receiver captures fed byte by byte, compared with gpsd's report of the cycle of each
// accepted GGA and RMC. The clock stands still, so no-fix sentences stay within the hold time.
TEST_F(NMEAParser, GpsdCapturesAgreeWithGpsdReports) {
  const std::filesystem::path folder =
      std::filesystem::path(VELTRIN_SHARED_TESTDATA_DIR) / "nmea-gpsd";
  if (!std::filesystem::exists(folder / "SOURCE.txt"))
    GTEST_SKIP() << "no shared test data at " << folder;
  int logs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".log") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++logs;
    // The reports: each sentence line of the .chk with the first TPV line after it that
    // comes before the next GGA or RMC (gpsd reports at the end of a cycle, which may be a
    // GLL or GSA).
    std::vector<std::pair<std::string, std::string>> reported;
    std::istringstream chk(readFile(entry.path().string() + ".chk"));
    size_t cycleStart = 0;
    for (std::string line; std::getline(chk, line);) {
      line = withoutLineEnd(line);
      if (!line.empty() && line[0] == '$') {
        if (line.compare(3, 3, "GGA") == 0 || line.compare(3, 3, "RMC") == 0)
          cycleStart = reported.size();
        reported.emplace_back(line, "");
      }
      if (line.rfind("{\"class\":\"TPV\"", 0) != 0) continue;
      for (size_t i = cycleStart; i < reported.size(); ++i) {
        if (reported[i].second.empty()) reported[i].second = line;
      }
      cycleStart = reported.size();
    }
    ASSERT_FALSE(reported.empty());

    NMEA_Parser parser(NMEA_Parser::ANY_TALKER, 5000);
    const std::string log = readFile(entry.path());
    std::string current;
    size_t next = 0;
    int accepted = 0, compared = 0;
    for (const char c : log) {
      const bool done = parser.doStep(c);
      if (c != '$' && c != '\n') {
        current += c;
        continue;
      }
      const std::string sentence = "$" + withoutLineEnd(current);
      current.clear();
      if (!done) continue;
      ++accepted;
      while (next < reported.size() && reported[next].first != sentence) ++next;
      ASSERT_LT(next, reported.size()) << "accepted but not in gpsd's reports: " << sentence;
      const std::string& tpv = reported[next++].second;
      const bool gga = sentence.compare(3, 3, "GGA") == 0, rmc = sentence.compare(3, 3, "RMC") == 0;
      if (tpv.empty() || !(gga || rmc)) continue;
      SCOPED_TRACE(sentence + "\n" + tpv);
      const GPS_Data fix = parser.getGPSData();
      const double lat = reportValue(tpv, "lat");
      if (!std::isnan(lat)) {
        EXPECT_EQ(fix.positionAvailable, 1);
        EXPECT_NEAR(fix.latitude, lat, 1e-9);
        EXPECT_NEAR(fix.longitude, reportValue(tpv, "lon"), 1e-9);
        ++compared;
      }
      if (gga && !std::isnan(reportValue(tpv, "altMSL"))) {
        EXPECT_EQ(fix.altitudeAvailable, 1);
        EXPECT_NEAR(fix.altitude, reportValue(tpv, "altMSL"), 1e-4);
      }
      if (rmc && !std::isnan(reportValue(tpv, "speed"))) {
        EXPECT_EQ(fix.speedAvailable, 1);
        EXPECT_NEAR(fix.groundSpeed * 0.514444, reportValue(tpv, "speed"), 0.0006);
      }
      if (rmc && !std::isnan(reportValue(tpv, "track"))) {
        EXPECT_EQ(fix.groundTrackAvailable, 1);
        EXPECT_NEAR(fix.groundTrack, reportValue(tpv, "track"), 1e-4);
      }
    }
    EXPECT_GT(accepted, 0);
    std::printf("%-24s %4d accepted, %3d compared with a report\n", entry.path().filename().c_str(),
                accepted, compared);
  }
  EXPECT_EQ(logs, 12);
}

TEST_F(NMEAParser, LongLineWithoutLineEndLeavesMemoryFlat) {
  // The parser holds at most one sentence of 256 bytes (as many as 257 fields); after that
  // a longer line costs nothing more.
  for (const char filler : {'x', ',', '*'}) {
    SCOPED_TRACE(filler);
    NMEA_Parser parser(NMEA_Parser::ANY_TALKER, 5000);
    feed(parser, std::string(kClassicGGA) + "$");
    const size_t before = mallinfo2().uordblks;
    feed(parser, std::string(10240, filler));
    const size_t after10k = mallinfo2().uordblks;
    EXPECT_LT(after10k, before + 20000);
    feed(parser, "\n$" + std::string(102400, filler));
    EXPECT_EQ(mallinfo2().uordblks, after10k);
    EXPECT_EQ(feed(parser, std::string("\n") + kClassicGGA), 1);  // and reads on afterwards
  }
}
