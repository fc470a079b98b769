// The holding leg without a chart: its racetrack against geodesics of GeographicLib on the
// program's sphere, its entry, its altitude, its record with good and bad values, and the course
// its factory suggests.
#include "HoldingProcedure.h"
#include "HoldingProcedureFactory.h"

#include "Geodesy.h"
#include "IniFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// A VOR at 50 N; 120 kt at 2.5 deg/s give a turn radius of 1414.82 m.
const ChartPosition VOR(8.5, 50.0);
constexpr double EARTH_RADIUS = 6371000.785;
constexpr double TRUE_PI = 3.14159265358979323846;
constexpr double TURN_DIAMETER = 2.0 * 120.0 * 1852.0 / 3600.0 / (2.5 / 57.29577950560105);
// printf "50 8.5 270 3704\n" | GeodSolve -p 9 -e 6371000.785 0: 2 NM from the VOR on the
// outbound course of an inbound course 090.
const ChartPosition INBOUND_START(8.44817749697348, 49.99998846000340);

struct Unit {
  double x, y, z;
};
Unit unit(const ChartPosition& p) {
  const double d = TRUE_PI / 180.0;
  const double c = std::cos(p.latitude * d);
  return {c * std::cos(p.longitude * d), std::sin(p.latitude * d), c * std::sin(p.longitude * d)};
}

// Signed distance in metres from the great circle through a and b (positive on the side of
// `side`).
double crossTrack(const ChartPosition& a, const ChartPosition& b, const ChartPosition& side,
                  const ChartPosition& p) {
  const Unit u = unit(a), v = unit(b);
  Unit n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  const auto along = [&](const ChartPosition& q) {
    const Unit w = unit(q);
    return std::asin((n.x * w.x + n.y * w.y + n.z * w.z) / length) * EARTH_RADIUS;
  };
  return along(side) > 0.0 ? along(p) : -along(p);
}

std::unique_ptr<HoldingProcedure> holding(bool right) {
  auto leg = std::make_unique<HoldingProcedure>(VOR, 90.0, 2.0, right, nullptr);
  leg->generalValues().targetTurnRate = 2.5;
  leg->generalValues().targetGroundSpeed = 120.0;
  return leg;
}

std::vector<CourseElement> points(const IProcedure& leg) {
  return {leg.getCourseList().begin(), leg.getCourseList().end()};
}

}  // namespace

TEST(HoldingProcedure, RacetrackMatchesTheGeodesics) {
  for (const bool right : {true, false}) {
    SCOPED_TRACE(right ? "right turns" : "left turns");
    auto leg = holding(right);
    leg->setFreePosition(VOR);
    leg->setLocationAltitude(600.0);
    leg->calculateCourseList(ChartPosition(8.3, 50.1), 300.0, 45.0);
    const std::vector<CourseElement> list = points(*leg);
    ASSERT_GT(list.size(), 10u);
    // Without a location to reach there is no entry: the first turn starts at the fix.
    EXPECT_EQ(list.front().position, VOR);
    for (const CourseElement& e : list) {
      EXPECT_FALSE(e.entry);
      EXPECT_DOUBLE_EQ(e.altitude, 600.0);
    }
    // The inbound leg: its five points from 2 NM out on the outbound bearing to the fix.
    const CourseElement& inboundStart = list[list.size() - 5];
    EXPECT_LT(calcDistance2(inboundStart.position, INBOUND_START), 5.0);
    EXPECT_EQ(list.back().position, VOR);
    for (size_t i = list.size() - 5; i < list.size(); ++i) EXPECT_NEAR(list[i].course, 90.0, 0.1);
    // The widest offset from the inbound line is one turn diameter, on the side of the turns
    // (south of an eastbound inbound leg for right turns).
    const ChartPosition turnSide(8.5, right ? 49.9 : 50.1);
    double widest = 0.0, otherSide = 0.0;
    for (const CourseElement& e : list) {
      const double offset = crossTrack(INBOUND_START, VOR, turnSide, e.position);
      widest = std::max(widest, offset);
      otherSide = std::min(otherSide, offset);
    }
    EXPECT_NEAR(widest, TURN_DIAMETER, 5.0);
    EXPECT_GT(otherSide, -5.0);
    EXPECT_FALSE(leg->shallSwitchToNextProc());
    leg->updatePosRelated(VOR, 600.0, 120.0, 90.0);
    EXPECT_FALSE(leg->shallSwitchToNextProc()) << "the holding is never left by itself";
  }
}

TEST(HoldingProcedure, EntryLeadsToTheSameCircuit) {
  auto atFix = holding(true);
  atFix->setFreePosition(VOR);
  atFix->calculateCourseList(VOR, 450.0, 0.0);
  const std::vector<CourseElement> circuit = points(*atFix);

  // A free position (kind 1) gets the entry in front: every entry point is marked, and what
  // follows is the circuit, flown at the start altitude while the target altitude is "auto".
  auto leg = holding(true);
  EXPECT_EQ(leg->getLocationType(), 1);
  EXPECT_EQ(leg->getName(), "Holding at: User Position");
  leg->calculateCourseList(ChartPosition(8.45, 50.06), 450.0, 200.0);
  const std::vector<CourseElement> list = points(*leg);
  ASSERT_GT(list.size(), circuit.size());
  const size_t entry = list.size() - circuit.size();
  for (size_t i = 0; i < entry; ++i) EXPECT_TRUE(list[i].entry) << i;
  EXPECT_EQ(list[entry - 1].position, VOR);
  EXPECT_NEAR(list[entry - 1].course, 90.0, 1e-9);
  for (size_t i = 0; i < circuit.size(); ++i) {
    EXPECT_EQ(list[entry + i].position, circuit[i].position) << i;
    EXPECT_FALSE(list[entry + i].entry) << i;
    EXPECT_DOUBLE_EQ(list[entry + i].altitude, 450.0) << i;
  }
}

TEST(HoldingProcedure, RecordRoundTripsItsOwnKeys) {
  struct Case {
    double course, length;
    bool right;
    const char *courseText, *lengthText, *rightText;
  };
  const Case cases[] = {
      {123.456789, 2.0, true, "123.457", "2", "1"},
      {359.9, 0.5, false, "359.9", "0.5", "0"},
      {0.0, 50.0, true, "0", "50", "1"},
  };
  for (const Case& c : cases) {
    HoldingProcedure leg(VOR, c.course, c.length, c.right, nullptr);
    IniFile file;
    leg.insertInIni(nullptr, &file, "plan", 3);
    EXPECT_EQ(file.get("plan", "proc[3].course"), c.courseText);
    EXPECT_EQ(file.get("plan", "proc[3].dmedistance"), c.lengthText);
    EXPECT_EQ(file.get("plan", "proc[3].rightturns"), c.rightText);
    EXPECT_EQ(file.get("plan", "proc[3].loctype"), "1");
    HoldingProcedure back(nullptr, nullptr, &file, "plan", 3);
    EXPECT_TRUE(back.isRecordUsable());
    EXPECT_NEAR(back.getInboundCourse(), c.course, 5e-4);
    EXPECT_DOUBLE_EQ(back.getLegLength(), c.length);
    EXPECT_EQ(back.getRightTurns(), c.right);
    EXPECT_EQ(back.getLocationType(), 1);
    EXPECT_EQ(back.getName(), "Holding at: User Position");
    EXPECT_EQ(back.getType(), IProcedure::Holding);
  }
}

TEST(HoldingProcedure, BadRecordValuesReadAsTheFallbacks) {
  struct Case {
    const char *course, *length, *right;  // null: the key is missing
    double readCourse, readLength;
    bool readRight;
  };
  const Case cases[] = {
      {"nan", "nan", "nan", 0.0, 2.0, false},
      {"1e999", "1e999", "1e999", 0.0, 2.0, false},
      {"-90", "-3", "-1", 270.0, 2.0, true},
      {"720.5", "0", "2", 0.5, 2.0, true},
      {"abc", "50.01", "abc", 0.0, 2.0, false},
      {nullptr, nullptr, nullptr, 0.0, 2.0, false},
      {" 45xyz", "49.5", "1", 45.0, 49.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.course ? c.course : "missing");
    IniFile file;
    HoldingProcedure(VOR, 10.0, 3.0, true, nullptr).insertInIni(nullptr, &file, "plan", 0);
    const auto put = [&](const char* key, const char* value) {
      if (value) {
        file.set("plan", key, value);
      } else {
        file.removeValue("plan", key);
      }
    };
    put("proc[0].course", c.course);
    put("proc[0].dmedistance", c.length);
    put("proc[0].rightturns", c.right);
    HoldingProcedure leg(nullptr, nullptr, &file, "plan", 0);
    EXPECT_DOUBLE_EQ(leg.getInboundCourse(), c.readCourse);
    EXPECT_DOUBLE_EQ(leg.getLegLength(), c.readLength);
    EXPECT_EQ(leg.getRightTurns(), c.readRight);
    leg.generalValues().targetTurnRate = 2.5;
    leg.calculateCourseList(VOR, 300.0, 0.0);
    EXPECT_LT(leg.getCourseList().size(), 200u);
    for (const CourseElement& e : leg.getCourseList()) {
      EXPECT_TRUE(std::isfinite(e.position.latitude) && std::isfinite(e.position.longitude));
    }
  }
}

TEST(HoldingProcedureFactory, DefaultCourseIsTheBearingUnlessTheFixIsWithinOneTurn) {
  // A standard-rate turn at 100 kt is about 1965 m across; without an aircraft profile the
  // one at 120 kt is taken.
  EXPECT_NEAR(HoldingProcedureFactory::referenceDiameter(100.0), 1965.03, 0.01);
  EXPECT_DOUBLE_EQ(HoldingProcedureFactory::referenceDiameter(-1.0), 2358.0396365416254);
  const auto south = [](double metres) {
    AircraftState s;
    s.position = Vector3df642ChartPosition(VOR, irr::core::vector3d<double>(0.0, 0.0, -metres));
    s.havePosition = true;
    s.heading = 250.0;
    s.haveHeading = true;
    return s;
  };
  struct Case {
    double metres, vno;
    bool fix;
    double course;
  };
  const Case cases[] = {
      {1000.0, 100.0, true, 250.0},  // closer than the turn: the heading
      {3000.0, 100.0, true, 0.0},    // farther: the course to the fix, due north
      {2300.0, -1.0, true, 250.0},   // no aircraft: 2358 m
      {2400.0, -1.0, true, 0.0},
      {3000.0, 100.0, false, 250.0},  // no fix: the heading
  };
  for (const Case& c : cases) {
    const double course =
        HoldingProcedureFactory::defaultCourse(south(c.metres), c.fix ? &VOR : nullptr, c.vno);
    EXPECT_NEAR(Angle180(course - c.course), 0.0, 1e-6) << c.metres << " " << c.vno;
  }
  AircraftState nothing;
  EXPECT_EQ(HoldingProcedureFactory::defaultCourse(nothing, &VOR, 100.0), 0.0);
  nothing.heading = 123.0;
  nothing.haveHeading = true;
  EXPECT_EQ(HoldingProcedureFactory::defaultCourse(nothing, &VOR, 100.0), 123.0);

  EXPECT_EQ(HoldingProcedureFactory::courseText(359.7), L"359");
  EXPECT_EQ(HoldingProcedureFactory::courseText(0.99), L"0");
  EXPECT_EQ(HoldingProcedureFactory::courseText(std::nan("")), L"0");
}
