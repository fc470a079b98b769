#include "SensorFusionClient.h"

#include "AttachedSubnet.h"
#include "BoxTestSupport.h"
#include "FakeSensorBox.h"
#include "SensorBoxCommands.h"
#include "SensorReading.h"
#include "records/Attitude_Data.h"
#include "records/Position_Data.h"
#include "Timing.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

// The box is the fake one on loopback; the client's clock is the test clock.

namespace {

using Frame = FakeSensorBox::Frame;

class SensorFusionClientTest : public testing::Test {
 protected:
  void SetUp() override {
    setTestClock(100.0);
    udpPort = freeUdpPort();
    box = std::make_unique<FakeSensorBox>(udpPort, freeUdpPort());
  }
  void TearDown() override {
    client.reset();
    box.reset();
    clearTestClock();
  }

  void connect(int discoveryPort = -1, const char* address = "127.0.0.1") {
    SensorFusionClient::Environment env;
    env.sensors = banner.manager.get();
    client = std::make_unique<SensorFusionClient>(
        env, address, box->commandPort(FakeSensorBox::FLIGHT_STATE), udpPort, discoveryPort, 2.0);
  }
  bool commandArrives(uint8_t type, size_t count = 1) {
    return waitUntil(
        [&] { return box->commands(FakeSensorBox::FLIGHT_STATE, type).size() >= count; });
  }
  bool update() {
    std::string message;
    int ms;
    bool warning;
    return update(message, ms, warning);
  }
  bool update(std::string& message, int& ms, bool& warning) {
    return client->Update(message, ms, warning);
  }
  void send(const Frame& frame, bool foreign = false) {
    box->sendData(FakeSensorBox::FLIGHT_STATE, frame, foreign);
  }
  // The socket exists and the first silence has been reported: the state every box meets.
  void openSocket() {
    EXPECT_FALSE(update());
    EXPECT_FALSE(update());
  }

  BannerSensorManager banner;
  int udpPort = 0;
  std::unique_ptr<FakeSensorBox> box;
  std::unique_ptr<SensorFusionClient> client;
};

TEST_F(SensorFusionClientTest, DiscoveryRedirectsAndTheCommandLinkRunsItsCourse) {
  // A port of the test's own: another test announcing at the same time must not redirect it.
  EXPECT_EQ(SensorFusionClient::DEFAULT_DISCOVERY_PORT, 27815);
  const int discoveryPort = freeUdpPort();
  box->announce(discoveryPort);
  connect(discoveryPort, "192.168.3.1");
  box->stopAnnouncing();
  EXPECT_EQ(client->getIPAddress(), "127.0.0.1");
  const BannerMessage* hint = banner.find(L"Hint: Enter 127.0.0.1 in your browsers address");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->level, 1);
  EXPECT_EQ(hint->durationMs, 120000);

  ASSERT_TRUE(commandArrives(2));
  EXPECT_EQ(box->commands(FakeSensorBox::FLIGHT_STATE, 2)[0], makeStartListeningCommand());

  advanceTestClock(1.0);
  ASSERT_TRUE(commandArrives(4));
  EXPECT_EQ(box->commands(FakeSensorBox::FLIGHT_STATE, 4)[0], makeKeepAliveCommand());

  client->setFallbackSpeed(95.5);
  ASSERT_TRUE(commandArrives(1));
  EXPECT_EQ(box->commands(FakeSensorBox::FLIGHT_STATE, 1)[0], makeFallbackSpeedCommand(95.5));

  const double angles[3] = {1.5, -2.0, 3.25};
  client->OnCalibrationEvent(ISensorFusion::APPLY_INSTALLATION, angles, 3);
  ASSERT_TRUE(commandArrives(0));
  EXPECT_EQ(box->commands(FakeSensorBox::FLIGHT_STATE, 0)[0],
            makeCalibrationCommand(1, {1.5, -2.0, 3.25}));

  client.reset();
  ASSERT_TRUE(commandArrives(3));
  EXPECT_EQ(box->commands(FakeSensorBox::FLIGHT_STATE).back(), makeStopListeningCommand());
}

TEST_F(SensorFusionClientTest, WithoutADiscoveryAnswerTheGivenAddressStays) {
  // Nobody announces: the given address stays once the discovery time is over.
  SensorFusionClient::Environment env;
  env.sensors = banner.manager.get();
  client = std::make_unique<SensorFusionClient>(env, "127.0.0.1", box->commandPort(FakeSensorBox::FLIGHT_STATE), udpPort,
                                                freeUdpPort(), 0.05);
  EXPECT_EQ(client->getIPAddress(), "127.0.0.1");
  EXPECT_EQ(banner.find(L"Hint"), nullptr);
  EXPECT_TRUE(isOnAttachedSubnet("127.0.0.1"));
  EXPECT_FALSE(isOnAttachedSubnet("not an address"));
}

TEST_F(SensorFusionClientTest, StatusFramesSetAnglesAndOnlyWholeWarningPairs) {
  connect();
  openSocket();
  // 40 bytes: no pair; 41: half a pair; 42: one pair. Type 30 is no record type.
  struct Case {
    size_t extra;
    std::vector<std::pair<uint8_t, uint8_t>> pairs;
    size_t length;
    ISensor::WarningLevel attitude;
  };
  const Case cases[] = {
      {0, {}, 40, ISensor::WRONG},
      {1, {}, 41, ISensor::WRONG},
      {0, {{1, 0}}, 42, ISensor::GOOD},
      {0, {{30, 0}, {1, 1}}, 44, ISensor::MAYBE_WRONG},
  };
  double pitch = 1.0;
  for (const Case& c : cases) {
    const Frame frame = FakeSensorBox::statusFrame(true, 7, pitch, 2.0, 3.0, c.pairs, c.extra);
    ASSERT_EQ(frame.size(), c.length);
    send(frame);
    update();
    EXPECT_EQ(client->getInstallationCalibration().pitch, pitch) << c.length;
    EXPECT_EQ(client->getInstallationCalibration().roll, 3.0);
    EXPECT_EQ(client->getCalibrationVersion(), 7u);
    EXPECT_TRUE(client->manualGyroCalibrationDone());
    EXPECT_EQ(client->getWarning(ISensorData::ATTITUDE_DATA), c.attitude) << c.length;
    EXPECT_EQ(client->getWarning(ISensorData::HEADING_DATA), ISensor::WRONG);
    pitch += 1.0;
  }
  // Shorter than its fixed fields: ignored.
  Frame shortStatus = FakeSensorBox::statusFrame(false, 9, 50.0, 0, 0);
  shortStatus.erase(shortStatus.begin() + 30, shortStatus.begin() + 31);
  shortStatus[shortStatus.size() - 5] = calcSFChecksum(shortStatus);
  send(shortStatus);
  update();
  EXPECT_EQ(client->getCalibrationVersion(), 7u);
}

TEST_F(SensorFusionClientTest, RecordsDetailsAndMessagesFromTheBoxOnly) {
  connect();
  openSocket();
  Attitude_Data attitude;
  attitude.timeStamp = 1234;
  TurnRate_Data turn;

  // Type 21 counts as data but makes no record.
  send(FakeSensorBox::recordFrame(21, std::vector<uint8_t>(8, 0)));
  EXPECT_FALSE(update());
  EXPECT_TRUE(client->dataReceived());
  EXPECT_TRUE(client->getSupportedDataTypes().empty());

  // Too short for its type, and a foreign sender: dropped.
  send(FakeSensorBox::recordFrame(1, std::vector<uint8_t>(10, 0)));
  send(FakeSensorBox::recordFrame(attitude), true);
  EXPECT_FALSE(update());
  EXPECT_EQ(client->getData(ISensorData::ATTITUDE_DATA), nullptr);
  EXPECT_EQ(client->getForeignDatagramCount(), 1u);

  send(FakeSensorBox::recordFrame(turn));
  send(FakeSensorBox::recordFrame(attitude));
  EXPECT_TRUE(update());
  const auto* got = dynamic_cast<Attitude_Data*>(client->getData(ISensorData::ATTITUDE_DATA));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->timeStamp, 1234u);
  EXPECT_EQ(client->getSupportedDataTypes(),
            (std::vector<ISensorData::Type>{ISensorData::TURNRATE_DATA, ISensorData::ATTITUDE_DATA}));
  EXPECT_TRUE(client->isDataTypeSupported(ISensorData::TURNRATE_DATA));
  EXPECT_FALSE(client->isDataTypeSupported(ISensorData::HEADING_DATA));

  // Details: a length beyond the frame is refused; two messages: the second one holds.
  send(FakeSensorBox::detailsFrame("AHRS v2"));
  send(FakeSensorBox::detailsFrame("lies", 6));
  send(FakeSensorBox::messageFrame(false, 500, "first"));
  send(FakeSensorBox::messageFrame(true, 3000, "second"));
  send(FakeSensorBox::messageFrame(true, 4000, "too long", 9));
  std::string message;
  int ms = 0;
  bool warning = false;
  EXPECT_FALSE(update(message, ms, warning));
  EXPECT_EQ(client->getSensorDetails(), "External Varnexo:\nAHRS v2");
  EXPECT_EQ(message, "second");
  EXPECT_EQ(ms, 4000);  // the flags of a frame whose text is refused still count
  EXPECT_TRUE(warning);
}

TEST_F(SensorFusionClientTest, SilenceShowsTheRedBannerAndResumingResendsTheSpeed) {
  connect();
  ASSERT_TRUE(commandArrives(2));
  client->setFallbackSpeed(88.0);
  ASSERT_TRUE(commandArrives(1));
  EXPECT_FALSE(update());  // creates the socket
  EXPECT_FALSE(update());  // nothing ever came: disconnected at once
  const BannerMessage* red = banner.find(L"Warning: External Varnexo disconnected.");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->level, 3);
  EXPECT_EQ(red->durationMs, -1);
  EXPECT_EQ(client->getSensorDetails(), "External Varnexo: DISCONNECTED\n");

  TurnRate_Data turn;
  send(FakeSensorBox::recordFrame(turn));
  EXPECT_TRUE(update());
  ASSERT_TRUE(commandArrives(1, 2));
  EXPECT_EQ(box->commands(FakeSensorBox::FLIGHT_STATE, 1)[1], makeFallbackSpeedCommand(88.0));
  const BannerMessage* green = banner.find(L"External Varnexo connected.");
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(green->level, 0);
  EXPECT_EQ(green->durationMs, 30000);

  const size_t before = banner.messages.size();
  advanceTestClock(1.9);
  update();
  EXPECT_EQ(banner.messages.size(), before);
  advanceTestClock(0.2);
  update();
  ASSERT_EQ(banner.messages.size(), before + 1);
  EXPECT_EQ(banner.messages.back().level, 3);
  EXPECT_EQ(client->getWarning(ISensorData::TURNRATE_DATA), ISensor::WRONG);
}

// The box over the River Plate (south, west) stops a kind of record, then falls silent: each
// kind is no reading two seconds after its last frame (the horizon and the fields show "n/A"),
// the others stay while they come, and all come back with the box's next frames.
TEST_F(SensorFusionClientTest, ASilentBoxLeavesNoValue) {
  connect();
  openSocket();
  Attitude_Data attitude;
  attitude.timeStamp = 1234;
  Position_Data position(-58.4, -34.6, 99);
  const auto reading = [&](ISensorData::Type t) { return isReading(client->getData(t)); };
  send(FakeSensorBox::recordFrame(attitude));
  send(FakeSensorBox::recordFrame(position));
  ASSERT_TRUE(update());
  EXPECT_TRUE(reading(ISensorData::POSITION_DATA));
  advanceTestClock(1.0);
  send(FakeSensorBox::recordFrame(attitude));
  ASSERT_TRUE(update());
  advanceTestClock(1.05);
  update();
  EXPECT_FALSE(reading(ISensorData::POSITION_DATA));
  EXPECT_TRUE(reading(ISensorData::ATTITUDE_DATA));
  advanceTestClock(1.0);
  update();
  EXPECT_FALSE(reading(ISensorData::ATTITUDE_DATA));

  send(FakeSensorBox::recordFrame(attitude));
  send(FakeSensorBox::recordFrame(position));
  ASSERT_TRUE(update());
  EXPECT_TRUE(reading(ISensorData::ATTITUDE_DATA));
  EXPECT_DOUBLE_EQ(static_cast<Position_Data*>(client->getData(ISensorData::POSITION_DATA))->latitude,
                   -34.6);
}

}  // namespace
