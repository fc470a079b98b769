/*
 * Checks three sources of raw sensor data: one read from an external device, one fed by the phone
 * or program itself, and one that takes over finished records. The external source gets its time
 * as millisecond ticks passed to receiveAndLockData, while its connect runs on a worker in real
 * time, so the tests mix chosen ticks with waitUntil. Each receiveAndLockData is paired with
 * unLock. The forwarded source measures the time between records with the test clock instead.
 */
#include "BluetoothDevice.h"
#include "ConcurrentComSocket.h"
#include "ExternalRawDataSource.h"
#include "ForwardedRawDataSource.h"
#include "InternalRawDataSource.h"
#include "records/Raw_Data.h"
#include "Timing.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

namespace {

// A device that connects at once and hands out what the test put ready.
class ScriptedDevice : public IComSocket {
 public:
  bool connectSocket(const std::string&) override { return true; }
  int send(const char*, int n) override { return n; }
  // Hands out at most n bytes and removes them, so longer input is spread over several reads; with
  // nothing pending it returns 0.
  int recv(char* bytes, int n) override {
    std::lock_guard<std::mutex> lock(mutex);
    const int count = int(std::min(size_t(n), pending.size()));
    std::memcpy(bytes, pending.data(), size_t(count));
    pending.erase(0, size_t(count));
    return count;
  }
  int getAvailableBytes() override {
    std::lock_guard<std::mutex> lock(mutex);
    return int(pending.size());
  }
  void closeSocket() override {}
  void put(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex);
    pending += bytes;
  }

 private:
  // Guards pending, so that put() can add bytes while another thread reads.
  std::mutex mutex;
  std::string pending;
};

struct External {
  BluetoothDevice device{"GPS 10", "00:11:22:33:44:55"};
  // The source owns this socket through the unique_ptr below; com only lets the test feed it and
  // is valid as long as the source. Both device and com must stay declared before source, whose
  // initializer uses them.
  ScriptedDevice* com = new ScriptedDevice();
  ExternalRawDataSource source{&device, nullptr, 512, 2000, 4000,
                               std::unique_ptr<IComSocket>(com)};

  void step(unsigned t) {
    source.receiveAndLockData(nullptr, t);
    source.unLock();
  }
  // Connects at tick `at` (the first attempt at 0 starts the worker's connect).
  void connectAt(unsigned at) {
    step(0);
    // The worker's connect does not depend on the ticks, so it has to be awaited before the next
    // tick can find a finished connection.
    ASSERT_TRUE(waitUntil(
        [&] { return source.getDeviceSocketState() == ConcurrentComSocket::CONNECTED; }));
    step(1000);
    ASSERT_FALSE(source.getConnectivity());  // retries only after more than 1000 ms
    step(at);
    ASSERT_TRUE(source.getConnectivity());
  }
};

// Returns an empty string when the file cannot be opened, which the test takes as its cue to skip.
// Binary mode keeps the line ends as they are in the log.
std::string gpsdLog() {
  const std::filesystem::path file =
      std::filesystem::path(VELTRIN_SHARED_TESTDATA_DIR) / "nmea-gpsd" / "bu353s4.log";
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(ExternalRawDataSource, SilentLinksDropAfterTimeOutAndGraceAndKeepTheirVerdict) {
  const std::string log = gpsdLog();
  if (log.empty()) GTEST_SKIP() << "shared test data nmea-gpsd/bu353s4.log is missing";
  struct Case {
    const char* what;
    std::string bytes;       // sent right after connecting (in 512-byte reads)
    unsigned lastByteAfter;  // a byte ("x") every second until this many ms after connecting
    unsigned dropAfter;      // the first tick after the connection that drops the link
    bool compatible;         // getCompatibility after the drop
    // The expected result of getGPS, both right after the bytes are read and after the drop.
    bool fix;
  };
  // Without late bytes the link lasts 12000 ms and drops at 12001. With the last byte at 20000 ms
  // only the 2000 ms time-out counts, which gives 22001.
  const Case cases[] = {
      {"never sends", "", 0, 12001, false, false},
      {"last byte at 20 s", "", 20000, 22001, false, false},
      {"a gpsd log, then silence", log.substr(0, 4096), 0, 12001, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    External e;
    const unsigned connected = 1001;
    e.connectAt(connected);
    EXPECT_EQ(e.source.getName(), "Bluetooth device: GPS 10 | 00:11:22:33:44:55");
    GPS_Data fix;
    EXPECT_FALSE(e.source.getGPS(fix));
    e.com->put(c.bytes);
    unsigned t = connected;
    // One tick for each 512-byte read: 4096 bytes take 8 steps, at ticks 1002 to 1009. Empty input
    // takes none.
    for (size_t read = 0; read < c.bytes.size(); read += 512) e.step(++t);
    EXPECT_TRUE(e.source.getCompatibility());  // 0 with a fix, 2 (unknown) without
    EXPECT_EQ(e.source.getGPS(fix), c.fix);
    if (c.fix) {
      // NMEA positions are degrees and minutes, with south negative here: 37 degrees 47 minutes
      // south is about -37.783, and 175 degrees 18.9 minutes east is 175.315.
      EXPECT_NEAR(fix.latitude, -(37 + 47.0 / 60), 0.01);
      EXPECT_NEAR(fix.longitude, 175 + 18.9 / 60, 0.01);
    }
    if (c.lastByteAfter != 0) {
      for (unsigned after = 1000; after <= c.lastByteAfter; after += 1000) {
        // A lone "x" is no NMEA sentence: it keeps the link alive, yet the device still counts as
        // incompatible after the drop.
        e.com->put("x");
        e.step(connected + after);
        ASSERT_EQ(e.source.getRawNMEA(), "x");
      }
      e.step(connected + c.lastByteAfter + 1);
      EXPECT_EQ(e.source.getRawNMEA(), "");  // only the bytes of the latest read
    }
    // Tests both sides of the limit. For 12001 and a connection at 1001, the link is still up at
    // tick 13001 and gone at 13002.
    e.step(connected + c.dropAfter - 1);
    EXPECT_TRUE(e.source.getConnectivity());
    e.step(connected + c.dropAfter);
    EXPECT_FALSE(e.source.getConnectivity());
    EXPECT_EQ(e.source.getCompatibility(), c.compatible);
    EXPECT_EQ(e.source.getGPS(fix), c.fix);  // a fix once seen stays
  }
}

TEST(ExternalRawDataSource, WithoutADeviceItStaysDisconnected) {
  ExternalRawDataSource source(nullptr, nullptr, 512, 2000, 4000);
  for (unsigned t : {0u, 1001u, 5000u, 100000u}) {
    source.receiveAndLockData(nullptr, t);
    source.unLock();
  }
  EXPECT_FALSE(source.getConnectivity());
  EXPECT_EQ(source.getDeviceSocketState(), ConcurrentComSocket::IDLE);
  // With no device nothing has been judged, so compatibility keeps its favourable starting value.
  EXPECT_TRUE(source.getCompatibility());
}

TEST(ExternalRawDataSource, TheBluetoothSocketOfThisBuildNeverConnects) {
  BluetoothDevice device("GPS", "AA:BB:CC:DD:EE:FF");
  ExternalRawDataSource source(&device, nullptr, 512, 2000, 4000);
  source.receiveAndLockData(nullptr, 0);
  source.unLock();
  ASSERT_TRUE(
      waitUntil([&] { return source.getDeviceSocketState() == ConcurrentComSocket::IDLE; }));
  // Tick 1001 is past the 1000 ms retry limit, the same tick at which the scripted device is taken
  // as connected.
  source.receiveAndLockData(nullptr, 1001);
  source.unLock();
  EXPECT_FALSE(source.getConnectivity());
}

TEST(InternalRawDataSource, WithoutAProducerNothingIsAvailable) {
  InternalRawDataSource source(nullptr, 0);
  source.receiveAndLockData(nullptr, 0);
  IRawSource::Vector v;
  double value = 0;
  GPS_Data fix;
  EXPECT_FALSE(source.getAcc(v));
  EXPECT_FALSE(source.getGyro(v));
  EXPECT_FALSE(source.getMag(v));
  EXPECT_FALSE(source.getTemperature(value));
  EXPECT_FALSE(source.getPressure(value));
  EXPECT_FALSE(source.getGPS(fix));
  // A failed getGPS leaves the caller's record at its defaults.
  EXPECT_EQ(fix.latitude, GPS_Data().latitude);
  EXPECT_EQ(source.getName(), "Internal Sensors");
  source.unLock();

  GPS_Data delivered;
  delivered.latitude = 47.25;
  // The fix is delivered while the source is unlocked and read after the next receiveAndLockData.
  // 47.25 has an exact binary form, so it can be compared with EXPECT_EQ.
  source.deliverGPS(delivered);
  source.receiveAndLockData(nullptr, 0);
  EXPECT_TRUE(source.getGPS(fix));
  EXPECT_EQ(fix.latitude, 47.25);
  source.unLock();
}

TEST(ForwardedRawDataSource, IntegratesTheGyroscopeBetweenRecords) {
  setTestClock(50.0);
  ForwardedRawDataSource source;
  source.setData(nullptr);  // changes nothing
  IRawSource::Vector v;
  ASSERT_TRUE(source.receiveUnCorrectedAcc(nullptr, v));
  EXPECT_EQ(v, IRawSource::Vector(0, -9.81, 0));

  Raw_Data record;
  record.gyr = {0, 0, 2};
  record.accAvail = record.gyrAvail = record.magAvail = record.gpsAvail = true;
  record.nmea = "$GPGGA";
  // The clock must move before setData, which integrates over the time since the source was
  // created: 2 rad/s for 0.5 s gives 1 rad.
  advanceTestClock(0.5);
  source.setData(&record);
  clearTestClock();

  Matrix3x3 m;
  double t0 = 0, t1 = 0;
  ASSERT_TRUE(source.getDeltaMatrix(m, t0, t1));
  EXPECT_EQ(t0, -9999.0);
  EXPECT_EQ(t1, -9999.0);
  // 1 rad about z: z stays, x turns by one radian within the x-y plane.
  const IRawSource::Vector x = m * IRawSource::Vector(1, 0, 0);
  const IRawSource::Vector z = m * IRawSource::Vector(0, 0, 1);
  EXPECT_NEAR(x.X, std::cos(1.0), 1e-12);
  // The absolute value leaves the direction of the turn open; only its size is checked.
  EXPECT_NEAR(std::fabs(x.Y), std::sin(1.0), 1e-12);
  EXPECT_NEAR(x.Z, 0.0, 1e-12);
  EXPECT_NEAR((z - IRawSource::Vector(0, 0, 1)).getLength(), 0.0, 1e-12);
  EXPECT_EQ(source.getRawNMEA(), "$GPGGA");

  // Reading the matrix uses up the collected rotation. With no new record in between, the call
  // still succeeds but reports no turn, and t0 now lies 0.000001 below t1.
  ASSERT_TRUE(source.getDeltaMatrix(m, t0, t1));  // reset to identity
  EXPECT_NEAR((m * IRawSource::Vector(1, 0, 0) - IRawSource::Vector(1, 0, 0)).getLength(), 0.0,
              1e-15);
  EXPECT_EQ(t0, -9999.000001);
  EXPECT_EQ(t1, -9999.0);
}
