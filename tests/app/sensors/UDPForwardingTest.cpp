// SDat records between the UDP forwarder and the UDP sensor: the record bytes, the batching of
// datagrams, the receiver's checks against hostile lengths and sequence numbers, and two
// instances exchanging records over loopback. Time is the test clock.
#include "SensorManagerTestSupport.h"
#include "SensorReading.h"
#include "SensorTestSupport.h"
#include "SocketLayer.h"
#include "Timing.h"
#include "WaitUntil.h"
#include "forwarding/SDat.h"
#include "forwarding/UDPForwarder.h"
#include "forwarding/UDPForwarderFactory.h"
#include "forwarding/UDPSensor.h"
#include "forwarding/UDPSensorFactory.h"
#include "records/Acceleration_Data.h"
#include "records/Altitude_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"
#include "records/traffic/Traffic_Data.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <cstring>

namespace {

// A record whose payload is `size` bytes of its type number.
class FakeRecord : public ISensorData {
 public:
  FakeRecord(Type type, int size) : type(type), bytes(size_t(size), uint8_t(type)) {}
  Type getType() const override { return type; }
  const uint8_t* serialize(int* length) override {
    *length = int(bytes.size());
    return bytes.data();
  }
  bool deserialize(const void*, int) override { return false; }
  std::string printText() const override { return ""; }
  Type type;
  std::vector<uint8_t> bytes;
};

struct Closer {
  ASocket* s;
  ~Closer() {
    if (s != nullptr) CloseSocket(s);
  }
};

// A bound loopback receiver and the datagram sizes it got.
struct Receiver {
  Receiver() : socket(CreateIpv4UDPSocket(false)) {
    BindSocket(socket, 0);
    port = GetSocketPort(socket);
  }
  ~Receiver() { CloseSocket(socket); }
  // Waits until `expected` datagrams came, then takes any more that are already there: the
  // sends on loopback are over before this is called, so a surplus shows.
  std::vector<std::string> drain(size_t expected) {
    std::vector<std::string> got;
    char buf[70000];
    const auto take = [&] {
      int n;
      while ((n = hlp_recv(socket, buf, sizeof(buf), false)) >= 0) got.emplace_back(buf, size_t(n));
      return got.size() >= expected;
    };
    waitUntil(take);
    return got;
  }
  ASocket* socket;
  int port;
};

std::map<ISensorData::Type, ISensor*> allTypesOf(FakeSensor& s) {
  std::map<ISensorData::Type, ISensor*> m;
  for (auto t : s.types) m[t] = &s;
  return m;
}

std::unique_ptr<UDPForwarder> forwarderTo(const Receiver& r, FakeSensor& s) {
  auto f = std::make_unique<UDPForwarder>(nullptr, NetworkControl{}, false, false, "127.0.0.1",
                                          r.port, allTypesOf(s));
  f->forward(&s);  // the first call only makes the socket
  return f;
}

std::string datagram(int type, int length, int seq, const std::vector<uint8_t>& payload,
                     bool goodChecksum = true) {
  std::string d(size_t(sdat::HEADER_SIZE) + payload.size(), '\0');
  writeSDatRecord(&d[0], type, 0, uint8_t(seq), payload.data(), int(payload.size()));
  std::memcpy(&d[8], &length, 4);
  if (!goodChecksum) d[12] = char(d[12] + 1);
  return d;
}

std::vector<uint8_t> headingPayload(double heading) {
  Heading_Data h(heading, 1000);
  return payloadOf(h);
}

// A loopback sender of raw datagrams to one port.
struct DatagramSender {
  explicit DatagramSender(int port) : socket(CreateIpv4UDPSocket(false)) {
    SetUDPSocketTarget(socket, "127.0.0.1", port);
  }
  ~DatagramSender() { CloseSocket(socket); }
  void send(const std::string& d) const { hlp_send(socket, d.data(), int(d.size())); }
  int port() const { return GetSocketPort(socket); }
  ASocket* socket;
};

// A UDP sensor for the types on a free loopback port, its socket made.
std::unique_ptr<UDPSensor> boundSensor(std::vector<ISensorData::Type> types) {
  int port;
  {
    Receiver probe;
    port = probe.port;
  }
  auto sensor = std::make_unique<UDPSensor>(nullptr, NetworkControl{}, false, port, 65536,
                                            std::move(types), 500);
  sensor->Update();
  return sensor;
}

int boundPort(const UDPSensor& sensor) { return GetSocketPort(sensor.getSocket()); }

// Updates the sensor until the condition holds; a hang guard of 2000 frames (datagrams on
// loopback arrive at once, but not necessarily before the next read).
bool updateUntil(UDPSensor& sensor, const std::function<bool()>& done) {
  for (int frame = 0; frame < 2000; ++frame) {
    sensor.Update();
    if (done()) return true;
  }
  return false;
}

double headingOf(UDPSensor& sensor) {
  return static_cast<Heading_Data*>(sensor.getData(ISensorData::HEADING_DATA))->heading;
}

}  // namespace

TEST(SDatRecord, HeadingRecordBytesAndSequenceNumber) {
  EXPECT_EQ(hexOf(headingPayload(90.0)), "0000000000805640e8030000");
  const std::string d = datagram(2, 12, 0, headingPayload(90.0));
  EXPECT_EQ(hexOf(reinterpret_cast<const uint8_t*>(d.data()), int(d.size())),
            "53446174020000000c0000007b00000000000000805640e8030000");
  EXPECT_EQ(UDPForwarder::sequenceNumber(1000000, 37), 147);
  EXPECT_EQ(calcCheckSum("abc", 0, 0), 0);
  EXPECT_EQ(calcCheckSum("\x01\x02\x03", 3, 7), 6);
  EXPECT_EQ(calcCheckSum("\x01\x02\x03", 3, 1), 4);
}

TEST(UDPForwarder, BatchesRecordsIntoDatagramsAndGrowsTheBuffer) {
  struct Case {
    int records;
    int payload;
    std::vector<size_t> datagrams;
    int bufferAfter;
  };
  const Case cases[] = {
      {8, 128, {1001, 143}, 1024},
      {1, 2000, {2015}, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    setTestClock(1000.0);
    Receiver r;
    std::vector<ISensorData::Type> types;
    for (int t = 0; t < c.records; ++t) types.push_back(ISensorData::Type(t));
    FakeSensor s("s", types, nullptr);
    for (auto t : types) s.set(std::make_unique<FakeRecord>(t, c.payload));
    s.hasNewData = true;
    auto f = forwarderTo(r, s);
    f->forward(&s);
    std::vector<size_t> sizes;
    for (const auto& d : r.drain(c.datagrams.size())) sizes.push_back(d.size());
    EXPECT_EQ(sizes, c.datagrams);
    EXPECT_EQ(f->getSendBufferSize(), c.bufferAfter);
  }
  clearTestClock();
}

TEST(UDPForwarder, SendsOncePerPeriodAndNotWhilePaused) {
  struct Case {
    double gapSecs;
    bool paused;
    size_t expected;
  };
  const Case cases[] = {{0.037, false, 1}, {0.038, false, 2}, {0.5, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gapSecs);
    setTestClock(50.0);
    Receiver r;
    FakeSensor s("s", {ISensorData::HEADING_DATA}, nullptr);
    s.set(std::make_unique<Heading_Data>(90.0, 1000));
    s.hasNewData = true;
    auto f = forwarderTo(r, s);
    f->setPause(c.paused);
    f->forward(&s);
    advanceTestClock(c.gapSecs);
    f->forward(&s);
    EXPECT_EQ(r.drain(c.expected).size(), c.expected);
  }
  clearTestClock();
}

TEST(SDatReceiver, HostileLengthsNeitherHangNorReadOutside) {
  const std::vector<uint8_t> heading = headingPayload(45.0);
  struct Case {
    int length;
    std::vector<uint8_t> payload;
  };
  const Case cases[] = {
      {-15, heading}, {-1, heading}, {INT_MAX, heading}, {13, heading},  // past the datagram
      {8, std::vector<uint8_t>(heading.begin(), heading.begin() + 8)},   // shorter than the type
      {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    SDatReceiver rx(500);
    rx.startFrame();
    std::string d = datagram(2, c.length, 0, c.payload);
    // Exactly the datagram's bytes on the heap, so a read past them is caught under ASan.
    std::unique_ptr<char[]> exact(new char[d.size()]);
    std::memcpy(exact.get(), d.data(), d.size());
    EXPECT_TRUE(rx.scanDatagram(exact.get(), int(d.size())));
    EXPECT_FALSE(rx.lastTimeUpdated(ISensorData::HEADING_DATA));
  }
}

TEST(SDatReceiver, FindsRecordsAndChecksChecksumBeforeSequence) {
  setTestClock(10.0);
  SDatReceiver rx(500);
  rx.startFrame();
  EXPECT_FALSE(rx.scanDatagram("SDat", 4));
  GroundSpeed_Data gs;
  const std::string two = "xyz" + datagram(2, 12, 5, headingPayload(45.0)) +
                          datagram(6, int(payloadOf(gs).size()), 5, payloadOf(gs));
  EXPECT_TRUE(rx.scanDatagram(two.data(), int(two.size())));
  EXPECT_TRUE(rx.lastTimeUpdated(ISensorData::HEADING_DATA));
  EXPECT_TRUE(rx.lastTimeUpdated(ISensorData::GROUNDSPEED_DATA));
  EXPECT_DOUBLE_EQ(static_cast<Heading_Data*>(rx.getData(ISensorData::HEADING_DATA))->heading, 45.0);
  EXPECT_EQ(rx.getWarning(ISensorData::ALTITUDE_DATA), ISensor::WRONG);  // never received
  EXPECT_EQ(rx.getData(ISensorData::Type(21)), nullptr);

  // A damaged record does not move the sequence reference; type 21 is dropped.
  rx.startFrame();
  const std::string bad = datagram(2, 12, 200, headingPayload(1.0), false) +
                          datagram(21, 12, 6, headingPayload(1.0));
  EXPECT_TRUE(rx.scanDatagram(bad.data(), int(bad.size())));
  EXPECT_EQ(rx.getLastSequenceNumber(), 6);
  EXPECT_FALSE(rx.lastTimeUpdated(ISensorData::HEADING_DATA));
  clearTestClock();
}

TEST(SDatReceiver, SequenceNumbersComparedModulo256) {
  struct Case {
    int last;
    int seq;
    bool passes;
  };
  // Ahead (also across the wrap) passes, a little behind passes, further behind is late.
  const Case cases[] = {{250, 3, true}, {240, 11, true}, {100, 98, true},
                        {100, 95, false}, {200, 50, true}, {10, 250, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.last) + " -> " + std::to_string(c.seq));
    setTestClock(10.0);
    std::vector<std::string> lines;
    SDatReceiver rx(500, [&](const std::string& l) { lines.push_back(l); });
    const std::string first = datagram(2, 12, c.last, headingPayload(1.0));
    rx.scanDatagram(first.data(), int(first.size()));
    rx.startFrame();
    const std::string next = datagram(2, 12, c.seq, headingPayload(2.0));
    rx.scanDatagram(next.data(), int(next.size()));
    EXPECT_EQ(rx.lastTimeUpdated(ISensorData::HEADING_DATA), c.passes);
    EXPECT_EQ(lines.empty(), c.passes);
  }
  // 27 late records in a row: the 28th passes whatever its number; a time-out forgets the
  // reference.
  SDatReceiver rx(500);
  const std::string ref = datagram(2, 12, 100, headingPayload(1.0));
  rx.scanDatagram(ref.data(), int(ref.size()));
  const std::string late = datagram(2, 12, 50, headingPayload(1.0));
  for (int i = 0; i < 27; ++i) rx.scanDatagram(late.data(), int(late.size()));
  EXPECT_EQ(rx.getRejectCount(), 27);
  rx.scanDatagram(late.data(), int(late.size()));
  EXPECT_EQ(rx.getRejectCount(), 0);
  EXPECT_EQ(rx.getLastSequenceNumber(), 50);
  advanceTestClock(0.6);
  const std::string older = datagram(2, 12, 10, headingPayload(1.0));
  rx.startFrame();
  rx.scanDatagram(older.data(), int(older.size()));
  EXPECT_TRUE(rx.lastTimeUpdated(ISensorData::HEADING_DATA));
  clearTestClock();
}

// A sender that sends a kind only in the frames in which its source renewed it, as a GDL90 source
// forwarded: the altitude eight times a second, the position once a second. The position is a
// reading in every frame while it comes; once it stops, with the altitude going on, it is no
// reading 5 s after its last record and not before.
TEST(SDatReceiver, AKindRenewedOnceASecondStaysAReadingAndGoesFiveSecondsAfterItsLast) {
  setTestClock(200.0);
  SDatReceiver receiver(500);
  const auto position = payloadOf(*makeExample(ISensorData::POSITION_DATA));
  const auto altitude = payloadOf(*makeExample(ISensorData::ALTITUDE_DATA));
  const auto record = [](int type, const std::vector<uint8_t>& payload) {
    const uint8_t seq = UDPForwarder::sequenceNumber(getMilliSecs(), 37);
    return datagram(type, int(payload.size()), seq, payload);
  };
  const auto reads = [&](ISensorData::Type t) {
    return isReading(receiver.getData(t)) && receiver.getWarning(t) == ISensor::GOOD;
  };
  // One frame of 125 ms as the UDP sensor runs it: the frame starts, the datagram is read.
  const auto frame = [&](bool withPosition) {
    advanceTestClock(0.125);
    receiver.startFrame();
    std::string d = record(ISensorData::ALTITUDE_DATA, altitude);
    if (withPosition) d += record(ISensorData::POSITION_DATA, position);
    receiver.scanDatagram(d.data(), int(d.size()));
  };
  int missing = 0;
  for (int f = 0; f <= 320; ++f) {  // 40 s, the last frame with a position
    frame(f % 8 == 0);
    missing += !reads(ISensorData::POSITION_DATA);
  }
  EXPECT_EQ(missing, 0) << "of 321 frames";
  int held = 0;
  for (int f = 0; f < 48; ++f) {
    frame(false);
    held += reads(ISensorData::POSITION_DATA);
  }
  EXPECT_EQ(held, 39) << "frames of 125 ms after the last position (4.875 s)";
  EXPECT_TRUE(reads(ISensorData::ALTITUDE_DATA));
  clearTestClock();
}

// A position whose latitude is no number (NaN, a simulator's 1e30) or an altitude past its
// bound: the record was refused, and the one before stood as a reading, white symbol and green
// lamp, until the kind's stale time. The kind ends in the same update, the other kinds of the
// datagram stay, and the next good record brings it back.
TEST(SDatReceiver, ARecordRefusedForValuesOutOfRangeEndsItsKindAtOnce) {
  const double nan = std::nan("");
  const struct {
    const char* what;
    std::shared_ptr<ISensorData> refused;
  } cases[] = {
      {"latitude NaN", std::make_shared<Position_Data>(8.5, nan, 1000)},
      {"latitude 1e30", std::make_shared<Position_Data>(8.5, 1e30, 1000)},
      {"latitude 90.5", std::make_shared<Position_Data>(8.5, 90.5, 1000)},
      {"altitude 25,000.5 m", std::make_shared<Altitude_Data>(25000.5, 1000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setTestClock(300.0);
    SDatReceiver rx(500);
    const ISensorData::Type kind = c.refused->getType();
    const ISensorData::Type other = kind == ISensorData::POSITION_DATA
                                        ? ISensorData::ALTITUDE_DATA
                                        : ISensorData::POSITION_DATA;
    const auto good = payloadOf(*makeExample(kind)), otherGood = payloadOf(*makeExample(other));
    const auto refused = payloadOf(*c.refused);
    int seq = 0;
    const auto frame = [&](const std::vector<uint8_t>& payload) {
      advanceTestClock(0.125);
      rx.startFrame();
      const std::string d = datagram(other, int(otherGood.size()), seq, otherGood) +
                            datagram(kind, int(payload.size()), seq, payload);
      ++seq;
      rx.scanDatagram(d.data(), int(d.size()));
    };
    const auto reads = [&](ISensorData::Type t) {
      return isReading(rx.getData(t)) && rx.getWarning(t) == ISensor::GOOD;
    };
    frame(good);
    ASSERT_TRUE(reads(kind));
    frame(refused);
    EXPECT_FALSE(isReading(rx.getData(kind)));
    EXPECT_EQ(rx.getWarning(kind), ISensor::WRONG);
    EXPECT_TRUE(reads(other));
    frame(good);
    EXPECT_TRUE(reads(kind)) << "back with the next good record";
    clearTestClock();
  }
}

TEST(UDPForwarding, TwoInstancesExchangeRecordsAndWarnings) {
  setTestClock(100.0);
  // A free port for the receiving instance.
  int port;
  {
    Receiver probe;
    port = probe.port;
  }
  UDPSensor sensor(nullptr, NetworkControl{}, false, port, 65536,
                   {ISensorData::HEADING_DATA, ISensorData::ALTITUDE_DATA}, 500);
  EXPECT_FALSE(sensor.Update());  // makes and binds the socket
  ASSERT_TRUE(sensor.isSocketReady());

  FakeSensor source("s", {ISensorData::HEADING_DATA, ISensorData::ALTITUDE_DATA}, nullptr);
  source.set(std::make_unique<Heading_Data>(123.5, 77));
  source.set(std::make_unique<Altitude_Data>());
  source.warnings[ISensorData::HEADING_DATA] = ISensor::MAYBE_WRONG;
  source.hasNewData = true;
  UDPForwarder forwarder(nullptr, NetworkControl{}, false, false, "127.0.0.1", port,
                         allTypesOf(source));
  forwarder.forward(&source);
  advanceTestClock(0.1);
  forwarder.forward(&source);

  bool got = false;
  for (int i = 0; i < 200 && !got; ++i) got = sensor.Update();
  ASSERT_TRUE(got);
  EXPECT_TRUE(sensor.lastTimeUpdated(ISensorData::HEADING_DATA));
  EXPECT_DOUBLE_EQ(static_cast<Heading_Data*>(sensor.getData(ISensorData::HEADING_DATA))->heading,
                   123.5);
  EXPECT_EQ(sensor.getWarning(ISensorData::HEADING_DATA), ISensor::MAYBE_WRONG);
  EXPECT_EQ(sensor.getWarning(ISensorData::ALTITUDE_DATA), ISensor::GOOD);
  EXPECT_EQ(sensor.getSensorDetails().rfind("Last Update: 0 ms, from 127.0.0.1:", 0), 0u);
  advanceTestClock(0.6);
  EXPECT_EQ(sensor.getWarning(ISensorData::HEADING_DATA), ISensor::WRONG);
  EXPECT_EQ(sensor.getSensorDetails().rfind("Timeout: 600 ms", 0), 0u);
  clearTestClock();
}

TEST(UDPForwarding, TheGMeterReadsForwardedLoadAsTheSenderMeasuredIt) {
  // The sending instance's record holds what its accelerometer measures, -9.81 m/s² along Y in
  // level flight; the g-meter of the receiving one shows -Y / 9.81 of the record it gets, and
  // the other axes stay where they were.
  const struct {
    const char* flight;
    double g;
  } cases[] = {{"level", 1.0}, {"2 g pull", 2.0}, {"push to 0 g", 0.0}};
  setTestClock(100.0);
  auto sensor = boundSensor({ISensorData::ACCELERATION_DATA});
  FakeSensor source("s", {ISensorData::ACCELERATION_DATA}, nullptr);
  source.hasNewData = true;
  UDPForwarder forwarder(nullptr, NetworkControl{}, false, false, "127.0.0.1", boundPort(*sensor),
                         allTypesOf(source));
  forwarder.forward(&source);  // makes the socket
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flight);
    source.set(std::make_unique<Acceleration_Data>(0.5, -9.81 * c.g, 0.25));
    advanceTestClock(0.1);
    forwarder.forward(&source);
    const auto got = [&] {
      return static_cast<Acceleration_Data*>(sensor->getData(ISensorData::ACCELERATION_DATA));
    };
    ASSERT_NE(got(), nullptr);
    ASSERT_TRUE(updateUntil(*sensor, [&] { return std::fabs(-got()->y / 9.81 - c.g) < 1e-12; }))
        << "the g-meter would read " << -got()->y / 9.81;
    EXPECT_DOUBLE_EQ(got()->x, 0.5);
    EXPECT_DOUBLE_EQ(got()->z, 0.25);
  }
  clearTestClock();
}

TEST(UDPForwarding, SettingsAndDestinations) {
  EXPECT_EQ(std::wstring(UDPSensorFactory::FIELD_CODE),
            L"ipv6,Use IPv6,0,BOOLEAN;bindPort,Bind to port:,1991,INT;bufferSize,Buffer Size:,"
            L"1048576,INT;timeOut,Timeout (milliseconds):,500,INT;");
  // The forwarder's keys round trip; a section without "Broadcast" restores no broadcast.
  UDPForwarderFactory f(nullptr, nullptr, NetworkControl{});
  IniFile ini = iniOf("[F0]\nIpv6=1\nTargetAddress=10.0.0.7\nTargetPort=2001x\n");
  EXPECT_TRUE(f.loadSetupFromIni(&ini, "F0"));
  EXPECT_TRUE(f.getUseIpv6());
  EXPECT_FALSE(f.getUseBroadcast());
  EXPECT_EQ(f.getTargetPort(), 2001);
  IniFile saved;
  EXPECT_TRUE(f.saveSetupToIni(&saved, "F3"));
  EXPECT_EQ(saved.get("F3", "Broadcast"), "0");
  EXPECT_EQ(saved.get("F3", "TargetAddress"), "10.0.0.7");
  EXPECT_FALSE(f.setup());  // no dialog given

  struct Case {
    bool ipv6;
    bool broadcast;
    const char* expected;
  };
  const Case cases[] = {{true, true, "FF02::1"},
                        {false, true, "255.255.255.255"},
                        {false, false, "127.0.0.1"},
                        {true, false, "127.0.0.1"}};
  for (const Case& c : cases) {
    UDPForwarder fw(nullptr, NetworkControl{}, c.ipv6, c.broadcast, "127.0.0.1", 1991, {});
    fw.setupSocket();
    EXPECT_EQ(fw.getFinalTargetAddress(), c.expected);
  }
}

// The real sender at 10 Hz while three others flood the port at full rate with absurd records
// (NaN heading, a huge altitude), traffic close ahead and damaged bytes: every frame shows the
// real sender's heading as good, no flood record is ever taken, and no injected traffic reaches
// the traffic list. Once the real sender falls silent for the time-out, only a sender with
// sound records (here the traffic flooder) may take the link, never the absurd one.
TEST(UDPForwarding, TheRealSenderKeepsTheLinkUnderAFlood) {
  setTestClock(100.0);
  auto sensor = boundSensor({ISensorData::HEADING_DATA, ISensorData::ALTITUDE_DATA,
                             ISensorData::TRAFFIC_DATA});
  ASSERT_TRUE(sensor->isSocketReady());
  const int port = boundPort(*sensor);

  Heading_Data nanHeading(std::nan(""), 1);
  Altitude_Data hugeAltitude(1e300, 1);
  const std::string absurd = datagram(2, 12, 0, payloadOf(nanHeading)) +
                             datagram(5, 12, 0, payloadOf(hugeAltitude));
  auto close = makeExample(ISensorData::TRAFFIC_DATA);
  const std::vector<uint8_t> closePayload = payloadOf(*close);
  const std::string traffic = datagram(15, int(closePayload.size()), 0, closePayload);
  const std::string damaged = "SDat" + std::string(40, '\x7f');
  DatagramSender absurdFlooder(port), trafficFlooder(port), damagedFlooder(port);
  auto flood = [&] {
    for (int i = 0; i < 1000; ++i) {
      absurdFlooder.send(absurd);
      trafficFlooder.send(traffic);
      damagedFlooder.send(damaged);
    }
  };

  FakeSensor source("s", {ISensorData::HEADING_DATA, ISensorData::ALTITUDE_DATA}, nullptr);
  source.set(std::make_unique<Altitude_Data>(500.0, 1));
  source.hasNewData = true;
  UDPForwarder forwarder(nullptr, NetworkControl{}, false, false, "127.0.0.1", port,
                         allTypesOf(source));
  forwarder.forward(&source);  // makes the socket
  for (int frame = 1; frame <= 30; ++frame) {
    SCOPED_TRACE(frame);
    if (frame > 1) flood();
    source.set(std::make_unique<Heading_Data>(double(frame), uint32_t(frame)));
    advanceTestClock(0.1);
    forwarder.forward(&source);
    ASSERT_TRUE(updateUntil(*sensor, [&] { return headingOf(*sensor) == frame; }));
    EXPECT_EQ(sensor->getWarning(ISensorData::HEADING_DATA), ISensor::GOOD);
    EXPECT_EQ(sensor->getWarning(ISensorData::ALTITUDE_DATA), ISensor::GOOD);
  }
  const int realPort = sensor->getSenders().getSenderPort();
  for (const auto* f : {&absurdFlooder, &trafficFlooder, &damagedFlooder})
    EXPECT_NE(realPort, f->port());
  EXPECT_NE(sensor->getSensorDetails().find("from 127.0.0.1:" + std::to_string(realPort)),
            std::string::npos);
  EXPECT_DOUBLE_EQ(static_cast<Altitude_Data*>(sensor->getData(ISensorData::ALTITUDE_DATA))->altitude,
                   500.0);
  EXPECT_TRUE(static_cast<Traffic_Data*>(sensor->getData(ISensorData::TRAFFIC_DATA))->targets.empty());
  EXPECT_EQ(sensor->getWarning(ISensorData::TRAFFIC_DATA), ISensor::WRONG);

  advanceTestClock(0.6);
  EXPECT_EQ(sensor->getWarning(ISensorData::HEADING_DATA), ISensor::WRONG);
  sensor->Update();  // the silent sender's kernel filter goes: the others are heard again
  flood();
  ASSERT_TRUE(updateUntil(*sensor, [&] {
    return sensor->getSenders().getSenderPort() == trafficFlooder.port();
  }));
  // The silent sender's heading is no reading now; the absurd one's never became one.
  EXPECT_FALSE(isReading(sensor->getData(ISensorData::HEADING_DATA)));
  EXPECT_FALSE(std::isnan(headingOf(*sensor)));
  EXPECT_GT(sensor->getSenders().getRefusedCount(), 0u);
  clearTestClock();
}

// The followed sender's datagrams hold many traffic records, each with a damaged piece at its
// end: the lines about them are the rate limiter's few, not one per record.
TEST(UDPForwarding, AFloodOfDamagedTrafficPrintsAtMostTheLimitersLines) {
  setTestClock(100.0);
  auto sensor = boundSensor({ISensorData::HEADING_DATA, ISensorData::TRAFFIC_DATA});
  DatagramSender sender(boundPort(*sensor));
  auto targets = makeExample(ISensorData::TRAFFIC_DATA);
  std::vector<uint8_t> piece = payloadOf(*targets);
  piece.resize(piece.size() - 20);  // the second target cut short
  std::string damaged;
  for (int i = 0; i < 60; ++i) damaged += datagram(15, int(piece.size()), 1, piece);
  // Each datagram ends with a heading of its number, so the test knows when it was read.
  testing::internal::CaptureStdout();
  bool done = true;
  for (int i = 1; i <= 100 && done; ++i) {
    sender.send(damaged + datagram(2, 12, 1, headingPayload(i)));
    done = updateUntil(*sensor, [&] { return headingOf(*sensor) == i; });
  }
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(done);
  EXPECT_EQ(static_cast<Traffic_Data*>(sensor->getData(ISensorData::TRAFFIC_DATA))->targets.size(), 1u);
  const auto lines = std::count(out.begin(), out.end(), '\n');
  EXPECT_GE(lines, 1);
  EXPECT_LE(lines, 5) << out;
  clearTestClock();
}

// A forwarder the user just set up asks for the network set-up before its socket (state 0);
// one restored from the settings opens its socket at once (state 3). The set-up's answer leads
// through the waits for the hotspot (1) or the Wi-Fi (2), which end when the network says so.
TEST(UDPForwarding, OnlyAForwarderJustSetUpShowsTheNetworkSetUpFirst) {
  int setupAnswer = 2;
  bool wifiUp = false;
  NetworkControl network;
  network.setup = [&] { return setupAnswer; };
  network.isWifiConnected = [&] { return wifiUp; };
  network.isHotspotEnabled = [] { return true; };
  UDPForwarderFactory f(nullptr, [](IniFile&, const std::string&, const std::wstring&, const char*,
                                    bool) { return true; },
                        network);
  ASSERT_TRUE(f.setup());
  auto added = f.Create();
  EXPECT_EQ(static_cast<UDPForwarder*>(added.get())->getLinkState(), 0);
  EXPECT_EQ(static_cast<UDPForwarder*>(f.Create().get())->getLinkState(), 3) << "only once per set-up";
  IniFile ini = iniOf("[F0]\nBroadcast=1\n");
  ASSERT_TRUE(f.setup());
  ASSERT_TRUE(f.loadSetupFromIni(&ini, "F0"));
  EXPECT_EQ(static_cast<UDPForwarder*>(f.Create().get())->getLinkState(), 3);

  struct Case {
    int answer;
    std::vector<int> states;  // after each step, the network coming up before the third
  } cases[] = {{0, {3, 4}}, {1, {1, 3, 4}}, {2, {2, 2, 3, 4}}};
  for (const Case& c : cases) {
    setupAnswer = c.answer;
    wifiUp = false;
    ASSERT_TRUE(f.setup());
    auto fw = f.Create();
    auto* udp = static_cast<UDPForwarder*>(fw.get());
    std::vector<int> states;
    for (size_t step = 0; step < c.states.size(); ++step) {
      if (step == 2) wifiUp = true;
      fw->forward(nullptr);
      states.push_back(udp->getLinkState());
    }
    EXPECT_EQ(states, c.states) << "answer " << c.answer;
  }
}

// Raw samples, traffic reports and uplink frames are messages, each taken as new by a receiver:
// renewed once at a source, each reaches the receiving instance once over 2 s without news,
// while the heading, a state, is repeated.
TEST(UDPForwarding, AMessageReachesTheReceiverOnceAndAStateIsRepeated) {
  // Records the kinds the forwarder writes, as it asks each one's warning level.
  struct Source : FakeSensor {
    using FakeSensor::FakeSensor;
    WarningLevel getWarning(ISensorData::Type t) override {
      written = true;
      return FakeSensor::getWarning(t);
    }
    bool written = false;
  };
  setTestClock(3600.007);
  const std::vector<ISensorData::Type> kinds = {ISensorData::HEADING_DATA, ISensorData::RAW_DATA,
                                                ISensorData::TRAFFIC_DATA,
                                                ISensorData::UAT_UPLINK_DATA};
  auto sensor = boundSensor(kinds);
  Source source("src", kinds, nullptr);
  for (auto t : kinds) {
    source.records[t] = makeExample(t);
    ASSERT_TRUE(isReading(source.getData(t))) << int(t);
  }
  UDPForwarder forwarder(nullptr, NetworkControl{}, false, false, "127.0.0.1", boundPort(*sensor),
                         allTypesOf(source));
  forwarder.forward(&source);  // makes the socket
  std::map<ISensorData::Type, int> received;
  source.hasNewData = true;
  for (int frame = 0; frame < 125; ++frame) {  // 2 s at 60 frames a second
    advanceTestClock(0.016);
    source.written = false;
    if (source.hasNewData) {
      forwarder.forward(&source);
    } else {
      forwarder.forwardUnchanged(&source);
    }
    source.hasNewData = false;
    // A datagram that went out has been read when the receive time is this frame's.
    const bool read = updateUntil(*sensor, [&] {
      for (auto t : kinds) received[t] += sensor->lastTimeUpdated(t);
      return !source.written || sensor->getReceiver().getMillisSinceReceive() == 0;
    });
    ASSERT_TRUE(read) << "frame " << frame;
  }
  EXPECT_EQ(received[ISensorData::RAW_DATA], 1);
  EXPECT_EQ(received[ISensorData::TRAFFIC_DATA], 1);
  EXPECT_EQ(received[ISensorData::UAT_UPLINK_DATA], 1);
  EXPECT_GE(received[ISensorData::HEADING_DATA], 8);
  EXPECT_TRUE(isReading(sensor->getData(ISensorData::HEADING_DATA)));
  clearTestClock();
}

// The sending instance falls silent: once the time-out (500 ms) has passed, each kind of value
// it forwarded is no reading (the localizer's bar goes too) and its traffic leaves the map; its
// next datagram brings them back. A kind stays a reading while it is renewed.
TEST(UDPForwarding, ASilentSenderLeavesNoValue) {
  setTestClock(100.0);
  std::vector<ISensorData::Type> kinds;
  std::string records;
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
    auto example = makeExample(t);
    if (!example->isInRange()) continue;  // refused anyway
    const std::vector<uint8_t> payload = payloadOf(*example);
    records += datagram(t, int(payload.size()), 0, payload);
    if (isPlaceholder(*example) || t == ISensorData::RAW_DATA || t == ISensorData::TRAFFIC_DATA ||
        t == ISensorData::UAT_UPLINK_DATA)
      continue;  // no reading to lose, or one without a value of its own on screen
    kinds.push_back(ISensorData::Type(t));
  }
  std::vector<ISensorData::Type> all;
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) all.push_back(ISensorData::Type(t));
  auto sensor = boundSensor(all);
  DatagramSender sender(boundPort(*sensor));
  const auto readings = [&] { return readingCount(sensor.get(), kinds); };
  const auto& targets = static_cast<Traffic_Data*>(sensor->getData(ISensorData::TRAFFIC_DATA))->targets;

  sender.send(records);
  ASSERT_TRUE(updateUntil(*sensor, [&] { return readings() == kinds.size(); }));
  EXPECT_EQ(targets.size(), 2u);
  advanceTestClock(0.3);
  sender.send(records);
  ASSERT_TRUE(updateUntil(*sensor, [&] { return sensor->lastTimeUpdated(ISensorData::HEADING_DATA); }));
  expectReadingsLastFor(sensor.get(), kinds, 0.5);
  for (auto t : kinds) EXPECT_EQ(sensor->getWarning(t), ISensor::WRONG) << int(t);
  EXPECT_TRUE(targets.empty());

  sender.send(records);
  ASSERT_TRUE(updateUntil(*sensor, [&] { return readings() == kinds.size(); }));
  EXPECT_EQ(targets.size(), 2u);
  clearTestClock();
}

// A source at 60 frames a second whose heading is renewed once a second and whose altitude was
// renewed once and stays valid: for 2 s the receiving instance shows both as readings, a renewed
// heading within two forward periods, and each kind goes out at least every 250 ms. Then the
// source loses its altitude without a renewal: it is not sent any more, and the receiver shows
// it as no reading 5 s after its last record, while the heading stays.
TEST(UDPForwarding, AHealthySourceNeverExpiresAtTheReceiverAndALostKindDoes) {
  // Renews only the kinds in `renewed`; records the kinds the forwarder writes, as it asks each
  // one's warning level while it writes it.
  struct SlowSource : FakeSensor {
    SlowSource()
        : FakeSensor("slow", {ISensorData::HEADING_DATA, ISensorData::ALTITUDE_DATA}, nullptr) {}
    bool lastTimeUpdated(ISensorData::Type t) override { return renewed.count(t) > 0; }
    WarningLevel getWarning(ISensorData::Type t) override {
      written.push_back(t);
      return FakeSensor::getWarning(t);
    }
    std::set<ISensorData::Type> renewed;
    std::vector<ISensorData::Type> written;
  };
  setTestClock(3600.007);
  const std::vector<ISensorData::Type> kinds = {ISensorData::HEADING_DATA,
                                                ISensorData::ALTITUDE_DATA};
  auto sensor = boundSensor(kinds);
  SlowSource source;
  UDPForwarder forwarder(nullptr, NetworkControl{}, false, false, "127.0.0.1", boundPort(*sensor),
                         allTypesOf(source));
  forwarder.forward(&source);  // makes the socket
  std::map<ISensorData::Type, uint64_t> lastWritten;
  std::map<ISensorData::Type, uint64_t> longestGap;
  // One frame as the sensor manager runs it; a datagram that went out has been read after it.
  const auto frame = [&](int n) {
    advanceTestClock(0.016);
    source.written.clear();
    if (source.renewed.empty()) {
      forwarder.forwardUnchanged(&source);
    } else {
      forwarder.forward(&source);
    }
    source.renewed.clear();
    const uint64_t now = getMilliSecs();
    for (auto t : source.written) {
      if (lastWritten.count(t)) longestGap[t] = std::max(longestGap[t], now - lastWritten[t]);
      lastWritten[t] = now;
    }
    if (source.written.empty()) {
      sensor->Update();
      return;
    }
    // The clock moved since the last frame: a receive at this time is this frame's datagram.
    EXPECT_TRUE(updateUntil(*sensor, [&] {
      return sensor->getReceiver().getMillisSinceReceive() == 0;
    })) << "frame " << n;
  };

  source.set(std::make_unique<Altitude_Data>(812.0, 5));
  double heading = 271.5;
  source.set(std::make_unique<Heading_Data>(heading, 1));
  source.renewed = {ISensorData::HEADING_DATA, ISensorData::ALTITUDE_DATA};
  uint64_t renewedAt = getMilliSecs();
  int frames = 0;
  for (; frames < 125; ++frames) {  // 2 s
    SCOPED_TRACE(frames);
    // About once a second, in the frame after the heading went out: no repeat is due at the
    // next send, only the renewal.
    if (getMilliSecs() - renewedAt >= 950 &&
        lastWritten[ISensorData::HEADING_DATA] == getMilliSecs()) {
      renewedAt = getMilliSecs() + 16;  // the time of the frame it comes in
      heading -= 93.25;
      source.set(std::make_unique<Heading_Data>(heading, uint32_t(frames)));
      source.renewed.insert(ISensorData::HEADING_DATA);
    }
    frame(frames);
    // A renewal goes out with the next send, not only when a repeat comes due.
    if (getMilliSecs() - renewedAt > 2 * UDPForwarder::DEFAULT_FORWARD_PERIOD) {
      EXPECT_DOUBLE_EQ(headingOf(*sensor), heading);
    }
    EXPECT_EQ(readingCount(sensor.get(), kinds), kinds.size());
  }
  EXPECT_DOUBLE_EQ(heading, 271.5 - 2 * 93.25);
  for (auto t : kinds) EXPECT_LE(longestGap[t], uint64_t(UDPForwarder::REPEAT_MS)) << int(t);

  source.set(std::make_unique<Altitude_Data>());  // lost, unannounced
  const uint64_t lastSent = lastWritten[ISensorData::ALTITUDE_DATA];
  bool altitudeSent = false;
  bool held = true;
  const auto framesUntil = [&](uint64_t ms) {
    while (getMilliSecs() < ms) {
      frame(frames++);
      altitudeSent = altitudeSent || std::count(source.written.begin(), source.written.end(),
                                                ISensorData::ALTITUDE_DATA) > 0;
      held = held && readingOf(sensor.get(), ISensorData::ALTITUDE_DATA) != nullptr;
    }
  };
  framesUntil(lastSent + 5000 - 20);
  EXPECT_TRUE(held) << "until shortly before 5 s after its last record";
  framesUntil(lastSent + 5000 + 20);
  EXPECT_FALSE(altitudeSent);
  EXPECT_EQ(readingOf(sensor.get(), ISensorData::ALTITUDE_DATA), nullptr);
  EXPECT_NE(readingOf(sensor.get(), ISensorData::HEADING_DATA), nullptr);
  clearTestClock();
}
