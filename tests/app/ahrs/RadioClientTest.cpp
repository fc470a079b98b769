/*
 * Runs a RadioClient against a fake box over UDP on loopback and checks both directions of the
 * link. Frames go from the box to the client, which takes them in during Update(); commands go
 * back to the box, where the tests poll for them with waitUntil. Records age by the test clock, so
 * expiry needs the clock advanced and then another Update().
 */
#include "RadioClient.h"

#include "BoxTestSupport.h"
#include "FakeSensorBox.h"
#include "SensorBoxCommands.h"
#include "Timing.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

// The radios are the fake box's on loopback; the client's clock is the test clock.

namespace {

using Frame = FakeSensorBox::Frame;

class RadioClientTest : public testing::Test {
 protected:
  void SetUp() override {
    setTestClock(100.0);
    udpPort = freeUdpPort();
    box = std::make_unique<FakeSensorBox>(freeUdpPort(), udpPort);
    client = std::make_unique<RadioClient>(banner.manager.get(), "127.0.0.1",
                                           box->commandPort(FakeSensorBox::RADIO), udpPort);
    // Command 2 arrives without any Update(), so the command link is known to work before the
    // first frame is sent.
    ASSERT_TRUE(waitUntil([&] { return !box->commands(FakeSensorBox::RADIO, 2).empty(); }));
    client->Update();  // creates the socket
  }
  void TearDown() override {
    // The client goes first because its destructor still sends a stop command to the box; the test
    // clock is cleared only after both are gone.
    client.reset();
    box.reset();
    clearTestClock();
  }
  void send(const Frame& frame) {
    box->sendData(FakeSensorBox::RADIO, frame);
    client->Update();
  }
  static LocGs_Data signal(bool localizer, float a90, float a150) {
    LocGs_Data d(localizer);
    d.amplitude90Hz = a90;
    d.amplitude150Hz = a150;
    return d;
  }

  // Declared before the client and so destroyed after it, since the client is given the raw
  // manager pointer.
  BannerSensorManager banner;
  int udpPort = 0;
  std::unique_ptr<FakeSensorBox> box;
  std::unique_ptr<RadioClient> client;
};

TEST_F(RadioClientTest, ReceiverListNeedsItsWholeLength) {
  const std::vector<FakeSensorBox::Receiver> two = {{0x5, IRadioManager::LOCALIZER, 110300000},
                                                    {0x8, IRadioManager::UAT_978, 978000000}};
  // One byte short, 44 instead of 45: the client must then take over neither receiver, not even
  // the first.
  const Frame cut = FakeSensorBox::receiverListFrame(two, 1);
  ASSERT_EQ(cut.size(), 44u);
  send(cut);
  EXPECT_EQ(client->getKnownReceiverCount(), 0u);

  const Frame whole = FakeSensorBox::receiverListFrame(two);
  ASSERT_EQ(whole.size(), 45u);
  send(whole);
  ASSERT_TRUE(waitUntil([&] { return client->getRadioCount() == 2; }));
  EXPECT_EQ(client->getReceiverCapabilities(0), 0x5u);
  EXPECT_EQ(client->getUsedCapability(0), IRadioManager::LOCALIZER);
  EXPECT_EQ(client->getUsedFrequency(0), 110300000u);
  EXPECT_EQ(client->getUsedCapability(1), IRadioManager::UAT_978);
  EXPECT_EQ(client->getUsedFrequency(1), 978000000u);
  EXPECT_EQ(client->getUsedFrequency(2), 0u);

  client->setUsedReceiverCapability(1, IRadioManager::GLIDESLOPE, 332600000);
  ASSERT_TRUE(waitUntil([&] { return !box->commands(FakeSensorBox::RADIO, 0).empty(); }));
  const Frame setup = box->commands(FakeSensorBox::RADIO, 0)[0];
  EXPECT_EQ(setup, makeReceiverSetupCommand(1, 3, 332600000));
  EXPECT_EQ(setup.size(), 20u);
  EXPECT_EQ(client->getUsedCapability(1), IRadioManager::UAT_978);  // until the box says so
}

TEST_F(RadioClientTest, DataGrowsTheListReplacesRecordsAndExpires) {
  send(FakeSensorBox::receiverListFrame({{0x1, IRadioManager::ADSB_1090, 1090000000}}));
  LocGs_Data loc = signal(true, 0.2f, 0.3f);
  // Data for radio 3 while only radio 0 is known extends the list to indexes 0 to 3; the gap at 1
  // and 2 gets radios without capability or data.
  send(FakeSensorBox::receiverDataFrame(3, loc));
  ASSERT_EQ(client->getKnownReceiverCount(), 4u);
  for (uint32_t radio : {1u, 2u}) {
    EXPECT_EQ(client->getUsedCapability(radio), IRadioManager::NONE);
    EXPECT_EQ(client->getUsedFrequency(radio), RadioClient::DEFAULT_FREQUENCY);
    EXPECT_EQ(client->getReceiverData(radio, 0), nullptr);
  }
  ISensorData* got = client->getReceiverData(3, 0);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->getType(), ISensorData::LOCALIZER_DATA);
  EXPECT_FLOAT_EQ(static_cast<LocGs_Data*>(got)->amplitude150Hz, 0.3f);

  LocGs_Data gs = signal(false, 0.4f, 0.1f);
  send(FakeSensorBox::receiverDataFrame(3, gs));
  ASSERT_NE(client->getReceiverData(3, 0), nullptr);
  EXPECT_EQ(client->getReceiverData(3, 0)->getType(), ISensorData::GLIDESLOPE_DATA);
  EXPECT_TRUE(banner.messages.empty());

  // Too short for its record type: ignored.
  Frame cut = FakeSensorBox::receiverDataFrame(3, loc);
  // Dropping a byte and renewing the checksum, five bytes from the end, leaves the length as the
  // reason for refusal. An accepted frame would turn the type back to LOCALIZER_DATA.
  cut.erase(cut.begin() + 8);
  cut[cut.size() - 5] = calcSFChecksum(cut);
  send(cut);
  EXPECT_EQ(client->getReceiverData(3, 0)->getType(), ISensorData::GLIDESLOPE_DATA);

  // A record exactly 2.0 s old is kept; at 2.1 s the next Update() drops it.
  advanceTestClock(2.0);
  client->Update();
  EXPECT_NE(client->getReceiverData(3, 0), nullptr);
  advanceTestClock(0.1);
  client->Update();
  EXPECT_EQ(client->getReceiverData(3, 0), nullptr);
}

TEST_F(RadioClientTest, BadLocalizerAndGlideslopeSignalsHaveOwnersOfTheirOwn) {
  // The amplitudes of the bad signals add up to 0.009 and 0.001, those of the good one to 0.011,
  // so the good one sits just above the limit.
  LocGs_Data loc = signal(true, 0.004f, 0.005f);
  LocGs_Data gs = signal(false, 0.001f, 0.0f);
  LocGs_Data good = signal(true, 0.006f, 0.005f);
  box->sendData(FakeSensorBox::RADIO, FakeSensorBox::receiverDataFrame(0, loc));
  box->sendData(FakeSensorBox::RADIO, FakeSensorBox::receiverDataFrame(1, gs));
  box->sendData(FakeSensorBox::RADIO, FakeSensorBox::receiverDataFrame(2, good));
  // A single Update() works through all three waiting datagrams.
  client->Update();
  ASSERT_EQ(banner.messages.size(), 2u);
  EXPECT_EQ(banner.messages[0].text, L"Bad LOC signal!");
  EXPECT_EQ(banner.messages[1].text, L"Bad GS signal!");
  EXPECT_NE(banner.messages[0].owner, banner.messages[1].owner);
  for (const BannerMessage& m : banner.messages) {
    EXPECT_EQ(m.level, 3);
    EXPECT_EQ(m.durationMs, 1000);
  }
}

TEST_F(RadioClientTest, StopFrameOnDestruction) {
  // TearDown resets the client again, which does nothing on an empty pointer.
  client.reset();
  ASSERT_TRUE(waitUntil([&] { return !box->commands(FakeSensorBox::RADIO, 3).empty(); }));
  EXPECT_EQ(box->commands(FakeSensorBox::RADIO).back(), makeStopListeningCommand());
}

}  // namespace
