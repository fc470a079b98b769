// The Zavude link's guidance from the program's own flight plan: the Context fills it from the
// real procedure manager's active leg, and the link sends it to a unit on loopback as its GPRMB
// and ALT sentences while the position behind it is current, in the main loop and in the modal
// loops alike.
#include "Context.h"
#include "DirectProcedure.h"
#include "GDL90Ownship.h"
#include "IChart.h"
#include "IChartElement.h"
#include "ISensorDataReceiver.h"
#include "IniFile.h"
#include "LoopbackDatagram.h"
#include "NoStartDialogs.h"
#include "NullDevice.h"
#include "PanelManager.h"
#include "ProcedureManager.h"
#include "ProcedureWindow.h"
#include "ProgramFolder.h"
#include "ScriptedSensor.h"
#include "SensorManager.h"
#include "SocketLayer.h"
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
#include <cmath>
#include <functional>

#include <memory>
#include <sstream>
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

namespace {

// One line the unit read, at the test clock of the frame that collected it.
struct Heard {
  double time;
  std::string line;
  bool guidance() const { return line.rfind("$GPRMB,A,", 0) == 0; }
  bool noGuidance() const { return line + "\n" == ProcedureData::NO_GUIDANCE_GPRMB; }
  // The cross-track error of a GPRMB sentence, NM.
  double crossTrack() const {
    std::istringstream fields(line);
    std::string field;
    for (int i = 0; i < 3 && std::getline(fields, field, ','); ++i) {
    }
    return convertStringTo<double>(field);
  }
};

// The program as it flies: its GDL90 receiver (sensor 1, every type it gives) hears the
// aircraft on a loopback port, the Zavude link (sensor 2) has its unit on another, and the
// frames run on the test clock, 36 ms each. Every frame, in the main loop or a modal one, the
// feed sends the aircraft's reports five times a second while it runs, the unit sends the link
// a line so that it stays up, and once the link thread has acted on the frame's clock the unit's
// lines are collected with the active leg's cross-track error of that frame.
class ContextGuidanceFeed : public ContextGuidance, public ISensorDataReceiver {
 protected:
  static constexpr double SPEED_KT = 300.0;
  static constexpr double FEED_PERIOD = 0.2;
  // The aircraft flies east from 49.5 N 8.4 E at 3000 ft: away from a course line north.
  static constexpr double START_LAT = 49.5, START_LON = 8.4, ALTITUDE_FT = 3000.0;

  void SetUp() override {
    ContextGuidance::SetUp();
    if (HasFatalFailure()) return;
    context->frameSleep = [](irr::u32 ms) { advanceTestClock(ms / 1000.0); };
    ASSERT_TRUE(unit.listening());
    const int port = freeLoopbackUdpPort();
    ASSERT_NE(port, 0);
    feedSocket = CreateIpv4UDPSocket(false);
    ASSERT_NE(feedSocket, nullptr);
    ASSERT_EQ(SetUDPSocketTarget(feedSocket, "127.0.0.1", port), 0);

    ZavUdeSensorFactory::Environment link = zavude->getEnvironment();
    link.targets = {{"127.0.0.1", unit.port()}};
    link.askAutopilot = [] { return 1; };  // "Enable"
    loadSensors(
        "SensorCount = 3\nD0 = 1\nD2 = 1\nD4 = 1\nD5 = 1\nD6 = 1\n"
        "[S1]\nFactoryIndex = 6\nFactoryName = GDL90\nport = " +
            std::to_string(port) + "\n[S2]\nFactoryIndex = {kind}\n",
        std::make_unique<ZavUdeSensorFactory>(context->sensorManager, link));
    sensor = dynamic_cast<ZavUdeSensor*>(context->sensorManager->getSensorInterface(2));
    ASSERT_NE(sensor, nullptr);
    advanceTestClock(0.01);  // the link's first connect attempt falls due
    ASSERT_TRUE(unit.accept(HANG_GUARD_MS));
    ASSERT_TRUE(sensor->OnCalibrate()) << "autopilot enabled";
    context->sensorManager->registerSensorDataReceiver(this);
    start = getSecs();
  }
  void TearDown() override {
    if (context) context->sensorManager->unregisterSensorDataReceiver(this);
    if (feedSocket) CloseSocket(feedSocket);
    ContextGuidance::TearDown();
  }

  // The aircraft's position now.
  ChartPosition aircraftAt(double t) const {
    const double nm = SPEED_KT * (t - start) / 3600.0;
    return ChartPosition(START_LON + nm / (60.0 * std::cos(START_LAT * 3.14159265358979 / 180.0)),
                         START_LAT);
  }

  void OnSensorUpdate(SensorManager*) override {
    const double now = getSecs();
    if (feeding && now >= nextFeed) {
      const ChartPosition p = aircraftAt(now);
      std::vector<uint8_t> datagram = gdl90Heartbeat();
      for (const auto& frame :
           {gdl90OwnshipReport(p.latitude, p.longitude, ALTITUDE_FT, SPEED_KT, 0.0, 90.0),
            gdl90GeometricAltitude(ALTITUDE_FT)})
        datagram.insert(datagram.end(), frame.begin(), frame.end());
      hlp_send(feedSocket, reinterpret_cast<const char*>(datagram.data()), int(datagram.size()));
      lastFeed = now;
      nextFeed = now + FEED_PERIOD;
    }
    unit.send("\r\n");
    const uint64_t acted = sensor->getLinkCycles() + 2;
    if (!waitUntil([&] { return sensor->getLinkCycles() >= acted; })) {
      ADD_FAILURE() << "the link thread stalled";
      context->getIrrlichtDevice()->closeDevice();
    }
    received += unit.reads();
    for (size_t end; (end = received.find('\n')) != std::string::npos; received.erase(0, end + 1))
      heard.push_back({now, received.substr(0, end)});
    track.emplace_back(now, plan->getCurrentProcedure()->getCrossTrackDistance());
    if (eachFrame) eachFrame(now);
  }

  // One frame of the main loop: the sensors, the flight plan, the frame service.
  void frame() {
    context->sensorManager->Update();
    plan->Update(false);
    context->yieldAndUpdate();
  }
  // Frames until `done` holds or `seconds` of the test clock have passed; whether it held.
  bool framesUntil(double seconds, const std::function<bool()>& done) {
    const double end = getSecs() + seconds;
    while (!done()) {
      if (getSecs() > end) return false;
      frame();
    }
    return true;
  }
  // The first line heard at or after `from` that passes `which`; null when none.
  const Heard* firstHeard(double from, bool (Heard::*which)() const) const {
    for (const Heard& h : heard)
      if (h.time >= from && (h.*which)()) return &h;
    return nullptr;
  }
  // How long before the line was heard the active leg last showed a cross-track error no larger
  // than the line's (as the aircraft flies away from the course line, the error only grows):
  // the least the age of the guidance the line carries can be.
  double guidanceAge(const Heard& h) const {
    double latest = -1e9;
    for (const auto& t : track)
      if (t.first <= h.time && t.second <= h.crossTrack() + 0.005) latest = t.first;
    return h.time - latest;
  }

  ZavUdeLoopbackUnit unit;
  ASocket* feedSocket = nullptr;
  ZavUdeSensor* sensor = nullptr;
  double start = 0;
  bool feeding = true;
  double nextFeed = 0, lastFeed = 0;
  std::string received;
  std::vector<Heard> heard;
  std::vector<std::pair<double, double>> track;  // test clock, cross-track error (NM)
  std::function<void(double now)> eachFrame;
};

constexpr double MAX_GUIDANCE_AGE = 2.0;  // seconds
constexpr double REACTION = 3.0;          // seconds within which the unit must hear a change

}  // namespace

// The GDL90 feed stops and resumes while a direct leg is flown, then the pilot holds the new-leg
// dialog open: the unit hears no guidance while the position is frozen, current guidance again
// once it moves, and current guidance all through the dialog.
TEST_F(ContextGuidanceFeed, TheUnitHearsGuidanceOnlyFromACurrentPosition) {
  // A direct leg north from where the aircraft is once the receiver has it.
  ASSERT_TRUE(framesUntil(5.0, [&] {
    return context->sensorManager->getDefaultSensor(ISensorData::POSITION_DATA)
               ->getWarning(ISensorData::POSITION_DATA) == ISensor::GOOD;
  })) << "the GDL90 feed gives no position";
  const ChartPosition from = aircraftAt(getSecs());
  IProcedure* leg = new DirectProcedure(ChartPosition(from.longitude, from.latitude + 1.0), direct);
  leg->calculateCourseList(from, ALTITUDE_FT * 0.3048, 0.0);
  plan->addProcedure(leg);
  const double legAt = getSecs();
  ASSERT_TRUE(framesUntil(5.0, [&] { return firstHeard(legAt, &Heard::guidance) != nullptr; }))
      << "no guidance with the leg";

  // The feed stops: no-guidance within 3 s, and nothing else while it stays stopped.
  framesUntil(2.0, [] { return false; });
  feeding = false;
  const double stopped = lastFeed;
  framesUntil(8.0, [] { return false; });
  const Heard* none = firstHeard(stopped, &Heard::noGuidance);
  ASSERT_NE(none, nullptr) << "the unit never heard that there is no guidance";
  EXPECT_LE(none->time - stopped, REACTION);
  for (const Heard& h : heard) {
    if (h.time <= none->time) continue;
    EXPECT_TRUE(h.noGuidance()) << h.time - stopped << " s: " << h.line;
  }

  // It resumes: guidance with the cross-track error of now within 3 s.
  feeding = true;
  const double resumed = getSecs();
  ASSERT_TRUE(framesUntil(REACTION + 1.0, [&] {
    return firstHeard(resumed, &Heard::guidance) != nullptr;
  })) << "no guidance after the feed resumed";
  const Heard* back = firstHeard(resumed, &Heard::guidance);
  EXPECT_LE(back->time - resumed, REACTION);
  EXPECT_NEAR(back->crossTrack(), track.back().second, 0.02) << back->line;
  EXPECT_GT(back->crossTrack(), 0.5) << "the aircraft flew on meanwhile: " << back->line;

  // The new-leg dialog (F1) held open for 10 s: the unit is guided all the while, by guidance
  // never older than 2 s.
  const double opened = getSecs();
  eachFrame = [&](double now) {
    ProcedureWindow* window = plan->getProcedureWindow();
    if (now - opened >= 10.0 && window && window->bcancel) {
      irr::SEvent cancel{};  // what the GUI reports of a press of "Cancel"
      cancel.EventType = irr::EET_GUI_EVENT;
      cancel.GUIEvent.Caller = window->bcancel;
      cancel.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
      device->postEventFromUser(cancel);
    }
    if (now - opened > 30.0) {
      ADD_FAILURE() << "the dialog did not close";
      device->closeDevice();
    }
  };
  plan->newProcedure(nullptr, 0, false);
  eachFrame = nullptr;
  const double closed = getSecs();
  EXPECT_GE(closed - opened, 10.0);
  int guided = 0;
  for (const Heard& h : heard) {
    if (h.time <= opened || h.time > closed || h.line.rfind("$ALT,", 0) == 0) continue;
    EXPECT_TRUE(h.guidance()) << h.time - opened << " s into the dialog: " << h.line;
    if (!h.guidance()) continue;
    ++guided;
    EXPECT_LE(guidanceAge(h), MAX_GUIDANCE_AGE)
        << h.time - opened << " s into the dialog: " << h.line;
  }
  EXPECT_GE(guided, 6) << "a send every 1.5 s";
}
