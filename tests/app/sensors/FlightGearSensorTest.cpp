// The FlightGear link: a loopback sender packs the record big-endian in the chunk order and
// types of the shipped protocol file (media/FlightGear/Veltrin.xml).
#include "Matrix3x3.h"
#include "SensorManagerTestSupport.h"
#include "SensorReading.h"
#include "SensorTestSupport.h"
#include "SocketLayer.h"
#include "Timing.h"
#include "WaitUntil.h"
#include "records/Acceleration_Data.h"
#include "simulators/FlightGearSensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using T = ISensorData::Type;

// The chunk types of the shipped protocol file, in order.
std::vector<std::string> protocolTypes() {
  std::ifstream in(std::string(VELTRIN_SOURCE_DIR) + "/media/FlightGear/Veltrin.xml");
  const std::string xml((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> types;
  const std::regex chunk("<chunk>.*?<type>(\\w+)</type>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), chunk); it != std::sregex_iterator(); ++it)
    types.push_back((*it)[1]);
  return types;
}

// Packs the 24 values as the protocol file says: doubles 8 bytes, ints 4, network order.
std::string pack(const std::vector<double>& values) {
  const std::vector<std::string> types = protocolTypes();
  std::string out;
  for (size_t i = 0; i < types.size() && i < values.size(); ++i) {
    if (types[i] == "double") {
      uint64_t bits;
      std::memcpy(&bits, &values[i], 8);
      for (int b = 7; b >= 0; --b) out += char(bits >> (8 * b));
    } else {
      const uint32_t v = uint32_t(int32_t(values[i]));
      for (int b = 3; b >= 0; --b) out += char(v >> (8 * b));
    }
  }
  return out;
}

// The record the protocol file makes of FlightGear's properties: each chunk's node times its
// factor (1 without one); properties not given read 0.
std::vector<double> fromProperties(const std::map<std::string, double>& properties) {
  std::ifstream in(std::string(VELTRIN_SOURCE_DIR) + "/media/FlightGear/Veltrin.xml");
  const std::string xml((std::istreambuf_iterator<char>(in)), {});
  std::vector<double> values;
  const std::regex chunk("<chunk>(.*?)</chunk>");
  const std::regex node("<node>([^<]+)</node>"), factor("<factor>([^<]+)</factor>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), chunk); it != std::sregex_iterator();
       ++it) {
    const std::string body = (*it)[1];
    std::smatch n, f;
    const bool named = std::regex_search(body, n, node);
    const auto p = named ? properties.find(n[1]) : properties.end();
    const double value = p == properties.end() ? 0.0 : p->second;
    values.push_back(std::regex_search(body, f, factor) ? value * std::stod(f[1]) : value);
  }
  return values;
}

std::vector<double> flight(double heading) {
  // pitch, heading, roll, 3 rates, acc z x y, track, gs, alt, lat, lon, vs, temp,
  // h m s, d m y, pressure, kias
  return {0.1, heading, 0, 0, 0, 0, -9.81, 0.5, 0.25, 91, 120, 500, 47.5, 8.5, 2.5, 15,
          13, 30, 5, 14, 12, 2026, 1013.25, 110};
}

struct Link {
  Link() : sensor(&playback.manager, port(), [this](const std::wstring&) { ++boxes; }) {
    sim = CreateIpv4UDPSocket(false);
    SetUDPSocketTarget(sim, "127.0.0.1", boundPort);
  }
  ~Link() { CloseSocket(sim); }
  int port() {
    ASocket* probe = CreateIpv4UDPSocket(false);
    BindSocket(probe, 0);
    boundPort = GetSocketPort(probe);
    CloseSocket(probe);
    return boundPort;
  }
  void send(const std::string& d) { hlp_send(sim, d.data(), int(d.size())); }
  struct Logged {
    Logged() : manager(env()) {}
    SensorManager::Environment env() {
      SensorManager::Environment e;
      e.log = [this](const std::string& l) { lines.push_back(l); };
      return e;
    }
    std::vector<std::string> lines;
    SensorManager manager;
  } playback;
  int boundPort = 0;
  int boxes = 0;
  FlightGearSensor sensor;
  ASocket* sim;
};

}  // namespace

TEST(FlightGearSensor, ProtocolFileDescribesThe168ByteRecord) {
  const std::vector<std::string> types = protocolTypes();
  ASSERT_EQ(types.size(), 24u);
  EXPECT_EQ(pack(flight(0)).size(), size_t(FlightGearData::SIZE));
  for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(types[i], i >= 16 && i < 22 ? "int" : "double") << i;
}

TEST(FlightGearSensor, RecordsFromTheSimulator) {
  setTestClock(50.0);
  Link l;
  l.send(pack(flight(M_PI / 2)));
  ASSERT_TRUE(l.sensor.Update());
  EXPECT_EQ(l.boxes, 1);
  EXPECT_NEAR(static_cast<Heading_Data*>(l.sensor.getData(T::HEADING_DATA))->heading, 90.0, 1e-7);
  const Matrix3x3 expected = createYawMatrix(M_PI / 2) * createPitchMatrix(-0.1) * createRollMatrix(0);
  const Matrix3x3& m = static_cast<Attitude_Data*>(l.sensor.getData(T::ATTITUDE_DATA))->m;
  const double got[] = {m.e00, m.e01, m.e02, m.e10, m.e11, m.e12, m.e20, m.e21, m.e22};
  const double want[] = {expected.e00, expected.e01, expected.e02, expected.e10, expected.e11,
                         expected.e12, expected.e20, expected.e21, expected.e22};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
  const GPS_Data* gps = static_cast<GPS_Data*>(l.sensor.getData(T::GPS_DATA));
  EXPECT_EQ(gps->year * 10000 + gps->month * 100 + gps->day, 20261214);
  EXPECT_EQ(gps->hour * 10000 + gps->minute * 100 + gps->second, 133005);
  EXPECT_DOUBLE_EQ(gps->latitude, 47.5);
  const Acceleration_Data* acc = static_cast<Acceleration_Data*>(l.sensor.getData(T::ACCELERATION_DATA));
  EXPECT_DOUBLE_EQ(acc->x, -0.5);
  EXPECT_DOUBLE_EQ(acc->y, -0.25);
  EXPECT_DOUBLE_EQ(acc->z, -9.81);
  EXPECT_DOUBLE_EQ(static_cast<Pressure_Data*>(l.sensor.getData(T::OUTSIDE_PRESSURE_DATA))->pressure, 1013.25);
  for (int t : {10, 12, 14, 15, 16, 17, 18, 19, 20}) EXPECT_EQ(l.sensor.getData(T(t)), nullptr) << t;

  // Two in one frame: the second one's values.
  l.send(pack(flight(0.5)));
  l.send(pack(flight(1.0)));
  ASSERT_TRUE(l.sensor.Update());
  EXPECT_NEAR(static_cast<Heading_Data*>(l.sensor.getData(T::HEADING_DATA))->heading, 1.0 * 180 / M_PI, 1e-7);

  // Wrong lengths are logged and change nothing.
  const std::string good = pack(flight(2.0));
  for (size_t len : {good.size() - 1, good.size() + 1}) {
    l.playback.lines.clear();
    std::string d = good;
    d.resize(len, '\0');
    l.send(d);
    EXPECT_FALSE(l.sensor.Update());
    ASSERT_EQ(l.playback.lines.size(), 1u);
    EXPECT_EQ(l.playback.lines[0],
              "FlightGearSocket #read bytes does not match the protocol: " + std::to_string(len));
  }
  EXPECT_NEAR(static_cast<Heading_Data*>(l.sensor.getData(T::HEADING_DATA))->heading, 1.0 * 180 / M_PI, 1e-7);

  advanceTestClock(0.999);
  EXPECT_EQ(l.sensor.getWarning(T::GPS_DATA), ISensor::GOOD);
  advanceTestClock(0.001);
  EXPECT_EQ(l.sensor.getWarning(T::GPS_DATA), ISensor::WRONG);
  EXPECT_EQ(l.boxes, 1);
  clearTestClock();
}

TEST(FlightGearSensor, TheGMeterReadsTheLoadFactorFlownInTheSimulator) {
  // FlightGear's pilot z acceleration points down: -1 g (-32.174 ft/s²) in level flight.
  const struct {
    const char* flight;
    double g;
  } cases[] = {{"level", 1.0}, {"2 g pull", 2.0}, {"push to 0 g", 0.0}};
  setTestClock(50.0);
  Link l;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flight);
    l.send(pack(fromProperties({{"/accelerations/pilot/z-accel-fps_sec", -32.174 * c.g},
                                {"/accelerations/pilot/x-accel-fps_sec", 0.5}})));
    ASSERT_TRUE(waitUntil([&] { return l.sensor.Update(); }));
    const auto* acc = static_cast<Acceleration_Data*>(l.sensor.getData(T::ACCELERATION_DATA));
    ASSERT_NE(acc, nullptr);
    // As the g-meter reads the record: -Y / 9.81.
    EXPECT_NEAR(-acc->y / 9.81, c.g, 1e-3);
    EXPECT_NEAR(acc->x, 0.0, 1e-12) << "nothing across the aircraft";
  }
  clearTestClock();
}

// The simulator stops over Patagonia (south of the equator, west of Greenwich): a second after
// its last record no kind of value is a reading any more, and they come back with its next.
TEST(FlightGearSensor, ASilentSimulatorLeavesNoValue) {
  setTestClock(50.0);
  Link l;
  std::vector<double> values = flight(0.3);
  values[12] = -41.1;  // latitude
  values[13] = -71.3;  // longitude
  const std::string record = pack(values);
  const std::vector<T> types = FlightGearSensor::supportedTypes();
  l.send(record);
  ASSERT_TRUE(waitUntil([&] { return l.sensor.Update(); }));
  EXPECT_EQ(readingCount(&l.sensor, types), types.size());
  advanceTestClock(0.6);
  l.send(record);
  ASSERT_TRUE(waitUntil([&] { return l.sensor.Update(); }));
  expectReadingsLastFor(&l.sensor, types, 1.0);
  for (T t : types) EXPECT_EQ(l.sensor.getWarning(t), ISensor::WRONG) << int(t);

  l.send(record);
  ASSERT_TRUE(waitUntil([&] { return l.sensor.Update(); }));
  EXPECT_EQ(readingCount(&l.sensor, types), types.size());
  EXPECT_DOUBLE_EQ(static_cast<Position_Data*>(l.sensor.getData(T::POSITION_DATA))->latitude, -41.1);
  clearTestClock();
}
