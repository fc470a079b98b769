// The vertical speed derived from static pressure obeys the limits of a measured one: a pressure
// step no aircraft can make restarts the filter instead of entering it, so the tape never
// shows a rate past the limit.
#include "AirData.h"
#include "SensorManagerTestSupport.h"
#include "TempFolder.h"
#include "Timing.h"
#include "records/Pressure_Data.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using T = ISensorData::Type;

class DerivedVerticalSpeedTest : public ::testing::Test {
 protected:
  DerivedVerticalSpeedTest() {
    setTestClock(1000.0);
    SensorManager::Environment env;
    env.powerSupplyRoot = dir / "power_supply/";
    manager = std::make_unique<SensorManager>(env);
    registerRecordFactories(*manager);
    auto factory = std::make_unique<FakeSensorFactory>(
        "Fake", std::vector<T>{T::OUTSIDE_PRESSURE_DATA}, nullptr);
    FakeSensorFactory* fakes = factory.get();
    manager->addSensorFactory(std::move(factory));
    IniFile ini = iniOf(
        "SensorCount = 2\nderiveVerticalSpeedFromPressure = 1\nD11 = 1\n[S1]\nFactoryIndex = 0\n");
    manager->loadSensorSettingsFromIni(&ini, false);
    pressure = fakes->lastCreated->set(
        std::make_unique<Pressure_Data>(Pressure_Data::NO_READING, false, 0));
  }
  ~DerivedVerticalSpeedTest() override { clearTestClock(); }

  // One pressure sample `ms` after the last, then a frame.
  void sample(double hPa, uint32_t ms) {
    advanceTestClock(ms / 1000.0);
    stamp += ms;
    pressure->pressure = hPa;
    pressure->timeStamp = stamp;
    manager->Update();
  }
  double rate(double fromHPa, double toHPa, double seconds) const {
    return (calcAltitudeFromPressure(toHPa, 1013.25) - calcAltitudeFromPressure(fromHPa, 1013.25)) /
           seconds;
  }

  TempFolder dir;
  std::unique_ptr<SensorManager> manager;
  Pressure_Data* pressure = nullptr;
  uint32_t stamp = 5000;
};

}  // namespace

// 900 → 100.5 → 900 hPa, each within the pressure limits: once 682,399 ft/min and then decaying
// for ten seconds. Now each step shows no rate, the filter restarts from the new pressure, and
// the next sample gives its own rate (here none at all) rather than what is left of the step.
TEST_F(DerivedVerticalSpeedTest, APressureStepNoAircraftCanMakeRestartsTheFilter) {
  sample(900.0, 500);
  sample(899.0, 500);
  ASSERT_TRUE(manager->hasFilteredVerticalSpeed());
  EXPECT_NEAR(manager->getFilteredVerticalSpeed(), rate(900.0, 899.0, 0.5), 1e-9);

  for (double step : {100.5, 900.0, 100.5}) {
    SCOPED_TRACE(step);
    sample(step, 500);
    EXPECT_FALSE(manager->hasFilteredVerticalSpeed());
    EXPECT_LE(std::fabs(manager->getFilteredVerticalSpeed()), 210.0);
    sample(step, 500);  // steady at the new pressure: level, nothing of the step
    ASSERT_TRUE(manager->hasFilteredVerticalSpeed());
    EXPECT_EQ(manager->getFilteredVerticalSpeed(), 0.0);
  }

  // 1,000 m in four seconds (250 m/s) is no climb; back down in a minute is a descent.
  const double p1000 = calcPressureFromAltitude(1000.0, 1013.25);
  const double p2000 = calcPressureFromAltitude(2000.0, 1013.25);
  sample(p1000, 500);
  sample(p2000, 4'000);
  EXPECT_FALSE(manager->hasFilteredVerticalSpeed());
  sample(p1000, 60'000);
  ASSERT_TRUE(manager->hasFilteredVerticalSpeed());
  EXPECT_NEAR(manager->getFilteredVerticalSpeed(), rate(p2000, p1000, 60.0), 1e-9);
}

// A fast barometer's noise over a few milliseconds is no step: the rate is taken over at least
// a tenth of a second, and the reading stays.
TEST_F(DerivedVerticalSpeedTest, NoiseOverMillisecondsIsNoStep) {
  sample(900.0, 500);
  sample(900.0, 500);
  ASSERT_TRUE(manager->hasFilteredVerticalSpeed());
  for (int i = 0; i < 20; ++i) {
    sample(i % 2 ? 900.0 : 899.5, 20);  // 4.6 m in 20 ms would be 230 m/s
    ASSERT_TRUE(manager->hasFilteredVerticalSpeed()) << i;
    EXPECT_LE(std::fabs(manager->getFilteredVerticalSpeed()), 210.0);
    EXPECT_LT(std::fabs(manager->getFilteredVerticalSpeed()), 50.0) << i;
  }
}
