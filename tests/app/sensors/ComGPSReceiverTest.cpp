// The serial NMEA receiver over a pty pair at 4800 baud: a gpsd capture's fixes, the warning
// table, the data time-out, the turn rate across north, and its factory's settings.
#include <gtest/gtest.h>

#include "serial/ComGPSReceiver.h"
#include "IniFile.h"
#include "SensorTestSupport.h"
#include "SerialUnit.h"
#include "Timing.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using T = ISensorData;

// GGA, GSA and RMC of one fix, as receivers send them. Only the first sentence of a fix adds to
// the time series, so the GGA carries the previous fix's track into them. at hh:mm:ss with n satellites, track and speed in knots.
std::string fixSentences(const char* time, int satellites, double track, double knots) {
  auto sentence = [](const std::string& body) {
    char sum[8];
    std::snprintf(sum, sizeof(sum), "*%02X\r\n", calculateNMEAChecksum(body));
    return "$" + body + sum;
  };
  char gga[160], rmc[160];
  std::snprintf(gga, sizeof(gga), "GPGGA,%s.000,4730.0000,N,00830.0000,E,1,%02d,0.9,500.0,M,48.0,M,,", time,
                satellites);
  std::snprintf(rmc, sizeof(rmc), "GPRMC,%s.000,A,4730.0000,N,00830.0000,E,%.2f,%.2f,010125,,,A", time, knots,
                track);
  std::string gsa = "GPGSA,A,3";
  for (int i = 1; i <= 12; ++i) gsa += i <= satellites ? ",0" + std::to_string(i % 10) : ",";
  return sentence(gga) + sentence(gsa + ",1.5,0.9,1.2") + sentence(rmc);
}

using Line = SerialUnit<ComGPSReceiverFactory, ComGPSReceiver>;

class ComGPSReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override { setTestClock(50.0); }
  void TearDown() override { clearTestClock(); }
};

}  // namespace

TEST(ComGPSReceiverFactory, SettingsAndTypes) {
  ComGPSReceiverFactory f;
  EXPECT_EQ(f.getName(), "GPSReceiver (RS232)");
  EXPECT_EQ(f.getSettings().device, "/dev/ttyUSB0");
  EXPECT_EQ(f.getSettings().baudRate, 4800);
  const std::vector<T::Type> order{T::GPS_DATA, T::HEADING_DATA, T::ALTITUDE_DATA, T::POSITION_DATA,
                                   T::GROUNDSPEED_DATA, T::TURNRATE_DATA, T::VERTICALSPEED_DATA};
  EXPECT_EQ(f.getSupportedDataTypes(), order);
  EXPECT_FALSE(f.isDataTypeSupported(T::ATTITUDE_DATA));
  IniFile ini;
  ini.set("S1", "bufferSize", "12abc");
  f.loadSetupFromIni(&ini, "S1");
  EXPECT_EQ(f.getSettings().device, "");
  EXPECT_EQ(f.getSettings().bufferSize, 12);
  EXPECT_EQ(f.getSettings().timeoutMs, 0);
  EXPECT_FALSE(f.setup(&ini, "S1"));
  EXPECT_EQ(SerialSensorSettings::clampedBuffer(0), 1);
  EXPECT_EQ(SerialSensorSettings::clampedBuffer(1 << 30), 65536);
  // A missing port: every warning wrong, nothing arrives.
  ComGPSReceiver absent("/nonexistent/tty", 256, 1100, 4800, 1, 0.001);
  EXPECT_FALSE(absent.Update());
  EXPECT_EQ(absent.getWarning(T::GPS_DATA), ISensor::WRONG);
}

TEST_F(ComGPSReceiverTest, AGpsdCaptureGivesItsFixes) {
  std::ifstream in(std::string(VELTRIN_SHARED_TESTDATA_DIR) + "/nmea-gpsd/bu353s4.log");
  if (!in) GTEST_SKIP() << "shared test data nmea-gpsd/bu353s4.log is missing";
  std::string text, line;
  for (int i = 0; i < 12 && std::getline(in, line);)
    if (!line.empty() && line[0] == '$') {
      text += line + "\n";
      ++i;
    }
  Line l;
  ASSERT_EQ(l.sensor->getName(), "ComGPSReceiver at: " + l.pty.name);
  ASSERT_TRUE(l.send(text));
  auto& gps = *static_cast<GPS_Data*>(l.sensor->getData(T::GPS_DATA));
  EXPECT_NEAR(gps.latitude, -37.784793333, 1e-8);  // 3747.0876 S of the third fix
  EXPECT_NEAR(gps.longitude, 175.31489, 1e-6);
  EXPECT_DOUBLE_EQ(gps.altitude, 60.1);
  EXPECT_DOUBLE_EQ(static_cast<Heading_Data*>(l.sensor->getData(T::HEADING_DATA))->heading, 181.39);
  EXPECT_DOUBLE_EQ(static_cast<GroundSpeed_Data*>(l.sensor->getData(T::GROUNDSPEED_DATA))->groundSpeed, 0.89);
  EXPECT_EQ(static_cast<Altitude_Data*>(l.sensor->getData(T::ALTITUDE_DATA))->timeStamp, 11241000u);
  EXPECT_EQ(l.sensor->getWarning(T::POSITION_DATA), ISensor::GOOD);
  EXPECT_EQ(l.sensor->getWarning(T::HEADING_DATA), ISensor::MAYBE_WRONG);  // 0.89 kn
  EXPECT_TRUE(l.sensor->isConnected());
  advanceTestClock(1.099);
  EXPECT_EQ(l.sensor->getWarning(T::POSITION_DATA), ISensor::GOOD);
  advanceTestClock(0.001);
  for (T::Type t : l.sensor->getSupportedDataTypes()) EXPECT_EQ(l.sensor->getWarning(t), ISensor::WRONG) << t;
  EXPECT_FALSE(l.sensor->isConnected());
}

TEST_F(ComGPSReceiverTest, WarningTableBySpeedAndTurnRateAcrossNorth) {
  Line l;
  ASSERT_TRUE(l.send(fixSentences("120000", 8, 359, 12)));
  for (T::Type t : l.sensor->getSupportedDataTypes()) EXPECT_EQ(l.sensor->getWarning(t), ISensor::GOOD) << t;
  EXPECT_TRUE(l.sensor->lastTimeUpdated(T::GPS_DATA));
  l.sensor->Update();
  EXPECT_FALSE(l.sensor->lastTimeUpdated(T::GPS_DATA));

  ASSERT_TRUE(l.send(fixSentences("120001", 8, 1, 8)));
  for (T::Type t : {T::GPS_DATA, T::HEADING_DATA, T::ALTITUDE_DATA, T::VERTICALSPEED_DATA, T::TURNRATE_DATA})
    EXPECT_EQ(l.sensor->getWarning(t), ISensor::MAYBE_WRONG) << t;
  for (T::Type t : {T::POSITION_DATA, T::GROUNDSPEED_DATA}) EXPECT_EQ(l.sensor->getWarning(t), ISensor::GOOD) << t;
  ASSERT_TRUE(l.send(fixSentences("120002", 8, 1, 8)));
  auto* turn = static_cast<TurnRate_Data*>(l.sensor->getData(T::TURNRATE_DATA));
  EXPECT_NEAR(turn->turnRate, 2.0, 1e-9);
  EXPECT_EQ(turn->timeStamp, 43201500u);

  // Three satellites: altitude and vertical speed are wrong, position only maybe.
  ASSERT_TRUE(l.send(fixSentences("120003", 3, 1, 12)));
  EXPECT_EQ(l.sensor->getWarning(T::ALTITUDE_DATA), ISensor::WRONG);
  EXPECT_EQ(l.sensor->getWarning(T::POSITION_DATA), ISensor::MAYBE_WRONG);
}

// The receiver falls silent (its cable pulled): once the time-out has passed without a fix no
// record is a reading any more, and the next fix brings them back.
TEST_F(ComGPSReceiverTest, ASilentReceiverLeavesNoValue) {
  Line l;
  const std::vector<T::Type> types = l.sensor->getSupportedDataTypes();
  ASSERT_TRUE(l.send(fixSentences("120000", 8, 359, 12)));
  advanceTestClock(1.0);
  ASSERT_TRUE(l.send(fixSentences("120001", 8, 1, 12)));
  expectReadingsLastFor(l.sensor.get(), types, 1.1);
  ASSERT_TRUE(l.send(fixSentences("120003", 8, 1, 12)));
  EXPECT_EQ(readingCount(l.sensor.get(), types), types.size());
}
