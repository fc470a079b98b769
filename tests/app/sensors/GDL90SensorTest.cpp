// The GDL90 receiver end to end below the GUI: its factory's settings, the connection banners,
// real loopback datagrams (IPv4 and IPv6) carrying traffic and uplinks made from the dump978
// captures, one followed sender, the Talos inputs with a refused foreign client, and the same
// stream over a pty pair at 230400 baud.
#include <gtest/gtest.h>

#include "gdl90/GDL90Sensor.h"
#include "gdl90/GDL90SensorFactory.h"
#include "GDL90TestSupport.h"
#include "Geodesy.h"
#include "Geoid.h"
#include "IniFile.h"
#include "PtyPair.h"
#include "SensorManagerTestSupport.h"
#include "SocketLayer.h"
#include "Timing.h"
#include "WaitUntil.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using T = ISensorData;

// A UDP port nobody uses right now.
uint16_t freePort(bool tcp = false) {
  // The port field stays 0, so bind lets the kernel choose a free port and getsockname reads back
  // which one it was. The socket is closed before returning so that the sensor can bind the number
  // itself. TCP and UDP ports are numbered apart, hence the flag.
  const int fd = socket(AF_INET, tcp ? SOCK_STREAM : SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  socklen_t len = sizeof(a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// A datagram sender bound to its own port on the loopback of the family.
struct Sender {
  // Created by the constructor and closed by the destructor. Its local port is what the sensor
  // tells senders apart by when they share the loopback address, so keep the Sender alive for as
  // long as one source is meant.
  ASocket* s;
  Sender(bool ipv6, uint16_t port) : s(ipv6 ? CreateIpv6UDPSocket(false) : CreateIpv4UDPSocket(false)) {
    SetUDPSocketTarget(s, ipv6 ? "::1" : "127.0.0.1", port);
  }
  ~Sender() { CloseSocket(s); }
  void send(const std::vector<uint8_t>& bytes) const {
    // A failed ASSERT returns from send only and the calling test runs on, so a lost datagram also
    // shows up as a later wait that times out.
    ASSERT_EQ(SendData(s, reinterpret_cast<const char*>(bytes.data()), int(bytes.size())), int(bytes.size()));
  }
};

// Writes the low 24 bits of v with the high byte first: 0xABCDEF at 2 gives m[2] = 0xAB, m[3] =
// 0xCD, m[4] = 0xEF. Bits above 24 are dropped, and m must already reach to at + 2.
void put24(std::vector<uint8_t>& m, size_t at, uint32_t v) {
  m[at] = uint8_t(v >> 16);
  m[at + 1] = uint8_t(v >> 8);
  m[at + 2] = uint8_t(v);
}

// One ADS-B state as dump978 printed it.
struct AdsbState {
  // The tests fill this struct by position, as in {0, 0xABCDEF, true, 47.5, 8.5, true, 3000, ...},
  // so the order of the fields has to stay. Where a has flag is false, the value beside it means
  // nothing.
  uint8_t addressType = 0;
  uint32_t address = 0;
  bool hasPosition = false;
  double latitude = 0, longitude = 0;
  bool hasAltitude = false;
  int altitudeFt = 0;
  bool hasSpeed = false;
  int speedKt = 0;
  bool hasVertical = false;
  int verticalFpm = 0;
  // Has no flag of its own: a state without a printed track keeps 0, and trafficReport sends that
  // as a true track of 0.
  double track = 0;
  std::string callSign;
  // Both share one byte of the report, four bits each, so they must lie within 0 to 15.
  int nic = 0, nacp = 0;
};

// The downlink decodes of dump978-sample-output.txt, the last per target.
std::map<uint32_t, AdsbState> readAdsbStates() {
  // A file that cannot be opened gives no lines and so an empty map, which the tests take as the
  // reason to skip.
  std::map<uint32_t, AdsbState> states;
  std::ifstream in(uatDataFolder() + "/dump978-sample-output.txt");
  std::string line;
  AdsbState s;
  bool inBlock = false;
  // Takes the text after the first colon at or behind the name, without its leading blanks, and
  // leaves value alone when the name is not in the line. The names passed in begin with a blank,
  // so they match only where a word starts.
  auto field = [&](const char* name, std::string& value) {
    const size_t at = line.find(name);
    if (at == std::string::npos) return false;
    value = line.substr(line.find(':', at) + 1);
    value.erase(0, value.find_first_not_of(' '));
    return true;
  };
  while (std::getline(in, line)) {
    std::string v;
    if (!line.empty() && line[0] == '-') {
      // A line starting with '-' opens a block with a fresh state, so that a field missing here
      // cannot keep the value of the previous target. A '+' line closes the block, and what
      // follows is skipped until the next '-'.
      s = AdsbState();
      inBlock = true;
    } else if (!line.empty() && line[0] == '+') {
      inBlock = false;
    } else if (!inBlock) {
      continue;
    } else if (field(" Address:", v)) {
      // The address is the first six characters, read as hexadecimal; text behind them, such as
      // the kind of address, is cut off before the conversion.
      s.address = uint32_t(std::stoul(v.substr(0, 6), nullptr, 16));
      // The type is part of the map key, so a track file number that equals another target's
      // address remains a separate target.
      s.addressType = v.find("TIS-B track file") != std::string::npos ? 3 : 0;
    } else if (field(" NIC:", v)) {
      s.nic = std::stoi(v);
    } else if (field(" NACp:", v)) {
      s.nacp = std::stoi(v);
    } else if (field(" Latitude:", v)) {
      s.latitude = std::stod(v);
      s.hasPosition = true;
    } else if (field(" Longitude:", v)) {
      s.longitude = std::stod(v);
    } else if (field(" Altitude:", v) && v.find("barometric") != std::string::npos) {
      // stoi reads the leading number and stops at the unit. An altitude line without the word
      // "barometric" does not get here, and such a state is sent with the marker for no altitude.
      s.altitudeFt = std::stoi(v);
      s.hasAltitude = true;
    } else if (field(" Speed:", v)) {
      s.speedKt = std::stoi(v);
      s.hasSpeed = true;
    } else if (field(" Vertical rate:", v)) {
      s.verticalFpm = std::stoi(v);
      s.hasVertical = true;
    } else if (field(" Track:", v)) {
      s.track = std::stod(v);
    } else if (field(" Callsign:", v)) {
      // "unavailable" and squawk-like "(alternative)" texts carry no call sign of 8 letters.
      s.callSign = v == "unavailable" ? "" : v.substr(0, std::min<size_t>(8, v.find(" (")));
    } else if (line.rfind("=====", 0) == 0 && s.address != 0 && s.hasPosition) {
      // A later state of the same target overwrites the earlier one. States without a position are
      // left out because trafficReport writes latitude and longitude whatever hasPosition says.
      // Clearing the address keeps a second "=====" line from storing the state again.
      states[GDL90RecordMapper::trafficKey(s.addressType, s.address)] = s;
      s.address = 0;
    }
  }
  return states;
}

// The GDL90 traffic report (id 0x14), or the ownship report (0x0A) of the same layout, of the
// state.
std::vector<uint8_t> trafficReport(const AdsbState& s, uint8_t id = 0x14) {
  std::vector<uint8_t> m(28, 0);
  m[0] = id;
  m[1] = s.addressType;
  put24(m, 2, s.address);
  // Angles are signed 24-bit counts of 180/2^23 degrees, about 0.0000215. A longitude of -8.5
  // rounds to -396129, which the mask turns into 0xF9F49F. The field reaches 180 degrees either
  // way, so a test can also send an impossible latitude of 100 or 120.
  const double unit = 180.0 / (1 << 23);
  put24(m, 5, uint32_t(std::lround(s.latitude / unit)) & 0xFFFFFF);
  put24(m, 8, uint32_t(std::lround(s.longitude / unit)) & 0xFFFFFF);
  // Counts of 25 ft starting at -1000 ft, with 0xFFF for no altitude: 3000 ft gives 160 = 0x0A0,
  // so m[11] is 0x0A and the upper half of m[12] is 0. An altitude below -1000 ft has no code.
  const unsigned alt = s.hasAltitude ? unsigned(std::lround((s.altitudeFt + 1000) / 25.0)) : 0xFFF;
  m[11] = uint8_t(alt >> 4);
  m[12] = uint8_t((alt & 0xF) << 4 | 0x09);  // airborne, true track
  m[13] = uint8_t(s.nic << 4 | s.nacp);
  const unsigned speed = s.hasSpeed ? unsigned(s.speedKt) : 0xFFF;
  // Speed and climb take 12 bits each and share m[15]. The climb is a signed count of 64 ft/min,
  // with 0x800 for none: 100 kt and -640 ft/min give 0x064 and 0xFF6, hence the bytes 0x06, 0x4F,
  // 0xF6.
  const unsigned vertical = s.hasVertical ? unsigned(std::lround(s.verticalFpm / 64.0)) & 0xFFF : 0x800;
  m[14] = uint8_t(speed >> 4);
  m[15] = uint8_t((speed & 0xF) << 4 | vertical >> 8);
  m[16] = uint8_t(vertical);
  // 256 steps make the full circle, so 90 degrees becomes 64. Just below 360 the rounding gives
  // 256, and the mask brings that back to 0, which is north as well.
  m[17] = uint8_t(std::lround(s.track * 256.0 / 360.0) & 0xFF);
  m[18] = 1;
  for (size_t i = 0; i < 8; ++i) m[19 + i] = i < s.callSign.size() ? uint8_t(s.callSign[i]) : ' ';
  return gdl90Frame(m);
}

void expectTargetsMatch(GDL90Sensor& sensor, const std::map<uint32_t, AdsbState>& states) {
  const auto& targets = static_cast<Traffic_Data*>(sensor.getData(T::TRAFFIC_DATA))->targets;
  // With equal sizes and every expected key found below, no unexpected target can remain. The
  // sizes come first because the loop only looks up expected keys.
  ASSERT_EQ(targets.size(), states.size());
  for (const auto& [key, s] : states) {
    ASSERT_EQ(targets.count(key), 1u) << std::hex << key;
    const TrafficElement& e = targets.at(key);
    EXPECT_EQ(uint32_t(e.icaoAddress), s.address);
    EXPECT_NEAR(e.latitude, s.latitude, 3e-5) << std::hex << key;
    // The sensor keeps longitudes from 0 to 360 degrees, so -8.5 is expected as 351.5.
    EXPECT_NEAR(e.longitude, Angle0to360(s.longitude), 3e-5);
    // The tolerances are the rounding of the report: half of 25 ft here, half of 64 ft/min for the
    // climb and a little over half of 1.40625 degrees for the track. A value that was not sent is
    // expected as -100000.
    EXPECT_NEAR(e.altitude, s.hasAltitude ? s.altitudeFt : -100000, 12.5);
    EXPECT_EQ(e.velocity, s.hasSpeed ? s.speedKt : -100000);
    EXPECT_NEAR(e.climbRate, s.hasVertical ? s.verticalFpm : -100000, 32);
    // A plain subtraction would fail across north: a track of 359.9 is sent as 0 and would seem to
    // be off by almost a full circle.
    EXPECT_NEAR(std::fabs(AngleDiff(e.track, s.track)), 0.0, 0.71);
    EXPECT_EQ(e.name, s.callSign);
  }
}

// A sensor made by the factory from settings, on a manager whose banners are captured.
struct Rig {
  // Members are destroyed in reverse order, so the sensor goes before its factory and manager, and
  // the banner wired into the manager's environment outlives them.
  FakeBanner banner;
  std::unique_ptr<SensorManager> manager;
  std::unique_ptr<GDL90SensorFactory> factory;
  std::unique_ptr<ISensor> sensor;
  std::vector<std::wstring> boxes;

  explicit Rig(std::map<std::string, std::string> keys, uint16_t talosUdp = 0, uint16_t talosTcp = 0) {
    SensorManager::Environment env;
    banner.wire(env);
    manager = std::make_unique<SensorManager>(env);
    SensorGUIHooks hooks;
    // The hook holds this, so a Rig has to stay where it was constructed. Boxes shown while the
    // sensor is being created are captured too.
    hooks.showMessageBox = [this](const std::wstring& text) { boxes.push_back(text); };
    factory = std::make_unique<GDL90SensorFactory>(manager.get(), hooks);
    // Has to come before Create for the new ports to reach the sensor. With talosUdp left at 0 the
    // factory keeps its own ports, and talosTcp is then ignored.
    if (talosUdp) factory->setTalosPorts(talosUdp, talosTcp);
    IniFile ini;
    for (const auto& [k, v] : keys) ini.set("S1", k, v);
    factory->loadSetupFromIni(&ini, "S1");
    sensor = factory->Create();
  }
  GDL90Sensor& gdl() { return static_cast<GDL90Sensor&>(*sensor); }
  // Updates until the condition holds (datagrams on loopback arrive at once, but not
  // necessarily before the next read).
  bool updateUntil(const std::function<bool()>& done) {
    // The condition is checked right after each Update, so it also sees what lasts for a single
    // one, such as the uplink packages. At least one Update runs even if the condition already
    // holds, and a condition on an old value would pass at once.
    return waitUntil([&] {
      sensor->Update();
      return done();
    }, 10.0);
  }
  size_t targetCount() {
    return static_cast<Traffic_Data*>(sensor->getData(T::TRAFFIC_DATA))->targets.size();
  }
};

class GDL90SensorTest : public ::testing::Test {
 protected:
  // Each test starts at 1000 s on the test clock and crosses the time limits with advanceTestClock
  // instead of sleeping. TearDown removes the clock again so that it does not carry over into
  // other tests.
  void SetUp() override { setTestClock(1000.0); }
  void TearDown() override { clearTestClock(); }
};

}  // namespace

TEST(GDL90SensorFactory, SettingsAsStored) {
  const struct {
    std::map<std::string, std::string> keys;
    GDL90Flavor flavor;
    bool serial;
    int port;
    std::string node;
    int baud;
  } cases[] = {
      {{}, GDL90Flavor::Generic, false, 4000, "", 230400},
      {{{"flavor", "talos"}, {"port", "4001"}}, GDL90Flavor::Generic, false, 4001, "", 230400},
      {{{"flavor", "Talos"}}, GDL90Flavor::Talos, false, 4000, "", 230400},
      {{{"flavor", "Levil"}, {"port", "0"}}, GDL90Flavor::Levil, false, 4000, "", 230400},
      {{{"flavor", "PilotAware"}, {"port", "65536"}}, GDL90Flavor::PilotAware, false, 4000, "", 230400},
      {{{"flavor", "uAvionix"}, {"port", "65535"}}, GDL90Flavor::uAvionix, false, 65535, "", 230400},
      {{{"port", "-5"}}, GDL90Flavor::Generic, false, 4000, "", 230400},
      {{{"useSerial", "1"}, {"port", "5"}, {"deviceNode", "/dev/ttyS3"}, {"baudRate", "115200"}},
       GDL90Flavor::Generic, true, 4000, "/dev/ttyS3", 115200},
  };
  for (const auto& c : cases) {
    // Neither a manager nor hooks are needed, because this test loads settings without creating a
    // sensor. The cases show that flavor names are case-sensitive, that ports outside 1 to 65535
    // fall back to 4000, and that a serial source keeps port 4000 whatever the port key says.
    GDL90SensorFactory f(nullptr, {});
    IniFile ini;
    for (const auto& [k, v] : c.keys) ini.set("S1", k, v);
    f.loadSetupFromIni(&ini, "S1");
    EXPECT_EQ(f.getFlavor(), c.flavor);
    EXPECT_EQ(f.getSource().useSerial, c.serial);
    EXPECT_EQ(f.getSource().port, c.port);
    EXPECT_EQ(f.getSource().deviceNode, c.node);
    EXPECT_EQ(f.getSource().baudRate, c.baud);
  }
  GDL90SensorFactory f(nullptr, {});
  EXPECT_EQ(f.getName(), "GDL90 compatible device");
  EXPECT_EQ(f.getSupportedDataTypes().size(), 17u);
  for (int t : {12, 14, 16, 17}) EXPECT_FALSE(f.isDataTypeSupported(T::Type(t)));
  EXPECT_FALSE(f.setup(nullptr, "S1"));  // no editor: refused
  // A semicolon ends a field, so those between the flavors are escaped with a backslash. The
  // defaults written here are separate from those loaded for absent keys: the device node is
  // /dev/ttyUSB0 in this text but empty in the first case above.
  EXPECT_EQ(std::wstring(GDL90SensorFactory::FIELD_CODE),
            L"port,Port (UDP):,4000,INT;flavor,Flavor:,Generic\\;Talos\\;Levil\\;PilotAware\\;uAvionix,"
            L"ONE_OF;useSerial,Use Serial Port instead of UDP,0,BOOLEAN;deviceNode,Device Node: ,"
            L"/dev/ttyUSB0,STRING;baudRate,Baudrate: ,230400,INT;");
}

TEST_F(GDL90SensorTest, BannersFollowTheDataAndWarningsAreWrongWhileDisconnected) {
  const uint16_t port = freePort();
  Rig rig({{"port", std::to_string(port)}});
  EXPECT_EQ(rig.sensor->getName(), "GDL90 compatible device");
  advanceTestClock(0.001);  // the last data time starts a second before construction
  EXPECT_FALSE(rig.sensor->Update());
  ASSERT_EQ(rig.banner.shown.size(), 1u);
  EXPECT_EQ(rig.banner.shown.begin()->second.text, L"Connection lost.");
  EXPECT_EQ(rig.banner.shown.begin()->second.level, 3);
  EXPECT_EQ(rig.sensor->getWarning(T::TRAFFIC_DATA), ISensor::WRONG);
  // Calibrating counts as handled even without a device; the user is told by the message box.
  EXPECT_TRUE(rig.sensor->OnCalibrate());
  ASSERT_EQ(rig.boxes.size(), 1u);
  EXPECT_EQ(rig.boxes[0], L"Error: GDL90 interface in use but no GDL90 device connected.");

  Sender device(false, port);
  const AdsbState s{0, 0xABCDEF, true, 47.5, 8.5, true, 3000, true, 100, true, 0, 90, "TEST1", 8, 9};
  device.send(trafficReport(s));
  ASSERT_TRUE(rig.updateUntil([&] { return rig.targetCount() == 1; }));
  EXPECT_EQ(rig.banner.shown.begin()->second.text, L"Connection established.");
  EXPECT_EQ(rig.banner.shown.begin()->second.durationMs, 10000);
  EXPECT_EQ(rig.sensor->getWarning(T::TRAFFIC_DATA), ISensor::GOOD);
  EXPECT_NE(rig.sensor->getSensorDetails().find(":" + std::to_string(GetSocketPort(device.s))),
            std::string::npos);
  // The leading blank matters: "connected" alone would also be found within "disconnected".
  EXPECT_NE(rig.sensor->getSensorDetails().find(" connected"), std::string::npos);

  // More than one second of silence ends the connection, and the traffic warning turns WRONG
  // although the target itself is still kept.
  advanceTestClock(1.01);
  EXPECT_FALSE(rig.sensor->Update());
  EXPECT_EQ(rig.banner.shown.begin()->second.text, L"Connection lost.");
  EXPECT_EQ(rig.sensor->getWarning(T::TRAFFIC_DATA), ISensor::WRONG);
  EXPECT_NE(rig.sensor->getSensorDetails().find(" disconnected"), std::string::npos);
  // The target stays until 20 s after its report.
  advanceTestClock(18.9);
  rig.sensor->Update();
  EXPECT_EQ(rig.targetCount(), 1u);
  // The clock is now 1.01 + 18.9 + 0.2 = 20.11 s past the report; at the check before it was 19.91
  // s, just inside the limit.
  advanceTestClock(0.2);
  rig.sensor->Update();
  EXPECT_EQ(rig.targetCount(), 0u);
}

TEST_F(GDL90SensorTest, Dump978TrafficBecomesTargetsOverIPv4AndIPv6) {
  const auto states = readAdsbStates();
  if (states.empty()) GTEST_SKIP() << "no dump978 decodes in " << uatDataFolder();
  for (bool ipv6 : {false, true}) {
    const uint16_t port = freePort();
    // Each address family gets a new sensor on a new port, so the second pass starts without
    // targets and without a followed sender, and cannot succeed on what the first one left.
    Rig rig({{"port", std::to_string(port)}});
    Sender device(ipv6, port);
    for (const auto& [key, s] : states) device.send(trafficReport(s));
    ASSERT_TRUE(rig.updateUntil([&] { return rig.targetCount() == states.size(); })) << ipv6;
    expectTargetsMatch(rig.gdl(), states);
    EXPECT_EQ(rig.sensor->getWarning(T::TRAFFIC_DATA), ISensor::GOOD);
  }
}

TEST_F(GDL90SensorTest, Dump978UplinksArePackagesOfOneFrame) {
  const auto frames = readUplinkFrames(uatDataFolder() + "/dump978-sample-output.txt");
  if (frames.empty()) GTEST_SKIP() << "no dump978 uplinks in " << uatDataFolder();
  const uint16_t port = freePort();
  Rig rig({{"port", std::to_string(port)}});
  Sender device(false, port);
  std::vector<uint8_t> stream;
  for (const auto& payload : frames) {
    ASSERT_EQ(payload.size(), 432u);
    // The message id and three more bytes precede the payload. The package must hold the payload
    // alone, which the comparison with frames[i] below checks.
    std::vector<uint8_t> m{0x07, 0xFF, 0xFF, 0xFF};
    m.insert(m.end(), payload.begin(), payload.end());
    const auto f = gdl90Frame(m);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  device.send(stream);  // all in one datagram: one Update takes them all
  // The pointer is fetched once and used across updates: the sensor refills the same record, and
  // the next Update empties it.
  auto* uplinks = static_cast<UATUplink_Data*>(rig.sensor->getData(T::UAT_UPLINK_DATA));
  ASSERT_TRUE(rig.updateUntil([&] { return !uplinks->packages.empty(); }));
  ASSERT_EQ(uplinks->packages.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(uplinks->packages[i].bytes, frames[i]);
  EXPECT_TRUE(rig.sensor->lastTimeUpdated(T::UAT_UPLINK_DATA));
  rig.sensor->Update();
  EXPECT_TRUE(uplinks->packages.empty());
  EXPECT_FALSE(rig.sensor->lastTimeUpdated(T::UAT_UPLINK_DATA));
}

TEST_F(GDL90SensorTest, ASecondSenderIsIgnoredWhileTheFirstIsLive) {
  const uint16_t port = freePort();
  Rig rig({{"port", std::to_string(port)}});
  Sender first(false, port), second(false, port);
  AdsbState a{0, 0x111111, true, 47, 8, true, 1000, true, 90, true, 0, 10, "FIRST", 8, 9};
  AdsbState b = a;
  b.address = 0x222222;
  first.send(trafficReport(a));
  // The first sender has to be followed before the second one speaks, since whichever is read
  // first would otherwise get the link.
  ASSERT_TRUE(rig.updateUntil([&] { return rig.targetCount() == 1; }));
  // The second sender's report goes first; once the first sender's next report is read, the
  // second one was dropped (by the socket's filter or here).
  second.send(trafficReport(b));
  a.altitudeFt = 2000;
  first.send(trafficReport(a));
  auto& targets = static_cast<Traffic_Data*>(rig.sensor->getData(T::TRAFFIC_DATA))->targets;
  // The changed altitude proves that the later report was read. The first entry is the right one
  // to watch even if the second sender got through, as 0x111111 sorts before 0x222222.
  ASSERT_TRUE(rig.updateUntil([&] { return targets.begin()->second.altitude == 2000; }));
  EXPECT_EQ(rig.targetCount(), 1u);
  EXPECT_EQ(targets.count(0x222222), 0u);
  EXPECT_TRUE(rig.gdl().getSenders()->isKernelFilterOn());
}

// While no sender is followed, one whose reports decode to a latitude beyond the pole is not
// taken; a followed sender's absurd own position is WRONG, never GOOD.
TEST_F(GDL90SensorTest, AbsurdReportsNeitherTakeTheLinkNorCountAsGood) {
  const uint16_t port = freePort();
  Rig rig({{"port", std::to_string(port)}});
  Sender absurd(false, port), device(false, port);
  AdsbState a{0, 0x111111, true, 120, 8, true, 1000, true, 90, true, 0, 10, "POLE", 8, 9};
  absurd.send(trafficReport(a));
  // Waiting for the refusal shows that the report was read and turned down. The target count alone
  // would also be 0 before the datagram arrived.
  ASSERT_TRUE(rig.updateUntil([&] { return rig.gdl().getSenders()->getRefusedCount() == 1; }));
  EXPECT_EQ(rig.targetCount(), 0u);
  a.latitude = 47;
  device.send(trafficReport(a));
  ASSERT_TRUE(rig.updateUntil([&] { return rig.targetCount() == 1; }));
  EXPECT_EQ(rig.gdl().getSenders()->getSenderPort(), GetSocketPort(device.s));
  EXPECT_EQ(rig.sensor->getWarning(T::TRAFFIC_DATA), ISensor::GOOD);
  // Its own position, then one beyond the pole: no position at once.
  device.send(trafficReport(a, 0x0A));
  const auto* position = static_cast<Position_Data*>(rig.sensor->getData(T::POSITION_DATA));
  ASSERT_TRUE(rig.updateUntil([&] { return isReading(position); }));
  // The sender is already followed, so this costs it only the position: the link stays, and
  // traffic is still GOOD below.
  a.latitude = 100;
  device.send(trafficReport(a, 0x0A));
  ASSERT_TRUE(rig.updateUntil([&] { return isPlaceholder(*position); }));
  EXPECT_EQ(rig.sensor->getWarning(T::POSITION_DATA), ISensor::WRONG);
  EXPECT_EQ(rig.sensor->getWarning(T::TRAFFIC_DATA), ISensor::GOOD);
}

// A geometric altitude taken as above the ellipsoid ("WGS84 Ellipsoid") is shown less the
// geoid's undulation at the ownship position, as a good value (as sent and flagged where that
// position lies beyond the pole); one taken as "MSL" as sent.
TEST_F(GDL90SensorTest, GeometricAltitudeAboveTheEllipsoidBecomesAltitudeAboveSeaLevel) {
  const uint16_t port = freePort();
  Rig rig({{"port", std::to_string(port)}});
  Sender device(false, port);
  const auto* altitude = static_cast<Altitude_Data*>(rig.sensor->getData(T::ALTITUDE_DATA));
  const double sent = 700 * 5 * 0.3048;  // 3500 ft in the message's 5 ft steps
  constexpr int E = GDL90RecordMapper::ELLIPSOID;
  // The order of the cases matters, because the loop waits for the expected altitude. The two that
  // expect the altitude as sent are kept apart by one that expects more than 100 m above it; side
  // by side, the second would pass on the value left by the first.
  const struct {
    int interpretation;
    double latitude, longitude, msl;
    ISensor::WarningLevel level;
  } cases[] = {
      {E, 47.5, 11.25, sent - getInterpolatedUndulation(11.25, 47.5), ISensor::GOOD},
      {E, 100, 80, sent, ISensor::MAYBE_WRONG},
      {E, 5, 80, sent - getInterpolatedUndulation(80, 5), ISensor::GOOD},  // N below -100 m
      {GDL90RecordMapper::MSL, 5, 80, sent, ISensor::GOOD},
  };
  AdsbState own{0, 0xABCDEF, true, 0, 0, true, 3000, true, 100, true, 0, 90, "OWN", 8, 9};
  for (const auto& c : cases) {
    rig.gdl().getMapper().altitudeInterpretation = c.interpretation;
    own.latitude = c.latitude;
    own.longitude = c.longitude;
    // The position and the geometric altitude travel in one datagram, in this order, so that one
    // update has both and the geoid is looked up at this case's position.
    std::vector<uint8_t> datagram = trafficReport(own, 0x0A);
    const auto geometric = gdl90Frame({0x0B, 700 >> 8, 700 & 0xFF, 0x00, 0x0A});
    datagram.insert(datagram.end(), geometric.begin(), geometric.end());
    device.send(datagram);
    ASSERT_TRUE(rig.updateUntil([&] { return std::fabs(altitude->altitude - c.msl) < 0.01; }))
        << c.latitude << " " << c.interpretation << ": " << altitude->altitude;
    EXPECT_EQ(rig.sensor->getWarning(T::ALTITUDE_DATA), c.level);
  }
}

TEST_F(GDL90SensorTest, TalosTakesItsSecondPortAndTcpOnlyFromTheDevice) {
  const uint16_t port = freePort(), udp2 = freePort(), tcp = freePort(true);
  Rig rig({{"port", std::to_string(port)}, {"flavor", "Talos"}}, udp2, tcp);
  EXPECT_EQ(rig.sensor->getName(), "Talos Zoziroru Device");
  auto temperature = [](double stamp, float celsius) {
    // The time stamp is a double at bytes 9 to 16 and the temperature a float at 17 to 20, both
    // copied in the byte order of the machine running the test.
    std::vector<uint8_t> m(21, 0);
    m[0] = 0x41;
    m[1] = 1;
    std::memcpy(&m[9], &stamp, 8);
    std::memcpy(&m[17], &celsius, 4);
    return gdl90Frame(m);
  };
  auto* temp = static_cast<Temperature_Data*>(rig.sensor->getData(T::OUTSIDE_TEMPERATURE_DATA));
  Sender device(false, udp2);
  device.send(temperature(1.0, 15.0f));
  ASSERT_TRUE(rig.updateUntil([&] { return rig.sensor->lastTimeUpdated(T::OUTSIDE_TEMPERATURE_DATA); }));
  EXPECT_FLOAT_EQ(float(temp->temperature), 15.0f);

  // A client from another address (127.0.0.2) is closed; one from the device's is served.
  auto connectFrom = [&](const char* local) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, local, &a.sin_addr);
    // Binding before connect sets the address the client comes from. The connect succeeds even for
    // a client that is refused later, because the kernel completes the handshake before the sensor
    // accepts and closes it.
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(tcp);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);
    return fd;
  };
  const int foreign = connectFrom("127.0.0.2");
  ASSERT_TRUE(rig.updateUntil([&] { return rig.gdl().getRefusedClients() == 1; }));
  // Its stamp is newer than the stored 1.0, so only the refusal keeps the 99 degrees out. The
  // result of the write is ignored because the other end has already closed.
  const auto late = temperature(1.5, 99.0f);
  (void)!write(foreign, late.data(), late.size());
  const int own = connectFrom("127.0.0.1");
  const auto next = temperature(2.0, 25.0f);
  ASSERT_EQ(write(own, next.data(), next.size()), ssize_t(next.size()));
  advanceTestClock(2.0);  // past half the limit: the new stamp is blended in
  ASSERT_TRUE(rig.updateUntil([&] { return std::fabs(temp->temperature - 15.0) > 1.0; }));
  // 0.3 * 25 + 0.7 * 15 is 18. Had the foreign client's 99 been blended in, this value would not
  // come out.
  EXPECT_NEAR(temp->temperature, 0.3 * 25 + 0.7 * 15, 1e-4);
  EXPECT_EQ(rig.gdl().getRefusedClients(), 1u);
  close(foreign);
  close(own);
}

TEST_F(GDL90SensorTest, TheSameStreamOverAPtyAt230400Baud) {
  const auto states = readAdsbStates();
  if (states.empty()) GTEST_SKIP() << "no dump978 decodes in " << uatDataFolder();
  PtyPair pty;
  ASSERT_FALSE(pty.name.empty());
  Rig rig({{"useSerial", "1"}, {"deviceNode", pty.name}, {"baudRate", "230400"}});
  // A node that opens shows no box, in contrast to the missing one at the end of the test.
  EXPECT_TRUE(rig.boxes.empty());
  std::vector<uint8_t> stream;
  for (const auto& [key, s] : states) {
    const auto f = trafficReport(s);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  size_t written = 0;
  ASSERT_TRUE(rig.updateUntil([&] {
    // The pty may take only part of the stream at a time, so the rest is written between updates,
    // each of which reads and makes room. Frames can therefore arrive split over several reads.
    if (written < stream.size()) written += pty.writeSome(stream.data() + written, stream.size() - written);
    return rig.targetCount() == states.size();
  }));
  expectTargetsMatch(rig.gdl(), states);

  // A node that cannot be opened still yields a sensor; the error appears once as a box, and
  // Update then reports no data.
  Rig missing({{"useSerial", "1"}, {"deviceNode", "/nonexistent/tty"}, {"baudRate", "230400"}});
  ASSERT_EQ(missing.boxes.size(), 1u);
  EXPECT_EQ(missing.boxes[0], L"Error while opening the device node.");
  EXPECT_FALSE(missing.sensor->Update());
}
