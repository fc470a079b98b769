#include "records/Acceleration_Data.h"
#include "AirData.h"
#include "records/AirSpeed_Data.h"
#include "records/Attitude_Data.h"
#include "records/GPS_Data.h"
#include "Geodesy.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "serial/NMEA_Parser.h"
#include "records/Position_Data.h"
#include "records/Pressure_Data.h"
#include "records/ProcedureData.h"
#include "SensorManager.h"
#include "SensorReading.h"
#include "Timing.h"
#include "records/VerticalSpeed_Data.h"
#include "WaitUntil.h"
#include "ZavUdeLoopbackUnit.h"
#include "zavude/ZavUdeParser.h"
#include "zavude/ZavUdeSensor.h"
#include "zavude/ZavUdeSensorFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The unit is a fake on loopback; the link's times run on the test clock, and "nothing was
// sent" is checked after the link thread has completed further cycles.

namespace {

using T = ISensorData;

std::string sentence(const std::string& body) {
  return ZavUdeLoopbackUnit::sentence(body);
}

std::string fixSentences(double latitude, double longitude, double track = 90.0) {
  return ZavUdeLoopbackUnit::fixSentences(latitude, longitude, track);
}

void expectSameMatrix(const Matrix3x3& a, const Matrix3x3& b) {
  const double x[9] = {a.e00, a.e01, a.e02, a.e10, a.e11, a.e12, a.e20, a.e21, a.e22};
  const double y[9] = {b.e00, b.e01, b.e02, b.e10, b.e11, b.e12, b.e20, b.e21, b.e22};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(x[i], y[i], 1e-12) << i;
}

struct Message {
  std::wstring text;
  int level;
};

class ZavUdeTest : public testing::Test {
 protected:
  void SetUp() override {
    setTestClock(1000.0);
    ASSERT_TRUE(unit.listening());
    SensorManager::Environment env;
    env.setMessage = [this](const void*, const std::wstring& text, int level, int) {
      messages.push_back({text, level});
    };
    manager.reset(new SensorManager(std::move(env)));
    ZavUdeSensorFactory::Environment link;
    link.targets = {{"127.0.0.1", unit.port()}};
    link.currentGuidance = [this](ProcedureData& leg) {
      if (!legActive) return false;
      leg = scriptedLeg;
      if (freshPosition) leg.positionTime = getSecs();
      return true;
    };
    link.askAutopilot = [this] { return answer; };
    factory.reset(new ZavUdeSensorFactory(manager.get(), link));
  }
  void TearDown() override {
    sensor.reset();
    clearTestClock();
  }

  // Creates the sensor and lets it connect to the unit.
  void connect() {
    sensor.reset(static_cast<ZavUdeSensor*>(factory->Create().release()));
    EXPECT_TRUE(manager->getForceAltimeterFallback());
    advanceTestClock(0.01);
    ASSERT_TRUE(unit.accept(20000));  // a loaded machine may be slow to connect
    ASSERT_TRUE(waitUntil([&] {
      sensor->Update();
      return sensor->getSensorDetails() != "Disconnected";
    }));
    // A first update before the link was up warned, and the next one told it is up; on a
    // loaded machine the link's thread may be up before the first update, which then says
    // nothing.
    if (!messages.empty()) {
      ASSERT_EQ(messages.size(), 2u);
      EXPECT_EQ(messages[0].level, 3);
      EXPECT_EQ(messages[1].level, 0);
    }
    messages.clear();
  }

  void cycles(uint64_t n = 3) {
    const uint64_t target = sensor->getLinkCycles() + n;
    ASSERT_TRUE(waitUntil([&] { return sensor->getLinkCycles() >= target; }));
  }

  // What the unit has received by now.
  std::string unitReads() { return unit.reads(); }
  // Waits until the unit has received `expected` (and nothing else).
  void unitReceives(const std::string& expected) {
    std::string got;
    waitUntil([&] {
      got += unitReads();
      return got.size() >= expected.size();
    });
    EXPECT_EQ(got, expected);
  }

  // Sends from the unit and updates the sensor until the type's record is renewed.
  void unitSends(const std::string& text, T::Type renewed) {
    for (int t = 0; t < T::TYPE_COUNT; ++t) sensor->lastTimeUpdated(T::Type(t));
    ASSERT_TRUE(unit.send(text));
    ASSERT_TRUE(waitUntil([&] {
      sensor->Update();
      return sensor->lastTimeUpdated(renewed);
    }));
  }

  template <typename Record>
  Record& record(T::Type type) {
    return *static_cast<Record*>(sensor->getData(type));
  }

  ZavUdeLoopbackUnit unit;
  std::unique_ptr<SensorManager> manager;
  std::unique_ptr<ZavUdeSensorFactory> factory;
  std::unique_ptr<ZavUdeSensor> sensor;
  std::vector<Message> messages;
  bool legActive = false;
  ProcedureData scriptedLeg;
  // The leg's guidance comes from a position that arrived at each update; else scriptedLeg's.
  bool freshPosition = true;
  int answer = -1;
};

}  // namespace

TEST(ZavUdeParser, TakesBothVendorSentencesAndNothingElse) {
  struct Case {
    std::vector<std::string> fields;
    bool taken;
  };
  const Case cases[] = {
      {{"PFBX", "5", "-10", "90", "2", "1000", "500", "1013", "95", "0.1"}, true},
      {{"FBX", "-10", "5", "90", "2", "1000", "500", "1013", "95", "0.1"}, true},
      {{"PFBX", "5", "-10", "90", "2", "1000", "500", "1013", "95"}, false},  // 9 fields
      {{"GPFBX", "5", "-10", "90", "2", "1000", "500", "1013", "95", "0.1"}, false},
  };
  for (const Case& c : cases) {
    ZavUdeParser p;
    EXPECT_EQ(p.parse(c.fields, false), c.taken) << c.fields[0] << " " << c.fields.size();
    EXPECT_EQ(p.hasNewData(), c.taken);
    EXPECT_FALSE(p.hasNewData());
    if (!c.taken) {
      EXPECT_EQ(p.heading, 0.0);
      continue;
    }
    EXPECT_NEAR(p.pitch * 57.29577950560105, 5.0, 1e-12);
    EXPECT_NEAR(p.roll * 57.29577950560105, -10.0, 1e-12);
    EXPECT_NEAR(p.heading * 57.29577950560105, 92.0, 1e-12);
    EXPECT_NEAR(p.altitude, 304.8, 1e-9);
    EXPECT_NEAR(p.verticalSpeed, 2.54, 1e-9);
    EXPECT_EQ(p.seaLevelPressure, 1013.0);
    EXPECT_EQ(p.airspeed, 95.0);
    EXPECT_EQ(p.lateralAcceleration, 0.1);
  }
  ZavUdeParser p;
  ASSERT_TRUE(p.parse({"PFBX", "x", "", "90", "y", "1000", "500", "1013", "95", "0.1"}, true));
  EXPECT_EQ(p.pitch, 0.0);  // unreadable numbers count as 0
  EXPECT_NEAR(p.heading * 57.29577950560105, 90.0, 1e-12);
}

TEST_F(ZavUdeTest, VendorSentencesGiveAttitudeAirDataAndHeadingFromTheLastFix) {
  ASSERT_NO_FATAL_FAILURE(connect());
  unitSends(sentence("PFBX,5,-10,90,2,1000,500,1013,95,0.1"), T::HEADING_DATA);
  EXPECT_NEAR(record<Heading_Data>(T::HEADING_DATA).heading, 92.0, 1e-9);
  const auto& acc = record<Acceleration_Data>(T::ACCELERATION_DATA);
  EXPECT_NEAR(acc.x, 0.981, 1e-12);
  EXPECT_EQ(acc.y, -9.81);
  EXPECT_EQ(acc.z, 0.0);
  EXPECT_EQ(record<AirSpeed_Data>(T::AIRSPEED_DATA).airSpeed, 95.0);
  EXPECT_NEAR(record<VerticalSpeed_Data>(T::VERTICALSPEED_DATA).verticalSpeed, 2.54, 1e-9);
  const auto& pressure = record<Pressure_Data>(T::OUTSIDE_PRESSURE_DATA);
  EXPECT_FALSE(pressure.inside);
  EXPECT_NEAR(pressure.pressure, 976.93, 0.01);
  EXPECT_EQ(manager->getFallbackSeaLevelPressure(), 1013.0);
  const Matrix3x3 expected = createYawMatrix(92.0 / 57.29577950560105) *
                             createPitchMatrix(5.0 / 57.29577950560105) *
                             createRollMatrix(-10.0 / 57.29577950560105);
  const Matrix3x3 pfbx = record<Attitude_Data>(T::ATTITUDE_DATA).m;
  expectSameMatrix(pfbx, expected);

  // The same values with roll and pitch swapped in "FBX": the same attitude.
  unitSends(sentence("FBX,-10,5,90,2,1000,500,1013,95,0.1"), T::ATTITUDE_DATA);
  const Matrix3x3 fbx = record<Attitude_Data>(T::ATTITUDE_DATA).m;
  expectSameMatrix(fbx, expected);

  // A fix with track 100 taken at the unit's heading 92; the unit turns on to 97.
  unitSends(fixSentences(47.5, 8.5, 100.0), T::GPS_DATA);
  unitSends(sentence("PFBX,5,-10,95,2,1000,500,1013,95,0.1"), T::HEADING_DATA);
  EXPECT_NEAR(record<Heading_Data>(T::HEADING_DATA).heading, 105.0, 1e-9);

  // A sea-level pressure no atmosphere has is not passed on; a sound one is.
  unitSends(sentence("PFBX,5,-10,95,2,1000,500,0,95,0.1"), T::OUTSIDE_PRESSURE_DATA);
  EXPECT_EQ(record<Pressure_Data>(T::OUTSIDE_PRESSURE_DATA).pressure, Pressure_Data::NO_READING);
  unitSends(sentence("PFBX,5,-10,95,2,1000,500,1020,95,0.1"), T::OUTSIDE_PRESSURE_DATA);
  EXPECT_EQ(manager->getFallbackSeaLevelPressure(), 1020.0);
  unitSends(sentence("PFBX,5,-10,95,2,1000,500,0,95,0.1"), T::OUTSIDE_PRESSURE_DATA);
  EXPECT_EQ(manager->getFallbackSeaLevelPressure(), 1020.0);
}

TEST_F(ZavUdeTest, GuidanceGoesOutOnlyWhenEnabledAtItsCadence) {
  scriptedLeg.crossTrackError = 0.25;
  scriptedLeg.steerRight = true;
  scriptedLeg.targetName = "EDDF,27$";
  scriptedLeg.targetPosition = irr::core::vector2d<double>(8.5706, 50.0333);
  scriptedLeg.remainingDistance = 12.3;
  scriptedLeg.bearing = 271;
  scriptedLeg.targetSpeed = 110;
  scriptedLeg.targetAltitude = 3000;
  scriptedLeg.altitudeDeviation = -120;
  legActive = true;
  ASSERT_NO_FATAL_FAILURE(connect());
  const std::string none = ProcedureData::NO_GUIDANCE_GPRMB;
  unitReceives(none);  // at once after connecting

  // Every 1.5 s ...
  advanceTestClock(1.4);
  cycles();
  EXPECT_EQ(unitReads(), "");
  advanceTestClock(0.11);
  unitReceives(none);
  // ... or 0.1 s after a vendor sentence; a 9-field one makes no send pending.
  const std::string short9 = sentence("PFBX,5,-10,90,2,1000,500,1013,95");
  ASSERT_TRUE(unit.send(short9));
  cycles();
  advanceTestClock(0.11);
  cycles();
  EXPECT_EQ(unitReads(), "");
  unitSends(sentence("PFBX,5,-10,90,2,1000,500,1013,95,0.1"), T::HEADING_DATA);
  advanceTestClock(0.11);
  unitReceives(none);  // the leg is active, but the output is not enabled yet
  EXPECT_FALSE(sensor->isAutopilotEnabled());
  EXPECT_EQ(sensor->getSensorDetails(), "Connected (autopilot output disabled)");

  // Enabled: the leg goes out with the next send (here 0.1 s after a vendor sentence,
  // which also keeps the link alive).
  const std::string vendor = sentence("PFBX,5,-10,90,2,1000,500,1013,95,0.1");
  auto nextSend = [&] {
    sensor->Update();
    cycles();
    unitSends(vendor, T::HEADING_DATA);
    advanceTestClock(0.11);
  };
  answer = 1;
  EXPECT_TRUE(sensor->OnCalibrate());
  EXPECT_TRUE(sensor->isAutopilotEnabled());
  nextSend();
  ProcedureData expected = scriptedLeg;
  expected.valid = true;
  const std::string guidance = expected.createGPRMB() + expected.createALT();
  EXPECT_NE(guidance.find(",EDDF-27-,"), std::string::npos);
  EXPECT_NE(guidance.find("$ALT,3000,-120\n"), std::string::npos);
  unitReceives(guidance);

  answer = 0;
  EXPECT_TRUE(sensor->OnCalibrate());
  nextSend();
  unitReceives(none);
  legActive = false;
  answer = 1;
  sensor->OnCalibrate();
  nextSend();
  unitReceives(none);  // enabled, but no leg
}

// The main thread stops renewing the guidance (a loop that runs no update), or renews it from
// an old position: once that position is more than 2 s old the unit hears no guidance, at once
// rather than at the next period, and guidance again as soon as it is current.
TEST_F(ZavUdeTest, GuidanceFromAPositionOlderThanTwoSecondsGoesOutAsNoGuidance) {
  scriptedLeg.crossTrackError = 0.5;
  scriptedLeg.targetName = "XXA";
  legActive = true;
  answer = 1;
  ASSERT_NO_FATAL_FAILURE(connect());
  const std::string none = ProcedureData::NO_GUIDANCE_GPRMB;
  unitReceives(none);  // at once after connecting, the output not enabled yet
  ProcedureData expected = scriptedLeg;
  expected.valid = true;
  const std::string guidance = expected.createGPRMB() + expected.createALT();
  // The unit's line before each step of the clock keeps the link up.
  auto advance = [&](double seconds) {
    ASSERT_TRUE(unit.send("\r\n"));
    cycles();
    advanceTestClock(seconds);
  };

  // Enabled, with guidance from a position of now: out 0.1 s later, not at the period.
  ASSERT_TRUE(sensor->OnCalibrate());
  sensor->Update();
  advance(0.11);
  unitReceives(guidance);
  // No update since: guidance at the period while its position is at most 2 s old ...
  advance(1.51);
  unitReceives(guidance);
  advance(0.37);
  cycles();
  EXPECT_EQ(unitReads(), "") << "1.99 s old";
  // ... then no guidance at once.
  advance(0.02);
  unitReceives(none);

  // Updates that bring the same old position change nothing.
  freshPosition = false;
  scriptedLeg.positionTime = getSecs() - 2.01;
  sensor->Update();
  advance(1.0);
  cycles();
  EXPECT_EQ(unitReads(), "");
  // A current position: guidance again 0.1 s later.
  freshPosition = true;
  sensor->Update();
  advance(0.11);
  unitReceives(guidance);
  // No position behind it at all.
  freshPosition = false;
  scriptedLeg.positionTime = std::nan("");
  sensor->Update();
  advance(0.11);
  unitReceives(none);
}

TEST_F(ZavUdeTest, ASilentUnitIsDroppedWithOneWarningAndTriedAgain) {
  ASSERT_NO_FATAL_FAILURE(connect());
  EXPECT_TRUE(messages.empty());
  for (T::Type type : {T::POSITION_DATA, T::ATTITUDE_DATA}) {
    EXPECT_EQ(sensor->getWarning(type), ISensor::MAYBE_WRONG);  // connected, no fix yet
  }
  advanceTestClock(2.1);
  ASSERT_TRUE(waitUntil([&] {
    sensor->Update();
    return sensor->getSensorDetails() == "Disconnected";
  }));
  for (int i = 0; i < 5; ++i) sensor->Update();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, L"\nWarning: ZavUde Sensors/Autopilot disconnected\n");
  EXPECT_EQ(messages[0].level, 3);
  EXPECT_EQ(sensor->getWarning(T::ATTITUDE_DATA), ISensor::WRONG);
  const std::string none = ProcedureData::NO_GUIDANCE_GPRMB;
  EXPECT_EQ(unitReads(), none + none);  // at the connect and 1.5 s later
  // then the end of the stream
  EXPECT_TRUE(waitUntil([&] { return unit.reads().empty() && unit.closed(); }));

  advanceTestClock(2.01);
  ASSERT_TRUE(unit.accept(20000));
  ASSERT_TRUE(waitUntil([&] {
    sensor->Update();
    return sensor->getSensorDetails() != "Disconnected";
  }));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text, L"\nZavUde Sensors/Autopilot connected\n");
  EXPECT_EQ(messages[1].level, 0);
}

TEST_F(ZavUdeTest, DeadReckoningCarriesThePositionOnForTenSecondsAfterThreeGoodFixes) {
  ASSERT_NO_FATAL_FAILURE(connect());
  const ChartPosition start(8.5, 47.5);
  for (int i = 0; i < 3; ++i) {
    unitSends(fixSentences(start.latitude, start.longitude), T::GPS_DATA);
    EXPECT_EQ(sensor->getWarning(T::POSITION_DATA), ISensor::GOOD);
    advanceTestClock(1.0);
  }
  // The unit goes on sending attitude, but no more fixes.
  const std::string vendor = sentence("PFBX,5,-10,90,2,1000,500,1013,95,0.1");
  auto positionAfter = [&](double seconds) {
    unitSends(vendor, T::HEADING_DATA);
    const auto& p = record<Position_Data>(T::POSITION_DATA);
    const irr::core::vector3d<double> offset =
        ChartPosition2Vector3df64(start, ChartPosition(p.longitude, p.latitude), 0);
    SCOPED_TRACE(seconds);
    EXPECT_NEAR(offset.X, 100 * 0.514444444 * seconds, 0.5);  // east at 100 kt
    EXPECT_NEAR(offset.Z, 0.0, 0.5);
    EXPECT_NEAR(record<GroundSpeed_Data>(T::GROUNDSPEED_DATA).groundSpeed, 100.0, 1e-6);
  };
  positionAfter(1.0);
  advanceTestClock(1.5);
  positionAfter(2.5);
  EXPECT_EQ(sensor->getWarning(T::POSITION_DATA), ISensor::MAYBE_WRONG);  // fix too old
  double since = 2.5;  // seconds since the last fix
  for (double at : {4.0, 5.5, 7.0, 8.5, 9.95}) {
    advanceTestClock(at - since);
    since = at;
    unitSends(vendor, T::HEADING_DATA);
  }
  positionAfter(9.95);
  EXPECT_EQ(sensor->getWarning(T::POSITION_DATA), ISensor::MAYBE_WRONG);
  advanceTestClock(0.1);
  positionAfter(9.95);  // stopped: the position stays where it was
  EXPECT_EQ(sensor->getWarning(T::POSITION_DATA), ISensor::WRONG);
  EXPECT_EQ(sensor->getWarning(T::GROUNDSPEED_DATA), ISensor::WRONG);
  EXPECT_EQ(sensor->getWarning(T::ATTITUDE_DATA), ISensor::MAYBE_WRONG);

  // Good fixes again, then a poor one (PDOP 6): no dead reckoning until three good ones.
  for (int i = 0; i < 3; ++i) {
    advanceTestClock(1.0);
    unitSends(fixSentences(start.latitude, start.longitude), T::GPS_DATA);
  }
  advanceTestClock(1.0);
  unitSends(sentence("GPGSA,A,3,01,02,03,04,05,06,07,08,,,,,6.0,1.1,1.5"), T::GPS_DATA);
  advanceTestClock(1.0);
  unitSends(vendor, T::HEADING_DATA);
  const auto& p = record<Position_Data>(T::POSITION_DATA);
  EXPECT_NEAR(p.longitude, start.longitude, 1e-9);
  EXPECT_NEAR(p.latitude, start.latitude, 1e-9);
  EXPECT_EQ(sensor->getWarning(T::POSITION_DATA), ISensor::MAYBE_WRONG);
}

// The unit falls silent over the Andes (south of the equator, west of Greenwich): what it sent
// stays a reading for 3.5 s, then no kind of value is one any more.
TEST_F(ZavUdeTest, ASilentUnitLeavesNoValue) {
  ASSERT_NO_FATAL_FAILURE(connect());
  unitSends(fixSentences(-32.9, -68.8), T::GPS_DATA);
  unitSends(sentence("PFBX,5,-10,90,2,1000,500,1013,95,0.1"), T::HEADING_DATA);
  for (T::Type t : {T::GPS_DATA, T::POSITION_DATA, T::ATTITUDE_DATA, T::HEADING_DATA, T::AIRSPEED_DATA})
    EXPECT_NE(readingOf(sensor.get(), t), nullptr) << t;
  advanceTestClock(3.5 - 0.1);
  sensor->Update();
  EXPECT_NE(readingOf(sensor.get(), T::ATTITUDE_DATA), nullptr);
  advanceTestClock(0.2);
  sensor->Update();
  for (T::Type t : ZavUdeSensor::supportedTypes()) EXPECT_EQ(readingOf(sensor.get(), t), nullptr) << t;
}
