// What counts as a reading: a record some source filled, told from the placeholders a sensor
// holds before (the null sensor's defaults, a receiver's record of a type it has not received).
#include "records/Altitude_Data.h"
#include "records/Heading_Data.h"
#include "NullSensor.h"
#include "records/Pressure_Data.h"
#include "SensorManagerTestSupport.h"
#include "SensorReading.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using T = ISensorData::Type;

TEST(SensorReading, TheNullSensorHoldsOnlyPlaceholdersOfTheStampedKinds) {
  SensorManager manager{SensorManager::Environment()};
  registerRecordFactories(manager);
  NullSensor null(&manager);
  // Raw samples, traffic and UAT frames carry no stamp: they count as readings whenever they
  // are there. A localizer or glideslope without either modulation is no signal.
  const std::set<int> unstamped = {14, 15, 18};
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
    const bool stamped = unstamped.count(t) == 0;
    EXPECT_EQ(isPlaceholder(*null.getData(T(t))), stamped) << t;
    EXPECT_EQ(readingOf(&null, T(t)) != nullptr, !stamped) << t;
  }
}

TEST(SensorReading, AStampMakesARecordAReadingWhatItsValueAndWarningMayBe) {
  FakeSensor sensor("Fake", {T::ALTITUDE_DATA, T::HEADING_DATA}, nullptr);
  EXPECT_EQ(readingOf(&sensor, T::ALTITUDE_DATA), nullptr) << "offered, no record yet";
  EXPECT_EQ(readingOf(nullptr, T::ALTITUDE_DATA), nullptr);
  EXPECT_FALSE(isReading(nullptr));

  auto* altitude = sensor.set(std::make_unique<Altitude_Data>());
  EXPECT_EQ(readingOf(&sensor, T::ALTITUDE_DATA), nullptr) << "the default, 400 m";
  altitude->timeStamp = 1;
  sensor.warnings[T::ALTITUDE_DATA] = ISensor::WRONG;
  EXPECT_EQ(readingOf(&sensor, T::ALTITUDE_DATA), altitude) << "filled, however wrong";

  // A record of a type the sensor does not offer is not read.
  sensor.set(std::make_unique<Pressure_Data>(1000.0, true, 5));
  EXPECT_EQ(readingOf(&sensor, T::INSIDE_PRESSURE_DATA), nullptr);
  EXPECT_TRUE(isReading(sensor.getData(T::INSIDE_PRESSURE_DATA)));
}

TEST(SensorReading, ClockStampsAreNeverZero) {
  const struct {
    uint64_t ms;
    uint32_t stamp;
  } cases[] = {{0, 1}, {1, 1}, {86399999, 86399999}, {0x100000000ull, 1}, {0x100000007ull, 7}};
  for (const auto& c : cases) EXPECT_EQ(readingStamp(c.ms), c.stamp) << c.ms;
}

}  // namespace
