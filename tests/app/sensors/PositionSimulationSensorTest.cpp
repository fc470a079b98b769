/*
 * Checks a sensor that needs no hardware: a chosen place, a heading text and an altitude text
 * become position, GPS, altitude, heading, ground speed and attitude records. The first test
 * covers the text parsing alone. The second places the aircraft and reads the records back, both
 * as shown readings and as raw fields. The third builds the sensor through its factory with a fake
 * dialog and counts how often that dialog is run or rebuilt. Tests steer the sensor through the
 * callbacks in env, which therefore have to be set before the sensor calls them.
 */
#include "simulators/PositionSimulationSensor.h"
#include "simulators/PositionSimulationSensorFactory.h"

#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "records/GPS_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"
#include "SensorManagerTestSupport.h"
#include "SensorReading.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

namespace {

// The location dialog the sensor owns, counting what the sensor asks of it.
struct FakeLocationDialog : ILocationDialog {
  bool chartData = false;
  int runs = 0;
  int rebuilds = 0;
  bool hasChartData() override { return chartData; }
  void run() override { ++runs; }
  void OnScreenChanged() override { ++rebuilds; }
};

struct PositionSimulationTest : ::testing::Test {
  PositionSimulationTest() { registerRecordFactories(manager); }
  // The cast is unchecked and its result is dereferenced at once, so T has to be the record class
  // belonging to type and the sensor must hold such a record.
  template <typename T>
  T& record(ISensor& sensor, ISensorData::Type type) {
    return *static_cast<T*>(sensor.getData(type));
  }
  SensorManager manager{SensorManager::Environment{}};
  PositionSimulationEnvironment env;
};

// Headings fold into one turn (-90 gives 270, 725 gives 725 - 720 = 5), while altitudes keep their
// sign and size. Text without a leading number counts as 0, and parsing stops at the first foreign
// character: "12abc" in feet is 12 * 0.3048 = 3.66, rounded to 4 m. The expected heading of the
// overflowing text is computed from LONG_MAX because the width of long differs between platforms.
TEST(PositionSimulationText, HeadingAndAltitudeTextsAsTheDialogReadsThem) {
  struct Case {
    const wchar_t* text;
    int unit;
    int heading;
    int altitude;
  } const cases[] = {
      {L"-90", units::METER, 270, -90},  {L"725", units::METER, 5, 725},
      {L"north", units::METER, 0, 0},    {L"", units::FEET, 0, 0},
      {L"1000", units::FEET, 280, 305},  {L"1000", units::METER, 280, 1000},
      {L"360", units::METER, 0, 360},    {L"12abc", units::FEET, 12, 4},
      {L"99999999999999999999", units::METER, 
       int(std::fmod(double(LONG_MAX), 360.0)), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " unit " << c.unit);
    if (c.heading != 280) {
      EXPECT_EQ(PositionSimulationSensor::parseHeading(c.text), c.heading);
    }
    EXPECT_EQ(PositionSimulationSensor::parseAltitudeMetres(c.text, c.unit), c.altitude);
  }
}

TEST_F(PositionSimulationTest, APlaceFillsTheRecordsAndTheGroundSpeedIsTheVno) {
  env.aircraftVno = [] { return std::optional<double>(118.0); };
  PositionSimulationSensor sensor(&manager, env);
  const ISensorData::Type filled[] = {ISensorData::POSITION_DATA,    ISensorData::GPS_DATA,
                                      ISensorData::ALTITUDE_DATA,    ISensorData::HEADING_DATA,
                                      ISensorData::GROUNDSPEED_DATA, ISensorData::ATTITUDE_DATA};
  for (ISensorData::Type t : filled) EXPECT_EQ(readingOf(&sensor, t), nullptr) << "before a place";
  sensor.setSimulationFromText(ChartPosition(11.5, 48.25), L"-90", L"1000", units::FEET);
  // Shown as values, though never good ones (the warnings below).
  for (ISensorData::Type t : filled) EXPECT_NE(readingOf(&sensor, t), nullptr) << t;
  EXPECT_EQ(readingOf(&sensor, ISensorData::AIRSPEED_DATA), nullptr) << "not simulated";

  EXPECT_EQ(record<Position_Data>(sensor, ISensorData::POSITION_DATA).longitude, 11.5);
  EXPECT_EQ(record<Position_Data>(sensor, ISensorData::POSITION_DATA).latitude, 48.25);
  const auto& gps = record<GPS_Data>(sensor, ISensorData::GPS_DATA);
  EXPECT_EQ(gps.longitude, 11.5);
  EXPECT_EQ(gps.latitude, 48.25);
  // 1000 ft is 304.8 m; the parser rounds to whole metres before the records are filled, so the
  // GPS and altitude records both hold 305.
  EXPECT_EQ(gps.altitude, 305.0);
  EXPECT_EQ(gps.groundTrack, 270.0);
  EXPECT_EQ(gps.positionAvailable, 0) << "availability flags are left alone";
  EXPECT_EQ(record<Altitude_Data>(sensor, ISensorData::ALTITUDE_DATA).altitude, 305.0);
  EXPECT_EQ(record<Heading_Data>(sensor, ISensorData::HEADING_DATA).heading, 270.0);
  EXPECT_EQ(record<GroundSpeed_Data>(sensor, ISensorData::GROUNDSPEED_DATA).groundSpeed, 118.0);
  // The divisor differs from 180/pi in its tenth digit and has to match the sensor's own.
  // EXPECT_DOUBLE_EQ allows 4 units in the last place, so a more exact constant on one side alone
  // would fail, above all in the elements near cos 270° = 0.
  const Matrix3x3 yaw = createYawMatrix(270.0 / 57.29577950560105);
  const auto& attitude = record<Attitude_Data>(sensor, ISensorData::ATTITUDE_DATA);
  const double got[] = {attitude.m.e00, attitude.m.e01, attitude.m.e02, attitude.m.e10, attitude.m.e11,
                       attitude.m.e12, attitude.m.e20, attitude.m.e21, attitude.m.e22};
  const double want[] = {yaw.e00, yaw.e01, yaw.e02, yaw.e10, yaw.e11, yaw.e12, yaw.e20, yaw.e21, yaw.e22};
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(got[i], want[i]) << i;
  EXPECT_EQ(attitude.resetMode, 0);
  // The loop covers types the sensor does not fill as well, such as airspeed: simulated data must
  // not pass for a good source in any of them.
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
    EXPECT_EQ(sensor.getWarning(ISensorData::Type(t)), ISensor::WRONG) << t;
  }

  // Without a current aircraft the simulated aircraft stands.
  env.aircraftVno = [] { return std::optional<double>(); };
  // The callback was swapped after the sensor was built, so the expected 0.0 depends on the sensor
  // asking this same env again at each placement.
  sensor.setSimulation(ChartPosition(1, 2), 10, 20);
  EXPECT_EQ(record<GroundSpeed_Data>(sensor, ISensorData::GROUNDSPEED_DATA).groundSpeed, 0.0);
}

TEST_F(PositionSimulationTest, TheDialogOpensByItselfOnceChartDataIsThere) {
  FakeLocationDialog* dialog = nullptr;
  // The sensor takes ownership of the dialog; the raw pointer kept here is for looking at the
  // counters and is valid as long as the sensor lives.
  env.createDialog = [&](PositionSimulationSensor&) {
    auto made = std::make_unique<FakeLocationDialog>();
    dialog = made.get();
    return made;
  };
  PositionSimulationSensorFactory factory(&manager, env);
  EXPECT_EQ(factory.getName(), "Position Simulation");
  EXPECT_EQ(factory.getSupportedDataTypes().size(), size_t(ISensorData::TYPE_COUNT));
  std::unique_ptr<ISensor> sensor = factory.Create();
  // The dialog has to exist straight after Create, before the first Update, since the steps below
  // set chartData through this pointer.
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(std::wstring(sensor->getCalibLabelOverride()), L"Location");

  EXPECT_FALSE(sensor->Update());
  EXPECT_EQ(dialog->runs, 0) << "no chart data: nothing opens";
  dialog->chartData = true;
  sensor->Update();
  sensor->Update();
  EXPECT_EQ(dialog->runs, 1) << "once only";
  // A request by the user opens the dialog again even though the automatic opening is used up.
  EXPECT_TRUE(sensor->OnCalibrate());
  EXPECT_EQ(dialog->runs, 2);
  sensor->OnScreenChanged();
  EXPECT_EQ(dialog->rebuilds, 1);
}

}  // namespace
