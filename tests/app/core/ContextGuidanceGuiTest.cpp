// The Zavude link's guidance from the program's own flight plan: the Context fills it from the
// real procedure manager's active leg, and the link sends it to a unit on loopback as its GPRMB
// and ALT sentences while the position behind it is current.
#include "Context.h"
#include "DirectProcedure.h"
#include "IChart.h"
#include "IChartElement.h"
#include "IniFile.h"
#include "NoStartDialogs.h"
#include "NullDevice.h"
#include "PanelManager.h"
#include "ProcedureManager.h"
#include "ProgramFolder.h"
#include "ScriptedSensor.h"
#include "SensorManager.h"
#include "StringUtils.h"
#include "Timing.h"
#include "WaitUntil.h"
#include "ZavUdeLoopbackUnit.h"
#include "records/Altitude_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"
#include "records/ProcedureData.h"
#include "zavude/ZavUdeSensor.h"
#include "zavude/ZavUdeSensorFactory.h"

#include <gtest/gtest.h>

#include <irrlicht.h>
#include <functional>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A started program on a null device and the test clock, with a user VOR in its chart database.
class ContextGuidance : public testing::Test {
 protected:
  void SetUp() override {
    device = openNullDevice(1280, 800);
    ASSERT_NE(device, nullptr);
    setTestClock(100.0);
    context = new Context(device, folder.program().c_str(), true);
    zavude = dynamic_cast<ZavUdeSensorFactory*>(
        context->sensorManager->getSensorFactories()[3].get());
    ASSERT_NE(zavude, nullptr);
    plan = context->procedureManager;
    direct = plan->getProcedureFactory(IProcedure::Direct);
    ASSERT_NE(direct, nullptr);
    chart = context->panelManager->getChart();
    ASSERT_NE(chart, nullptr);
    IniFile vor;
    vor.setFromString("Type = VOR\nIdent = XXV\nName = Testvor\nLong = 8.7\nLat = 49.8\n");
    vorIndex = chart->addCustomChartElementFromIni(&vor);
    ASSERT_NE(vorIndex, 0);
  }

  // Loads the sensors: the set-up's text, with the factory `kind` (owned by the manager from
  // now on) at the index the text names as {kind}.
  void loadSensors(std::string setup, std::unique_ptr<ISensorFactory> kind) {
    SensorManager* sensors = context->sensorManager;
    const std::string index = std::to_string(sensors->getSensorFactories().size());
    sensors->addSensorFactory(std::move(kind));
    for (size_t at; (at = setup.find("{kind}")) != std::string::npos;) setup.replace(at, 6, index);
    IniFile ini;
    ini.setFromString(setup);
    sensors->loadSensorSettingsFromIni(&ini, false);
  }
  void TearDown() override {
    delete context;
    clearTestClock();
    if (device) device->drop();
  }

  bool guidance(ProcedureData& out) { return zavude->getEnvironment().currentGuidance(out); }

  // A leg made active and flown a little, its guidance from a current position: begun at
  // 49.5 N 8.4 E on 045 at 1000 m, the aircraft (a scripted sensor) 0.3' of latitude south of
  // that start at 1200 m, 100 kt, heading 050.
  IProcedure* activeLeg(IProcedure* leg) {
    if (!aircraft) {
      using T = ISensorData;
      loadSensors("SensorCount = 2\nD2 = 1\nD4 = 1\nD5 = 1\nD6 = 1\n[S1]\nFactoryIndex = {kind}\n",
                  std::make_unique<ScriptedSensorFactory>(std::vector<T::Type>{
                      T::POSITION_DATA, T::ALTITUDE_DATA, T::GROUNDSPEED_DATA, T::HEADING_DATA}));
      aircraft = static_cast<ScriptedSensor*>(context->sensorManager->getSensorInterface(1));
    }
    aircraft->set(std::make_unique<Position_Data>(8.4, 49.495, 1));
    aircraft->set(std::make_unique<Altitude_Data>(1200.0, 1));
    aircraft->set(std::make_unique<GroundSpeed_Data>(100.0, 1));
    aircraft->set(std::make_unique<Heading_Data>(50.0, 1));
    context->sensorManager->Update();
    leg->calculateCourseList(ChartPosition(8.4, 49.5), 1000.0, 45.0);
    plan->addProcedure(leg);
    plan->Update(false);
    return leg;
  }

  ProgramFolder folder{ProgramFolder::Media::GuiCopied, "Vendor = Veltrin\n"};
  NoStartDialogs noStartDialogs;
  irr::IrrlichtDevice* device = nullptr;
  Context* context = nullptr;
  ZavUdeSensorFactory* zavude = nullptr;
  ProcedureManager* plan = nullptr;
  IProcedureFactory* direct = nullptr;
  IChart* chart = nullptr;
  int vorIndex = 0;
  ScriptedSensor* aircraft = nullptr;
};

}  // namespace

TEST_F(ContextGuidance, TheActiveLegOfTheRealFlightPlanGivesTheGuidance) {
  ProcedureData data;
  data.targetName = "untouched";
  EXPECT_FALSE(guidance(data)) << "no leg";
  EXPECT_EQ(data.targetName, "untouched");

  const std::string vorLabel =
      chart->getChartElement(vorIndex)->getIndicatedLabel(false, context->unitConverter);
  ASSERT_NE(vorLabel.find("XXV"), std::string::npos) << vorLabel;
  const struct {
    const char* what;
    IProcedure* leg;
    std::string name;
    ChartPosition target;
  } cases[] = {
      {"free position", new DirectProcedure(ChartPosition(8.5, 49.6), direct), "USER-WPT",
       ChartPosition(8.5, 49.6)},
      {"VOR", new DirectProcedure(chart, vorIndex, direct), vorLabel, ChartPosition(8.7, 49.8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const IProcedure* leg = activeLeg(c.leg);
    ASSERT_GT(leg->getLength(), 0.0) << "the leg was flown";
    ASSERT_TRUE(guidance(data));
    EXPECT_EQ(data.targetName, c.name);
    EXPECT_NEAR(data.targetPosition.X, c.target.longitude, 1e-9);
    EXPECT_NEAR(data.targetPosition.Y, c.target.latitude, 1e-9);
    EXPECT_EQ(data.crossTrackError, leg->getCrossTrackDistance());
    EXPECT_GT(data.crossTrackError, 0.0);
    EXPECT_EQ(data.steerRight, leg->getSteerRight());
    EXPECT_EQ(data.altitudeDeviation, leg->getAltitudeDeviation());
    EXPECT_EQ(data.targetAltitude, leg->getDesiredAltitude());
    EXPECT_EQ(data.remainingDistance, leg->getLength());
    EXPECT_EQ(data.bearing, leg->getBearing());
    EXPECT_EQ(data.targetSpeed, leg->getTargetGroundSpeed());
    plan->deleteAllProcedures();
    EXPECT_FALSE(guidance(data)) << "the plan emptied";
  }
}

// A link to a unit on loopback, the autopilot enabled, its sensor connected and calibrated.
struct LinkedUnit {
  explicit LinkedUnit(Context* context, const ZavUdeSensorFactory* zavude) {
    ZavUdeSensorFactory::Environment link = zavude->getEnvironment();
    link.targets = {{"127.0.0.1", unit.port()}};
    link.askAutopilot = [] { return 1; };  // "Enable"
    factory = std::make_unique<ZavUdeSensorFactory>(context->sensorManager, link);
  }
  ::testing::AssertionResult connect() {
    if (!unit.listening()) return ::testing::AssertionFailure() << "no loopback unit";
    made = factory->Create();
    sensor = static_cast<ZavUdeSensor*>(made.get());
    advanceTestClock(0.01);
    if (!unit.accept(20000)) return ::testing::AssertionFailure() << "no connection";
    if (!waitUntil([&] {
          sensor->Update();
          return sensor->getSensorDetails() != "Disconnected";
        }))
      return ::testing::AssertionFailure() << "the sensor never connected";
    if (!sensor->OnCalibrate()) return ::testing::AssertionFailure() << "autopilot not enabled";
    return ::testing::AssertionSuccess();
  }
  // Hands the sensor's current guidance to the link thread, then lets the next send fall due
  // (one send period, 1.5 s, later) and collects what the unit reads until `until` holds.
  std::string nextSend(const std::function<bool(const std::string&)>& until) {
    sensor->Update();
    // The link thread has taken the guidance once it has run a few cycles more.
    const uint64_t taken = sensor->getLinkCycles() + 3;
    if (!waitUntil([&] { return sensor->getLinkCycles() >= taken; })) return "(link stalled)";
    advanceTestClock(1.6);
    std::string got;
    waitUntil([&] {
      got += unit.reads();
      return until(got);
    });
    return got;
  }

  ZavUdeLoopbackUnit unit;
  std::unique_ptr<ZavUdeSensorFactory> factory;
  std::unique_ptr<ISensor> made;
  ZavUdeSensor* sensor = nullptr;
};

TEST_F(ContextGuidance, TheLinkSendsTheLegToTheUnitAsGPRMBAndALT) {
  LinkedUnit link(context, zavude);
  activeLeg(new DirectProcedure(chart, vorIndex, direct));
  ProcedureData expected;
  ASSERT_TRUE(guidance(expected));
  expected.valid = true;
  expected.targetName = ProcedureData::sentenceSafeName(expected.targetName);

  ASSERT_TRUE(link.connect());
  const std::string sentences = expected.createGPRMB() + expected.createALT();
  const std::string got = link.nextSend(
      [&](const std::string& s) { return s.find(sentences) != std::string::npos; });
  EXPECT_NE(got.find(sentences), std::string::npos) << got;
  EXPECT_NE(sentences.find("$GPRMB,A,"), std::string::npos);
  EXPECT_NE(sentences.find("XXV"), std::string::npos);
}

// The aircraft's state lost (no position record): the plan's update clears the leg's guidance,
// and the unit is told there is none rather than flying the last cross-track error and altitude.
TEST_F(ContextGuidance, ClearedGuidanceReachesTheUnitAsNoGuidance) {
  LinkedUnit link(context, zavude);
  const IProcedure* leg = activeLeg(new DirectProcedure(chart, vorIndex, direct));
  ASSERT_GT(leg->getCrossTrackDistance(), 0.0);
  ASSERT_TRUE(link.connect());
  std::string got = link.nextSend([](const std::string& s) {
    const size_t alt = s.find("$ALT,");
    return alt != std::string::npos && s.find('\n', alt) != std::string::npos;
  });
  ASSERT_NE(got.find("$GPRMB,A,"), std::string::npos) << "guidance before: " << got;

  aircraft->clear(ISensorData::POSITION_DATA);
  plan->Update(false);  // no sensor gives a position
  EXPECT_EQ(leg->getCrossTrackDistance(), 0.0);
  ProcedureData data;
  EXPECT_FALSE(guidance(data));
  got = link.nextSend([](const std::string& s) { return s.find('\n') != std::string::npos; });
  EXPECT_EQ(got.substr(0, got.find('\n') + 1), ProcedureData::NO_GUIDANCE_GPRMB) << got;
  EXPECT_EQ(got.find("$GPRMB,A,"), std::string::npos) << got;
  EXPECT_EQ(got.find("$ALT,"), std::string::npos) << got;
}
