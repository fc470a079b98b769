/*
 * Runs the complete sensor, made by its factory, against a fake box on loopback ports. Each test
 * sets up the environment's callbacks and creates the sensor for one configuration mode; it then
 * lets the box send frames and reads the results after Update(). Creation can wait for the box,
 * and during that wait the device step callback is what moves the test clock and lets the box
 * send. Messages, the radio manager and the choice of source are observed through the same
 * environment.
 */
#include "FlightStateIMU.h"

#include "BoxTestSupport.h"
#include "FakeSensorBox.h"
#include "FlightStateIMUFactory.h"
#include "IniFile.h"
#include "RadioClient.h"
#include "SensorFusionClient.h"
#include "Timing.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

// The sensor box is the fake one on loopback; the clock is the test clock, advanced by the
// device step of the connection wait.

namespace {

// The callbacks in `env` capture this fixture, so a test may still change `onStep` and `vno` after
// SetUp(); other members of `env` have to be set before create(), which passes it to the factory.
class FlightStateIMUTest : public testing::Test {
 protected:
  void SetUp() override {
    setTestClock(100.0);
    const int boxUdp = freeUdpPort();
    const int radioUdp = freeUdpPort();
    box = std::make_unique<FakeSensorBox>(boxUdp, radioUdp);
    env.sensors = banner.manager.get();
    env.boxAddress = "127.0.0.1";
    env.boxTcpPort = box->commandPort(FakeSensorBox::FLIGHT_STATE);
    env.boxUdpPort = boxUdp;
    env.discoveryPort = -1;
    env.radioTcpPort = box->commandPort(FakeSensorBox::RADIO);
    env.radioUdpPort = radioUdp;
    // Without the advance the clock would stand still and a wait for a silent box could not time
    // out. `onStep` runs first, so its data is sent before the time moves on.
    env.deviceStep = [this] {
      ++steps;
      if (onStep) onStep();
      advanceTestClock(0.5);
      return true;
    };
    env.showMessageBox = [this](const std::wstring& text, float) { boxes.push_back(text); };
    env.aircraftVno = [this] { return vno; };
  }
  // The sensor goes before the box it is connected to, and the test clock is released last.
  void TearDown() override {
    sensor.reset();
    factory.reset();
    box.reset();
    clearTestClock();
  }
  // Goes the same way as the program, from the section's text through the factory's record to the
  // sensor, so the speed is passed as text too.
  void create(const char* mode, const char* speed = "120") {
    factory = std::make_unique<FlightStateIMUFactory>(env);
    IniFile ini;
    ini.set("S1", "configMode", mode);
    ini.set("S1", "FallbackSpeed", speed);
    factory->loadSetupFromIni(&ini, "S1");
    std::unique_ptr<ISensor> made = factory->Create();
    sensor.reset(static_cast<FlightStateIMU*>(made.release()));
  }

  BannerSensorManager banner;
  std::unique_ptr<FakeSensorBox> box;
  FlightStateEnvironment env;
  std::function<void()> onStep;
  int steps = 0;
  std::optional<double> vno;
  std::vector<std::wstring> boxes;
  std::unique_ptr<FlightStateIMUFactory> factory;
  std::unique_ptr<FlightStateIMU> sensor;
};

// Two speeds must stay apart: the box receives the configured 110, while the sensor keeps the
// aircraft's 90 as its fallback speed.
TEST_F(FlightStateIMUTest, VarnexoModeRunsOnTheBoxAndKeepsTheConfiguredSpeed) {
  vno = 90.0;
  TurnRate_Data turn;
  turn.turnRate = 3.0;
  // The box sends a turn rate in every step of the connection wait; this is the data that makes it
  // count as connected.
  onStep = [&] { box->sendData(FakeSensorBox::FLIGHT_STATE, FakeSensorBox::recordFrame(turn)); };
  create("VARNEXO", "110");
  ASSERT_NE(sensor->getSensorFusion(), nullptr);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(sensor->getFallbackSpeed(), 90.0);  // for a later choice in the dialog
  ASSERT_TRUE(waitUntil(
      [&] { return !box->commands(FakeSensorBox::FLIGHT_STATE, 1).empty(); }));
  EXPECT_EQ(box->commands(FakeSensorBox::FLIGHT_STATE, 1)[0], makeFallbackSpeedCommand(110.0));
  EXPECT_EQ(banner.manager->getActiveRadioManager(), sensor->getRadioClient());

  onStep = nullptr;
  // A fresh frame after creation, so that Update() has something new to report and returns true.
  box->sendData(FakeSensorBox::FLIGHT_STATE, FakeSensorBox::recordFrame(turn));
  EXPECT_TRUE(sensor->Update());
  auto* got = dynamic_cast<TurnRate_Data*>(sensor->getData(ISensorData::TURNRATE_DATA));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->turnRate, 3.0);

  // A message of the box is dropped while the set-up screen is open, also afterwards.
  sensor->OnSetup();
  box->sendData(FakeSensorBox::FLIGHT_STATE, FakeSensorBox::messageFrame(true, 800, "Low battery"));
  sensor->Update();
  sensor->OnSetupExit();
  sensor->Update();
  EXPECT_EQ(banner.find(L"Low battery"), nullptr);
  box->sendData(FakeSensorBox::FLIGHT_STATE, FakeSensorBox::messageFrame(true, 800, "Hot"));
  sensor->Update();
  ASSERT_NE(banner.find(L"Hot"), nullptr);
  EXPECT_EQ(banner.find(L"Hot")->level, 3);
  EXPECT_EQ(banner.find(L"Hot")->owner, sensor.get());

  // Destroying the sensor must also remove its radio client from the manager, which would
  // otherwise keep a dangling pointer.
  sensor.reset();
  EXPECT_EQ(banner.manager->getActiveRadioManager(), nullptr);
}

// Without an engine the attitude has the warning WRONG, yet the radio types 16 to 18 remain GOOD,
// because the radio client works independently of the engine.
TEST_F(FlightStateIMUTest, SilentBoxLeavesNoEngineAndRadiosServeTheirTypes) {
  env.connectSeconds = 2.0;
  int choices = 0;
  env.chooseSource = [&](FlightStateIMU&) { ++choices; };
  create("VARNEXO");
  EXPECT_EQ(sensor->getSensorFusion(), nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind(L"Error: Varnexo not connected.", 0), 0u);
  // The clock moves 0.5 s per step, so a wait of 2.0 s takes at least four steps.
  EXPECT_GE(steps, 4);
  EXPECT_EQ(sensor->getSensorDetails(), "n/A");
  EXPECT_EQ(sensor->getWarning(ISensorData::ATTITUDE_DATA), ISensor::WRONG);
  for (int t : {16, 17, 18}) EXPECT_EQ(sensor->getWarning(ISensorData::Type(t)), ISensor::GOOD);

  // Two receivers deliver glideslope: the higher index wins.
  ASSERT_TRUE(waitUntil([&] { return sensor->getRadioClient()->getRadioCount() == 0 &&
                                     !box->commands(FakeSensorBox::RADIO, 2).empty(); }));
  sensor->Update();  // creates the radio socket
  LocGs_Data first(false), second(false);
  first.amplitude90Hz = 0.5f;
  second.amplitude90Hz = 0.7f;
  box->sendData(FakeSensorBox::RADIO, FakeSensorBox::receiverListFrame({{0, 3, 1}, {0, 3, 2}}));
  box->sendData(FakeSensorBox::RADIO, FakeSensorBox::receiverDataFrame(0, first));
  box->sendData(FakeSensorBox::RADIO, FakeSensorBox::receiverDataFrame(1, second));
  EXPECT_FALSE(sensor->Update());
  // The callback selects no source, so the question comes again: two calls by the end of the
  // second update.
  EXPECT_EQ(choices, 2);
  auto* gs = dynamic_cast<LocGs_Data*>(sensor->getData(ISensorData::GLIDESLOPE_DATA));
  ASSERT_NE(gs, nullptr);
  EXPECT_FLOAT_EQ(gs->amplitude90Hz, 0.7f);
  // Both receivers deliver glideslope data only, so it must not appear under the localizer type.
  EXPECT_EQ(sensor->getData(ISensorData::LOCALIZER_DATA), nullptr);
}

TEST_F(FlightStateIMUTest, InternalModesRunOnTheOwnEngine) {
  env.isRawGyro = [] { return false; };
  const std::pair<const char*, bool> cases[] = {{"INTERNAL_AHRS", true},
                                                {"INTERNAL_GNSS_ONLY", false},
                                                {"EXT_GNSS_AND_AHRS", true},
                                                {"EXT_GNSS_ONLY", false}};
  // The messages add up over the rounds. Only the two modes with active AHRS warn, so the expected
  // counts are 1, 1, 2 and 2.
  size_t expectedBoxes = 0;
  for (const auto& c : cases) {
    create(c.first);
    ASSERT_NE(sensor->getSensorFusion(), nullptr) << c.first;
    EXPECT_EQ(sensor->isAhrsActive(), c.second) << c.first;
    if (c.second) ++expectedBoxes;  // the raw-gyro warning
    EXPECT_EQ(boxes.size(), expectedBoxes) << c.first;
    EXPECT_FALSE(sensor->Update());
    // Each round ends without a sensor, so the next create() starts from a clean state.
    sensor.reset();
  }
  // With ASK_USER the engine stays empty until a source has been chosen, and here nobody chooses
  // one.
  create("ASK_USER");
  EXPECT_EQ(sensor->getSensorFusion(), nullptr);
}

// All four flags start as true and must be cleared by the call. The second call, on the same
// environment and factory, has to leave them false.
TEST_F(FlightStateIMUTest, AvailabilityIsAskedOnce) {
  FlightStateIMUFactory f(env);
  bool gyro = true, acc = true, mag = true, gnss = true;
  checkInternalSensorAvailability(env, &f, gyro, acc, mag, gnss);
  EXPECT_FALSE(gyro || acc || mag || gnss);
  checkInternalSensorAvailability(env, &f, gyro, acc, mag, gnss);
  EXPECT_FALSE(gyro || acc || mag || gnss);
}

}  // namespace
