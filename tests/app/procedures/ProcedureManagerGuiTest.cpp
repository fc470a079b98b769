// Libraries: veltrin_test_panels
// The procedure manager with real managers on the engine's null device: the aircraft's state
// from a scripted sensor, user elements of a real chart database, the panel manager's banner.
// Guidance and switching per frame, the destination airport's warnings, chained course lists,
// the cheapest insertion and the legs that cannot go in.
#include "DirectProcedure.h"
#include "DirectProcedureFactory.h"
#include "Geodesy.h"
#include "IChart.h"
#include "NullProcedureFactory.h"
#include "PanelServicesTestContext.h"
#include "PreLandingReminderSource.h"
#include "ProcedureManager.h"
#include "ScriptedLeg.h"
#include "Timing.h"
#include "engine/NullDevice.h"
#include "records/Altitude_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr double FT = 0.3048;
const ChartPosition HOME(9.0, 49.0);

// The position that many metres east and north of HOME.
ChartPosition at(double east, double north) {
  return Vector3df642ChartPosition(HOME, irr::core::vector3d<double>(east, 0.0, north));
}

struct Context : PanelServicesTestContext, PreLandingReminderSource {
  using PanelServicesTestContext::PanelServicesTestContext;
  std::wstring getPreLandingReminder() override { return reminder; }
  std::wstring reminder;
};

struct Manager : ::testing::Test {
  NullScreen screen{800, 480};
  Context ctx{screen.device,
              {ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA,
               ISensorData::GROUNDSPEED_DATA, ISensorData::HEADING_DATA}};
  std::unique_ptr<ProcedureManager> manager;
  DirectProcedureFactory* direct = nullptr;

  void SetUp() override {
    ASSERT_NE(ctx.loadChart(), nullptr);
    manager = std::make_unique<ProcedureManager>(&ctx);
    manager->addProcedureFactory(new NullProcedureFactory());
    direct = new DirectProcedureFactory(&ctx);
    manager->addProcedureFactory(direct);
    ctx.procedureManager = manager.get();
  }
  void TearDown() override { ctx.procedureManager = nullptr; }

  // The aircraft's state as readings (stamp 1) or as placeholders no source filled (stamp 0).
  void fly(const ChartPosition& p, double altitude, double groundSpeed, double heading,
           uint32_t stamp = 1) {
    ctx.set(std::make_unique<Position_Data>(p.longitude, p.latitude, stamp));
    ctx.set(std::make_unique<Altitude_Data>(altitude, stamp));
    ctx.set(std::make_unique<GroundSpeed_Data>(groundSpeed, stamp));
    ctx.set(std::make_unique<Heading_Data>(heading, stamp));
  }
  DirectProcedure* legTo(const ChartPosition& p) { return new DirectProcedure(p, direct); }
  DirectProcedure* legTo(int chartIndex) {
    return new DirectProcedure(ctx.panels->getChart(), chartIndex, direct);
  }
  // The banner text of that owner; empty when there is none.
  std::wstring message(const void* owner) const {
    const auto& messages = ctx.panels->getMessages();
    const auto it = messages.find(const_cast<void*>(owner));
    return it == messages.end() ? std::wstring() : it->second.text;
  }
  // How many banners hold the text.
  int banners(const std::wstring& part) const {
    int n = 0;
    for (const auto& m : ctx.panels->getMessages()) n += m.second.text.find(part) != std::wstring::npos;
    return n;
  }
};

}  // namespace

TEST_F(Manager, GuidesTheActiveLegAndSwitchesSilentlyOnTheLast) {
  fly(HOME, 500.0, 100.0, 0.0);
  DirectProcedure* first = legTo(at(0.0, 3000.0));
  DirectProcedure* second = legTo(at(0.0, 9000.0));
  manager->addProcedure(first);
  manager->addProcedure(second);
  manager->setCurrentProcedure(0);
  manager->calculateCourseList(true, false);
  // The second leg begins where the first ends.
  EXPECT_NEAR(second->getStartPosition().latitude, first->getFinalPosition().latitude, 1e-12);
  EXPECT_NEAR(first->getBearing(), 0.0, 0.01) << "refreshed with the new lists";
  EXPECT_NEAR(first->getLength(), 3000.0 / 1852.0, 1e-3);

  // 150 m before the first target on its course: the second leg is active, told once.
  fly(at(0.0, 2850.0), 500.0, 100.0, 0.0);
  unsigned revision = manager->getRevision();
  manager->Update(false);
  EXPECT_EQ(manager->getCurrentProcedure(), second);
  EXPECT_GE(manager->getRevision() - revision, 1u);
  EXPECT_NEAR(second->getStartPosition().latitude, at(0.0, 2850.0).latitude, 1e-9)
      << "the new active leg starts at the aircraft";

  // The end of the last leg changes nothing and tells nobody.
  fly(at(0.0, 8850.0), 500.0, 100.0, 0.0);
  const CourseList before = second->getCourseList();
  revision = manager->getRevision();
  manager->Update(false);
  EXPECT_EQ(manager->getCurrentProcedure(), second);
  EXPECT_EQ(manager->getRevision(), revision);
  EXPECT_EQ(second->getCourseList().size(), before.size());
  EXPECT_EQ(manager->getProcedureCount(), 2u);
}

TEST_F(Manager, WithoutARealStateTheLegShowsNoGuidanceAndKeepsItsList) {
  fly(HOME, 500.0, 100.0, 0.0);
  DirectProcedure* leg = legTo(at(3000.0, 0.0));
  manager->addProcedure(leg);
  manager->calculateCourseList(true, false);
  ASSERT_GE(leg->getBearing(), 0.0);
  const size_t points = leg->getCourseList().size();

  // The null sensor's defaults (-10/-10, 400 m) are placeholders: no state.
  fly(ChartPosition(-10.0, -10.0), 400.0, 0.0, 0.0, 0);
  manager->Update(false);
  EXPECT_EQ(leg->getBearing(), -1.0);
  EXPECT_EQ(leg->getLength(), -1.0);
  EXPECT_EQ(leg->getETE(), -1);
  const unsigned revision = manager->getRevision();
  manager->calculateCourseList(true, false);
  EXPECT_EQ(leg->getCourseList().size(), points) << "no list is recomputed";
  EXPECT_NEAR(leg->getStartPosition().latitude, HOME.latitude, 1e-12);
  EXPECT_EQ(manager->getRevision(), revision + 1) << "the panels are still told";

  // A position simulation stamps its readings: guided again.
  fly(at(0.0, 1000.0), 500.0, 100.0, 90.0, 7);
  manager->Update(false);
  EXPECT_GE(leg->getBearing(), 0.0);
  EXPECT_GT(leg->getETE(), 0);
}

TEST_F(Manager, TheDestinationAirportWarnsOfTheAltitudeAndRemindsOnce) {
  const int airport = ctx.addChartElement("Type = AIRPORT\nIdent = EDXY\nName = Testfeld\n"
                                          "Ele = 1500\nLong = 9.0\nLat = 49.0\n");
  const int vor = ctx.addChartElement("Type = VOR\nIdent = XYZ\nName = Xyz\nLong = 9.0\nLat = 49.0\n");
  const int unknown = ctx.addChartElement("Type = AIRPORT\nIdent = EDXZ\nName = Ohne\n"
                                          "Ele = -6000\nLong = 9.0\nLat = 49.0\n");
  ASSERT_NE(airport, 0);
  ASSERT_NE(vor, 0);
  ASSERT_NE(unknown, 0);
  ctx.reminder = L"Gear down";
  const std::wstring warning = L"Altitude Warning:\n";
  struct Case {
    const char* what;
    int destination;
    double feetAbove, knots, metresAway;
    const wchar_t* shown;  // the altitude warning; null for none
    int reminders;         // banners with the reminder afterwards
  };
  const Case cases[] = {
      {"457 ft above at 60 kt", airport, 457, 60, 2000, L"Altitude Warning:\n450 ft above dest.", 1},
      {"457 ft below", airport, -457, 60, 2000, L"Altitude Warning:\n-450 ft above dest.", 1},
      {"12 kt", airport, 457, 12, 2000, nullptr, 1},
      {"600 ft above, 1.5 NM", airport, 600, 60, 2778, nullptr, 1},
      {"600 ft above, 2 NM", airport, 600, 60, 3800, nullptr, 0},
      {"2000 ft above", airport, 2000, 60, 1000, nullptr, 0},
      {"a VOR", vor, 0, 60, 1000, nullptr, 0},
      {"no elevation", unknown, 0, 60, 1000, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager->deleteAllProcedures();
    ctx.panels->removeMessage(manager.get());
    for (const auto& m : std::map<void*, PanelManager::MessageContent>(ctx.panels->getMessages()))
      ctx.panels->removeMessage(m.first);
    // Far away first: the reminder's latch is cleared.
    fly(at(0.0, -20000.0), 1500 * FT + c.feetAbove * FT, c.knots, 0.0);
    manager->addProcedure(legTo(c.destination));
    manager->calculateCourseList(true, false);
    fly(at(0.0, -c.metresAway), 1500 * FT + c.feetAbove * FT, c.knots, 0.0);
    manager->Update(false);
    manager->Update(false);
    EXPECT_EQ(message(manager.get()), c.shown ? std::wstring(c.shown) : std::wstring());
    EXPECT_EQ(banners(L"Gear down"), c.reminders);
  }
  // The reminder is posted once while the aircraft stays near: taken away, it does not return.
  for (const auto& m : std::map<void*, PanelManager::MessageContent>(ctx.panels->getMessages()))
    ctx.panels->removeMessage(m.first);
  manager->Update(false);
  EXPECT_EQ(banners(L"Gear down"), 0);
  EXPECT_EQ(banners(warning), 0);
  // Without a reminder text only the altitude warning can appear.
  ctx.reminder.clear();
  manager->deleteAllProcedures();
  fly(at(0.0, -1000.0), 1500 * FT + 300 * FT, 60, 0.0);
  manager->addProcedure(legTo(airport));
  manager->Update(false);
  EXPECT_EQ(message(manager.get()), L"Altitude Warning:\n300 ft above dest.");
  EXPECT_EQ(ctx.panels->getMessages().size(), 1u);
}

TEST_F(Manager, InsertsWhereThePlanGrowsLeastAndTrialsLeaveThePlan) {
  fly(HOME, 500.0, 100.0, 0.0);
  // Empty plan: the only and active leg, told once.
  DirectProcedure* a = legTo(at(0.0, 20000.0));
  unsigned revision = manager->getRevision();
  manager->insertShortest(a);
  EXPECT_EQ(manager->getCurrentProcedure(), a);
  EXPECT_EQ(manager->getRevision(), revision + 1);

  // A fix on the line between A's and B's targets goes before B.
  DirectProcedure* b = legTo(at(0.0, 60000.0));
  manager->addProcedure(b);
  manager->setCurrentProcedure(0);
  DirectProcedure* between = legTo(at(0.0, 40000.0));
  // A trial keeps the count and the active leg.
  const double trial = manager->calcProcInsertionFPLLen(between, manager->getProcedures().end());
  EXPECT_GT(trial, 0.0);
  EXPECT_EQ(manager->getProcedureCount(), 2u);
  EXPECT_EQ(manager->getCurrentProcedure(), a);
  manager->insertShortest(between);
  ASSERT_EQ(manager->getProcedureCount(), 3u);
  EXPECT_EQ(*std::next(manager->getProcedures().begin()), between);
  EXPECT_EQ(manager->getCurrentProcedure(), a);

  // A fix at the aircraft costs nothing before A: it goes there and becomes active.
  DirectProcedure* here = legTo(HOME);
  manager->insertShortest(here);
  EXPECT_EQ(manager->getProcedures().front(), here);
  EXPECT_EQ(manager->getCurrentProcedure(), here);

  // Without a state every place costs the same: before the active leg.
  fly(HOME, 500.0, 100.0, 0.0, 0);
  manager->setCurrentProcedure(2);
  DirectProcedure* blind = legTo(at(0.0, 100000.0));
  manager->insertShortest(blind);
  EXPECT_EQ(*std::next(manager->getProcedures().begin(), 2), blind);
  EXPECT_EQ(manager->getCurrentProcedure(), blind);
}

TEST_F(Manager, ALegToAnElementThatDoesNotLoadIsNeverAdded) {
  const int vor = ctx.addChartElement("Type = VOR\nIdent = XYZ\nName = Xyz\nLong = 9.1\nLat = 49.1\n");
  ASSERT_NE(vor, 0);
  fly(HOME, 500.0, 100.0, 0.0);
  manager->addProcedure(legTo(vor));
  ASSERT_EQ(manager->getProcedureCount(), 1u);
  EXPECT_EQ(manager->getCurrentProcedure()->getName(), "Direct: XYZ");
  EXPECT_TRUE(manager->isProcedureTarget(vor));

  const int missing = 987654;
  const unsigned revision = manager->getRevision();
  manager->addProcedureAfterCurrent(legTo(missing));
  manager->insertShortest(legTo(missing));
  manager->addProcedureBeforeOther(legTo(missing), nullptr);
  EXPECT_EQ(manager->getProcedureCount(), 1u);
  EXPECT_EQ(manager->getRevision(), revision);
  EXPECT_EQ(banners(L"Target not found"), 1);
  // The factory makes no such leg at all.
  IndicatedProcedure offer;
  offer.chartIndex = missing;
  EXPECT_EQ(direct->setup(offer, nullptr), 1);
  EXPECT_EQ(direct->Create(), nullptr);
  // Handed to the plan as the new-leg dialog hands it, that no-leg is said, not dropped.
  while (!ctx.panels->getMessages().empty())
    ctx.panels->removeMessage(ctx.panels->getMessages().begin()->first);
  manager->addProcedureAfterCurrent(direct->Create());
  EXPECT_EQ(manager->getProcedureCount(), 1u);
  EXPECT_EQ(banners(L"Target not found"), 1);
  offer.chartIndex = vor;
  direct->setup(offer, nullptr);
  std::unique_ptr<IProcedure> made(direct->Create());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getLocationPosition().longitude, 9.1);
  // Dragged to a free position and back onto the VOR: renamed each time.
  made->dragTo(at(10.0, 10.0));
  EXPECT_EQ(made->getName(), "Direct: User Position");
  made->dragTo(ctx.panels->getChart(), missing);
  EXPECT_EQ(made->getLocationType(), 1);
  made->dragTo(ctx.panels->getChart(), vor);
  EXPECT_EQ(made->getName(), "Direct: XYZ");
  EXPECT_EQ(made->getLocationChartIndex(), vor);
}

TEST_F(Manager, ShortLegsGoExceptTheActiveOne) {
  fly(HOME, 500.0, 100.0, 0.0);
  auto* active = new ScriptedLeg("A");
  auto* shortOne = new ScriptedLeg("S");
  auto* longOne = new ScriptedLeg("L");
  longOne->setCourseList({CourseElement{HOME, 0, 0, false}, CourseElement{at(0, 100), 0, 0, false}});
  manager->addProcedure(active);
  manager->addProcedure(shortOne);
  manager->addProcedure(longOne);
  manager->setCurrentProcedure(0);
  const unsigned revision = manager->getRevision();
  manager->removeProceduresWithShortCourseLists(0.01, true);
  ASSERT_EQ(manager->getProcedureCount(), 2u);
  EXPECT_EQ(manager->getProcedures().front(), active);
  EXPECT_EQ(manager->getProcedures().back(), longOne);
  EXPECT_EQ(manager->getRevision(), revision + 2) << "removed, then recomputed";
  EXPECT_EQ(active->recalculations, 1);
  manager->removeProceduresWithShortCourseLists(0.01, true);
  EXPECT_EQ(manager->getRevision(), revision + 2) << "nothing removed, nobody told";
  // An empty plan is never recomputed and tells nobody.
  manager->deleteAllProcedures();
  const unsigned empty = manager->getRevision();
  manager->calculateCourseList(true, false);
  EXPECT_EQ(manager->getRevision(), empty);
}

// What an autopilot link is told of the guidance's age: when the position it was computed from
// arrived, never a time for a position its sensor reports wrong, for no position, or for a leg
// not updated since it became active.
TEST_F(Manager, TheGuidanceTellsWhenItsPositionArrived) {
  setTestClock(500.0);
  auto time = [this] { return manager->getGuidancePositionTime(); };
  EXPECT_TRUE(std::isnan(time())) << "no leg";
  fly(HOME, 500.0, 100.0, 0.0, 1);
  DirectProcedure* first = legTo(at(0.0, 3000.0));
  manager->addProcedure(first);
  manager->calculateCourseList(true, false);
  EXPECT_EQ(time(), 500.0);

  // The same record a second later: the guidance is as old as it.
  advanceTestClock(1.0);
  manager->Update(false);
  EXPECT_EQ(time(), 500.0);
  // A new record (a new stamp) is new from when the plan first reads it.
  fly(at(0.0, 100.0), 500.0, 100.0, 0.0, 2);
  advanceTestClock(0.5);
  manager->Update(false);
  EXPECT_EQ(time(), 501.5);

  // Its sensor reports it wrong (its link lost): none.
  ctx.sensors.sensor->warnings[ISensorData::POSITION_DATA] = ISensor::WRONG;
  manager->Update(false);
  EXPECT_TRUE(std::isnan(time()));
  ctx.sensors.sensor->warnings.clear();
  manager->Update(false);
  EXPECT_EQ(time(), 501.5);

  // A leg made active is guided from the next update on.
  manager->addProcedure(legTo(at(3000.0, 3000.0)));
  EXPECT_TRUE(std::isnan(time()));
  manager->Update(false);
  EXPECT_EQ(time(), 501.5);

  // No position (a placeholder): none.
  fly(ChartPosition(-10.0, -10.0), 400.0, 0.0, 0.0, 0);
  manager->Update(false);
  EXPECT_TRUE(std::isnan(time()));
  clearTestClock();
}
