// The X-Plane link: a loopback sender writes "DATA" datagrams byte for byte as the simulator
// does (5-byte header, 36-byte rows of a group number and eight floats, little-endian).
#include "FreeUdpPort.h"
#include "records/Altitude_Data.h"
#include "records/GPS_Data.h"
#include "records/LocGs_Data.h"
#include "records/Position_Data.h"
#include "records/Pressure_Data.h"
#include "SocketLayer.h"
#include "Timing.h"
#include "records/traffic/Traffic_Data.h"
#include "SensorManagerTestSupport.h"
#include "SensorReading.h"
#include "SensorTestSupport.h"
#include "simulators/XPlaneSensor.h"
#include "UnitConverter.h"
#include "XPlaneDatagram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using T = ISensorData::Type;

// A simulator on loopback and the sensor listening on a free port.
struct Link {
  Link() {
    port = freeUdpPort();
    sensor = std::make_unique<XPlaneSensor>(nullptr, ISensor::GOOD, port,
                                            [this](const std::wstring&) { ++boxes; });
    sim = CreateIpv4UDPSocket(false);
    SetUDPSocketTarget(sim, "127.0.0.1", port);
  }
  ~Link() { CloseSocket(sim); }
  bool send(const std::string& d) {
    hlp_send(sim, d.data(), int(d.size()));
    return sensor->Update();
  }
  template <class R>
  R* get(T type) {
    return static_cast<R*>(sensor->getData(type));
  }
  int port;
  int boxes = 0;
  std::unique_ptr<XPlaneSensor> sensor;
  ASocket* sim;
};

}  // namespace

TEST(XPlaneSensor, GroupsBecomeRecords) {
  setTestClock(100.0);
  Link l;
  ASSERT_TRUE(l.send(xplaneDatagram({{20, {47.5f, 11.25f, 1000}}})));
  EXPECT_EQ(l.boxes, 1);
  EXPECT_DOUBLE_EQ(l.get<Position_Data>(T::POSITION_DATA)->longitude, 11.25);
  EXPECT_DOUBLE_EQ(l.get<Position_Data>(T::POSITION_DATA)->latitude, 47.5);
  EXPECT_NEAR(l.get<Altitude_Data>(T::ALTITUDE_DATA)->altitude, 304.8, 1e-9);
  EXPECT_NEAR(l.get<GPS_Data>(T::GPS_DATA)->altitude, 304.8, 1e-9);
  for (T t : {T::GPS_DATA, T::POSITION_DATA, T::ALTITUDE_DATA}) EXPECT_TRUE(l.sensor->lastTimeUpdated(t));
  EXPECT_FALSE(l.sensor->lastTimeUpdated(T::HEADING_DATA));

  // Rows cut short or overlong: dropped whole, yet the datagram counts as received.
  const std::string d41 = xplaneDatagram({{20, {1, 2, 3}}});
  for (size_t len : {d41.size() - 1, d41.size() + 1}) {
    std::string d = d41;
    d.resize(len, '\0');
    EXPECT_TRUE(l.send(d));
    EXPECT_FALSE(l.sensor->lastTimeUpdated(T::POSITION_DATA));
  }

  ASSERT_TRUE(l.send(xplaneDatagram({{1, {0, 0, 0, 0, 0, 13.5f}}, {6, {29.92f, 0, 15.0f}}})));
  const GPS_Data* gps = l.get<GPS_Data>(T::GPS_DATA);
  EXPECT_EQ(gps->hour * 10000 + gps->minute * 100 + gps->second, 133000);
  EXPECT_EQ(gps->millisecond, 0);
  EXPECT_DOUBLE_EQ(l.get<Pressure_Data>(T::OUTSIDE_PRESSURE_DATA)->pressure, 1013.2059795966366);
  EXPECT_DOUBLE_EQ(l.get<Pressure_Data>(T::INSIDE_PRESSURE_DATA)->pressure, 1013.2059795966366);
  EXPECT_EQ(l.boxes, 1);  // once per sensor

  // A datagram longer than the simulator's old 512-byte limit: 17 rows, 617 bytes.
  std::vector<XPlaneRow> many(17, XPlaneRow{99, {0, 0, 0, 0, 0, 0, 0, 0}});
  many.back() = XPlaneRow{21, {0, 0, 0, 0, 3.5f}};
  ASSERT_TRUE(l.send(xplaneDatagram(many)));
  EXPECT_TRUE(l.sensor->lastTimeUpdated(T::VERTICALSPEED_DATA));

  EXPECT_EQ(l.sensor->getWarning(T::GPS_DATA), ISensor::GOOD);
  advanceTestClock(1.0);
  EXPECT_EQ(l.sensor->getWarning(T::GPS_DATA), ISensor::WRONG);
  clearTestClock();
}

TEST(XPlaneSensor, LocalizerAndGlideslope) {
  struct Case {
    float dots;
    float a90;
    float a150;
  };
  const Case cases[] = {{0.0f, 0.62f, 0.5f}, {-3.0f, 0.0f, 1.0f}, {3.0f, 1.24f, 0.0f}};
  XPlaneSensor s(nullptr, ISensor::GOOD, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dots);
    const std::string d = xplaneDatagram({{99, {0, 0, 0, 0, 0, c.dots, c.dots}}});
    ASSERT_TRUE(s.handleDatagram(d.data(), int(d.size()), 0, 0.0));
    for (T t : {T::LOCALIZER_DATA, T::GLIDESLOPE_DATA}) {
      EXPECT_FLOAT_EQ(static_cast<LocGs_Data*>(s.getData(t))->amplitude90Hz, c.a90);
      EXPECT_FLOAT_EQ(static_cast<LocGs_Data*>(s.getData(t))->amplitude150Hz, c.a150);
    }
  }
}

TEST(XPlaneSensor, TrafficTargetsAndTracks) {
  setTestClock(100.0);
  Link l;
  auto targets = [&] { return l.get<Traffic_Data>(T::TRAFFIC_DATA)->targets; };
  ASSERT_TRUE(l.send(xplaneDatagram({{22, {47.0f, 47.1f}}, {24, {-0.5f, 2.5f}}})));
  ASSERT_EQ(targets().size(), 2u);
  EXPECT_DOUBLE_EQ(targets()[1].latitude, double(47.1f));
  EXPECT_EQ(targets()[1].icaoAddress, 1);
  EXPECT_EQ(targets()[0].altitude, -1);
  EXPECT_EQ(targets()[1].altitude, 3);
  ASSERT_TRUE(l.send(xplaneDatagram({{23, {11.0f, 11.0f, 12.0f}}})));  // three: made anew
  ASSERT_EQ(targets().size(), 3u);
  EXPECT_EQ(targets()[0].latitude, TrafficElement::NO_POSITION);

  // One target flies north, weaving a little either side of 0 degrees: its track stays near
  // north (a plain mean of 359 and 1 would give 180).
  l.send(xplaneDatagram({{22, {47.0f}}, {23, {11.0f}}}));
  EXPECT_EQ(targets()[0].track, -360.0f);  // one position: no track yet
  for (int i = 1; i <= 20; ++i) {
    advanceTestClock(0.1);
    const float lon = 11.0f + (i % 2 ? 0.0001f : -0.0001f);
    ASSERT_TRUE(l.send(xplaneDatagram({{22, {47.0f + 0.01f * float(i)}}, {23, {lon}}})));
  }
  const float track = targets()[0].track;
  EXPECT_TRUE(track < 5.0f || track > 355.0f) << track;
  clearTestClock();
}

TEST(XPlaneSensor, FollowsOneSimulator) {
  setTestClock(100.0);
  Link l;
  ASSERT_TRUE(l.send(xplaneDatagram({{20, {47.5f, 11.25f, 1000}}})));
  ASocket* other = CreateIpv4UDPSocket(false);
  SetUDPSocketTarget(other, "127.0.0.1", l.port);
  const std::string elsewhere = xplaneDatagram({{20, {10.0f, 10.0f, 0}}});
  hlp_send(other, elsewhere.data(), int(elsewhere.size()));
  EXPECT_FALSE(l.sensor->Update());
  EXPECT_DOUBLE_EQ(l.get<Position_Data>(T::POSITION_DATA)->latitude, 47.5);
  const std::string details = l.sensor->getSensorDetails();
  EXPECT_NE(details.find("from 127.0.0.1:"), std::string::npos) << details;
  EXPECT_NE(details.find("1 datagrams of other senders ignored"), std::string::npos) << details;
  // Once the first falls silent (the next update takes its filter away), the other is taken.
  advanceTestClock(1.0);
  EXPECT_FALSE(l.sensor->Update());
  hlp_send(other, elsewhere.data(), int(elsewhere.size()));
  EXPECT_TRUE(l.sensor->Update());
  EXPECT_DOUBLE_EQ(l.get<Position_Data>(T::POSITION_DATA)->latitude, 10.0);
  CloseSocket(other);
  clearTestClock();
}

namespace {

// The simulator's kind of sensor, listening on the given port.
class LoopbackXPlaneFactory : public NoSetupGUISensorFactory {
 public:
  explicit LoopbackXPlaneFactory(int port)
      : NoSetupGUISensorFactory(XPlaneSensor::supportedTypes(), "XPlane Flight Simulator"),
        port(port) {}
  std::unique_ptr<ISensor> Create() override {
    return std::make_unique<XPlaneSensor>(nullptr, ISensor::GOOD, port);
  }
  int port;
};

}  // namespace

// X-Plane lists its own aircraft as aircraft 0 of the traffic groups, at the position of group
// 20: it is no traffic, the glider 100 m above it is. When the simulator stops, its last
// targets warn of nothing and leave as a GDL90 receiver's do.
TEST(XPlaneSensor, TheOwnAircraftIsNoTrafficAndASilentSimulatorWarnsOfNone) {
  setTestClock(100.0);
  units::UnitConverter units(true);
  FakeBanner banner;
  SensorManager::Environment env;
  env.powerSupplyRoot = "/nonexistent/";
  env.unitConverter = &units;
  banner.wire(env);
  SensorManager manager(env);
  registerRecordFactories(manager);
  const int port = freeUdpPort();
  manager.addSensorFactory(std::make_unique<LoopbackXPlaneFactory>(port));
  IniFile ini = iniOf(
      "SensorCount = 2\nD2 = 1\nD4 = 1\nD5 = 1\nD15 = 1\nenableTrafficWarnings = 1\n"
      "trafficWarningAlitude = 10000\n[S1]\nFactoryIndex = 0\n");
  manager.loadSensorSettingsFromIni(&ini, false);
  ISensor* sensor = manager.getDefaultSensor(T::TRAFFIC_DATA);
  ASSERT_NE(sensor->getName().find("XPlane"), std::string::npos);
  ASocket* sim = CreateIpv4UDPSocket(false);
  SetUDPSocketTarget(sim, "127.0.0.1", port);

  const float lat = 47.5f, lon = 11.25f;
  const std::string frame = xplaneDatagram({{20, {lat, lon, 1000.0f}},
                                        {22, {lat, lat}},
                                        {23, {lon, lon}},
                                        {24, {1000.0f, 1000.0f + 100.0f / 0.3048f}}});
  hlp_send(sim, frame.data(), int(frame.size()));
  manager.Update();
  const auto& targets = static_cast<Traffic_Data*>(sensor->getData(T::TRAFFIC_DATA))->targets;
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets.begin()->first, 1u);
  EXPECT_EQ(targets.begin()->second.altitude, 1328);
  ASSERT_EQ(banner.posted.size(), 1u);
  const std::wstring& text = banner.posted[0].text;
  EXPECT_EQ(text.substr(0, text.find(L"Closest")), L"TRAFFIC WARNING:\n<0.5NM +330ft  ADS-B 1x\n");
  EXPECT_EQ(banner.posted[0].durationMs, 5000);

  // Silent: a second later nothing renews the banner, which fades 5 s after it was posted.
  advanceTestClock(1.0);
  manager.Update();
  EXPECT_EQ(sensor->getWarning(T::TRAFFIC_DATA), ISensor::WRONG);
  EXPECT_EQ(banner.posted.size(), 1u);
  // 20 s after the last traffic group the targets are gone from the record, and the map.
  advanceTestClock(18.9);
  manager.Update();
  EXPECT_EQ(targets.size(), 1u);
  advanceTestClock(0.2);
  manager.Update();
  EXPECT_TRUE(targets.empty());
  EXPECT_EQ(banner.posted.size(), 1u);
  CloseSocket(sim);
  clearTestClock();
}

// Garbage from the simulator reads WRONG, as from a GDL90 receiver, and good values again once
// sound ones come; a kind of value that stopped is flagged while the others stay good.
TEST(XPlaneSensor, ValuesNoAircraftHasAreFlagged) {
  setTestClock(100.0);
  struct Case {
    const char* what;
    XPlaneRow sound, absurd;
    T type;
  };
  const Case cases[] = {
      {"airspeed 9999 kt", {3, {120}}, {3, {9999}}, T::AIRSPEED_DATA},
      {"pitch 1e9 degrees", {17, {5, 10, 90}}, {17, {1e9f, 10, 90}}, T::ATTITUDE_DATA},
      {"roll not a number", {17, {5, 10, 90}}, {17, {5, NAN, 90}}, T::ATTITUDE_DATA},
      {"altitude 802348 ft",
       {20, {47.5f, 11.25f, 1000}},
       {20, {47.5f, 11.25f, 802348}},
       T::ALTITUDE_DATA},
      {"latitude not a number",
       {20, {47.5f, 11.25f, 1000}},
       {20, {NAN, 11.25f, 1000}},
       T::POSITION_DATA},
      {"turn rate infinite", {16, {0, 0, 0.1f}}, {16, {0, 0, INFINITY}}, T::TURNRATE_DATA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Link l;
    ASSERT_TRUE(l.send(xplaneDatagram({c.sound})));
    EXPECT_EQ(l.sensor->getWarning(c.type), ISensor::GOOD);
    advanceTestClock(0.1);
    ASSERT_TRUE(l.send(xplaneDatagram({c.absurd})));
    EXPECT_EQ(l.sensor->getWarning(c.type), ISensor::WRONG);
    if (c.type != T::TURNRATE_DATA) {  // the turn rate is a mean over two seconds
      advanceTestClock(0.1);
      ASSERT_TRUE(l.send(xplaneDatagram({c.sound})));
      EXPECT_EQ(l.sensor->getWarning(c.type), ISensor::GOOD);
    }
  }

  Link l;
  ASSERT_TRUE(l.send(xplaneDatagram({{17, {5, 10, 90}}, {20, {47.5f, 11.25f, 1000}}})));
  advanceTestClock(0.6);
  ASSERT_TRUE(l.send(xplaneDatagram({{20, {47.5f, 11.25f, 1000}}})));
  advanceTestClock(0.6);
  EXPECT_EQ(l.sensor->getWarning(T::POSITION_DATA), ISensor::GOOD);
  EXPECT_EQ(l.sensor->getWarning(T::HEADING_DATA), ISensor::WRONG);
  clearTestClock();
}

// Group 1's hour of the day sets the time only when it is one: NaN, a negative hour or one
// past the day set none (the UTC field then shows the system clock).
TEST(XPlaneSensor, AnHourThatIsNoTimeSetsNone) {
  XPlaneSensor s(nullptr, ISensor::GOOD, 0);
  const auto* gps = static_cast<GPS_Data*>(s.getData(T::GPS_DATA));
  EXPECT_EQ(gps->timeAvailable, 0);
  for (float hour : {NAN, -1.0f, 24.0f, 1e10f, INFINITY}) {
    SCOPED_TRACE(hour);
    const std::string good = xplaneDatagram({{1, {0, 0, 0, 0, 0, 13.5f}}});
    ASSERT_TRUE(s.handleDatagram(good.data(), int(good.size()), 1, 0.0));
    EXPECT_EQ(gps->timeAvailable, 1);
    EXPECT_EQ(gps->hour * 10000 + gps->minute * 100 + gps->second, 133000);
    const std::string bad = xplaneDatagram({{1, {0, 0, 0, 0, 0, hour}}});
    ASSERT_TRUE(s.handleDatagram(bad.data(), int(bad.size()), 2, 0.0));
    EXPECT_EQ(gps->timeAvailable, 0);
  }
}

// The simulator stops over Chile (south of the equator, west of Greenwich): a second after its
// last datagram no kind of value is a reading any more (dials and fields show "n/A", the
// deviation bars go), and they come back with its next datagram. Each kind stays a reading
// while it is renewed, whenever it was first sent.
TEST(XPlaneSensor, ASilentSimulatorLeavesNoValue) {
  setTestClock(100.0);
  Link l;
  const std::string all = xplaneDatagram({{1, {0, 0, 0, 0, 0, 22.5f}},
                                          {3, {95, 0, 0, 80}},
                                          {6, {29.92f, 0, 15}},
                                          {16, {0, 0, 0.05f}},
                                          {17, {2, -3, 20}},
                                          {20, {-33.4f, -70.6f, 1969}},
                                          {21, {0, 0, 0, 0, 2.5f}},
                                          {99, {0, 0, 0, 0, 0, 0.5f, -0.5f}}});
  // Traffic leaves by its own time (tested above); the acceleration is no reading from the
  // simulator (its vertical part would be a constant 1 g).
  std::vector<T> kinds;
  for (T t : XPlaneSensor::supportedTypes())
    if (t != T::TRAFFIC_DATA && t != T::ACCELERATION_DATA) kinds.push_back(t);
  ASSERT_TRUE(l.send(all));
  EXPECT_EQ(readingCount(l.sensor.get(), kinds), kinds.size());
  advanceTestClock(0.6);
  ASSERT_TRUE(l.send(all));
  expectReadingsLastFor(l.sensor.get(), kinds, 1.0);
  for (T t : kinds) EXPECT_EQ(l.sensor->getWarning(t), ISensor::WRONG) << int(t);

  ASSERT_TRUE(l.send(all));
  EXPECT_EQ(readingCount(l.sensor.get(), kinds), kinds.size());
  EXPECT_EQ(l.get<GPS_Data>(T::GPS_DATA)->satellites, 99);  // the simulated fix again
  EXPECT_FLOAT_EQ(float(l.get<Position_Data>(T::POSITION_DATA)->latitude), -33.4f);
  clearTestClock();
}
