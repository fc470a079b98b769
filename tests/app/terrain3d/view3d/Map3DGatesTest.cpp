// The tunnel gates of the 3D view as geometry: sizes, colours, headings and where the gates of a
// course list stand around the aircraft.
#include "Geodesy.h"
#include "Map3DGates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const ChartPosition kAircraft(9.1, 48.52);
constexpr double kAltitude = 1000.0;
constexpr double kSpacing = 1000.0;

// A course point east and north of the aircraft (metres).
CourseElement point(double east, double north, double course = 0.0, bool entry = false,
                    double altitude = kAltitude) {
  CourseElement e;
  e.position = Vector3df642ChartPosition(kAircraft, irr::core::vector3d<double>(east, 0.0, north));
  e.altitude = altitude;
  e.course = course;
  e.entry = entry;
  return e;
}

std::vector<Map3DGate> gates(const CourseList& list) {
  return Map3DGates::gatesAlong(list, kAircraft, kAltitude, kSpacing);
}

// The gates' north offsets, rounded to metres, in drawing order.
std::vector<long> norths(const std::vector<Map3DGate>& g) {
  std::vector<long> out;
  for (const Map3DGate& gate : g) out.push_back(std::lround(gate.position.Z));
  return out;
}

TEST(Map3DGates, ScaleFollowsTheLegsChecks) {
  const struct {
    bool checkCourse, checkAltitude;
    irr::core::vector3df scale;
  } cases[] = {
      {false, true, {33, 100, 66}},
      {false, false, {33, 33, 66}},
      {true, false, {40, 33, 66}},
  };
  for (const auto& c : cases) {
    Map3DGateLeg leg;
    leg.checkCourse = c.checkCourse;
    leg.positionTolerance = 20.0;
    leg.checkAltitude = c.checkAltitude;
    leg.altitudeTolerance = 50.0;
    EXPECT_EQ(Map3DGates::gateScale(leg), c.scale) << c.checkCourse << c.checkAltitude;
  }
}

TEST(Map3DGates, HeadingsTurnTheShorterWay) {
  const struct {
    double from, to, f, heading;
  } cases[] = {
      {350, 10, 0.5, 0},  {10, 350, 0.5, 0},  {350, 10, 0.25, 355}, {90, 180, 0.5, 135},
      {-10, 370, 0.5, 0}, {350, 10, 1.0, 10}, {0, 180, 0.5, 90},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(std::fmod(Map3DGates::interpolateCourse(c.from, c.to, c.f) + 0.5, 360.0) - 0.5,
                c.heading, 1e-9)
        << c.from << " -> " << c.to << " at " << c.f;
}

TEST(Map3DGates, A2500MetreSegmentGetsGatesEveryKilometreAndTheEndGate) {
  // From 1200 m south of the aircraft to 1300 m north: the nearest point is 1200 m along.
  const CourseList list{point(0, -1200), point(0, 1300)};
  const std::vector<Map3DGate> g = gates(list);
  EXPECT_EQ(norths(g), (std::vector<long>{800, -200, -1200, 1300}))
      << "2000 m ahead first, then 1000 and 0 behind, then the end gate";
  for (const Map3DGate& gate : g) {
    EXPECT_NEAR(gate.position.X, 0.0f, 0.01f);
    EXPECT_NEAR(gate.position.Y, float(kAltitude), 0.01f);
  }
}

TEST(Map3DGates, PastTheLastStepTheFirstGateAheadStandsOnTheSegmentsEnd) {
  const CourseList list{point(0, -2200), point(0, 300), point(0, 5000)};
  const std::vector<Map3DGate> g = gates(list);
  ASSERT_FALSE(g.empty());
  EXPECT_EQ(std::lround(g.front().position.Z), 300);
  EXPECT_EQ(norths(g), (std::vector<long>{300, -200, -1200, -2200, 1300, 2300, 3300, 4300, 5000}))
      << "the next segment's start is that same gate, drawn once";
}

TEST(Map3DGates, GatesFollowTheRouteAndTakeEachSegmentsColour) {
  // Three segments; the aircraft is nearest the middle one, whose start is an entry point.
  const CourseList list{point(0, -3000, 0), point(0, -500, 0, true), point(0, 1700, 0),
                        point(0, 3000, 0)};
  // Blue where an entry point ends the segment, magenta elsewhere.
  const irr::video::SColor blue(0xFF0080FF), magenta(0xFFFF00FF);
  const std::vector<Map3DGate> g = gates(list);
  struct Want {
    long north;
    irr::video::SColor colour;
  };
  const std::vector<Want> want = {
      {500, blue},     {1500, blue},     // the middle segment ahead
      {-500, blue},                      // and behind, back to its start
      {1700, magenta}, {2700, magenta},  // the last segment from its start, in its colour
      {3000, magenta},                   // the end gate
      {-1500, blue},   {-2500, blue},    // back along the first segment (flag at its end)
  };
  ASSERT_EQ(g.size(), want.size()) << ::testing::PrintToString(norths(g));
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(std::lround(g[i].position.Z), want[i].north) << i;
    EXPECT_EQ(g[i].colour, want[i].colour) << i;
  }
}

TEST(Map3DGates, AlongACourseThroughNorthNoGateStandsAlongTheCourse) {
  const CourseList list{point(0, 0, 350), point(0, 2000, 10)};
  const std::vector<Map3DGate> g = gates(list);
  ASSERT_EQ(g.size(), 3u);
  const double want[] = {350, 0, 10};  // at 0, 1000 (ahead of the aircraft) and the end
  const long at[] = {0, 1000, 2000};
  const std::vector<long> n = norths(g);
  for (size_t i = 0; i < 3; ++i) {
    const size_t k = size_t(std::find(n.begin(), n.end(), at[i]) - n.begin());
    ASSERT_LT(k, g.size()) << at[i];
    EXPECT_NEAR(std::fabs(AngleDiff(g[k].heading, want[i])), 0.0, 1e-3) << at[i];
  }
}

TEST(Map3DGates, AtMost100AheadAnd50Behind) {
  const CourseList list{point(0, -200500), point(0, 199500)};
  const std::vector<Map3DGate> g = gates(list);
  int ahead = 0, behind = 0;
  for (const Map3DGate& gate : g) (gate.position.Z > 0 ? ahead : behind)++;
  EXPECT_EQ(ahead, 100) << "and no end gate";
  EXPECT_EQ(behind, 50);
}

TEST(Map3DGates, NothingForTooFewPointsAShortNearestSegmentOrNoNumbers) {
  const struct {
    std::string what;
    CourseList list;
    double altitude, spacing;
  } cases[] = {
      {"no points", {}, kAltitude, kSpacing},
      {"one point", {point(0, 100)}, kAltitude, kSpacing},
      {"nearest segment of no length",
       {point(0, 0), point(0, 0), point(0, 9000)},
       kAltitude,
       kSpacing},
      {"altitude not a number", {point(0, 0), point(0, 2000)}, std::nan(""), kSpacing},
      {"spacing 0", {point(0, 0), point(0, 2000)}, kAltitude, 0.0},
      {"course point altitude not a number",
       {point(0, 0, 0, false, std::nan("")), point(0, 2000)},
       kAltitude,
       kSpacing},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(Map3DGates::gatesAlong(c.list, kAircraft, c.altitude, c.spacing).empty()) << c.what;
}

}  // namespace
