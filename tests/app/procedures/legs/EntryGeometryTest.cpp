// The transitions to a fix: the shortest turn-straight-turn entry (its far part, its degenerate
// cases, and its length against an independent table), the interception of a course line, and
// the holding entry by sector.
#include "EntryGeometry.h"

#include "CourseListGeometry.h"
#include "Geodesy.h"
#include "PanelServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Vec = irr::core::vector3d<double>;

const ChartPosition FIX(9.0, 49.0);
constexpr double NM = 1852.0;
// 120 kt at 2.5 deg/s, with the degrees per radian the program's courses use.
constexpr double RADIUS = 120.0 * NM / 3600.0 / (2.5 / 57.29577950560105);

// The position `east` and `north` metres from origin in its flat frame.
ChartPosition offset(const ChartPosition& origin, double east, double north) {
  return Vector3df642ChartPosition(origin, Vec(east, 0.0, north));
}

// Metres east and north of FIX.
Vec local(const ChartPosition& p) { return ChartPosition2Vector3df64(FIX, p, 0.0); }

double length(const CourseList& list) {
  double total = 0.0;
  for (auto it = list.begin(); it != list.end() && std::next(it) != list.end(); ++it)
    total += calcDistance2(it->position, std::next(it)->position);
  return total;
}

bool finite(const CourseList& list) {
  for (const CourseElement& e : list) {
    if (!std::isfinite(e.position.longitude) || !std::isfinite(e.position.latitude) ||
        !std::isfinite(e.altitude) || !std::isfinite(e.course))
      return false;
  }
  return true;
}

// Only the log of the services is used.
class LogOnly : public PanelServices {
 public:
  SensorManager* getSensorManager() override { return nullptr; }
  ProcedureManager* getProcedureManager() override { return nullptr; }
  bool getActiveLeg(ActiveLeg&) override { return false; }
  AircraftManager* getAircraftManager() override { return nullptr; }
  PanelManager* getPanelManager() override { return nullptr; }
  units::UnitConverter* getUnitConverter() override { return nullptr; }
  bool isPortrait() override { return false; }
  void writeLog(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

}  // namespace

TEST(PerfectEntry, FliesDirectlyFirstOnlyBeyondFiftyMiles) {
  // Due south of the fix on its meridian: the farthest start the program measures at no more
  // than 50 NM, and one metre farther.
  double latitude = FIX.latitude - 92600.0 / 6371000.785 * 180.0 / 3.14159265358979323846;
  while (calcDistance2(ChartPosition(FIX.longitude, latitude), FIX) > 92600.0)
    latitude = std::nextafter(latitude, 90.0);
  while (calcDistance2(ChartPosition(FIX.longitude, std::nextafter(latitude, -90.0)), FIX) <=
         92600.0)
    latitude = std::nextafter(latitude, -90.0);
  const ChartPosition limit(FIX.longitude, latitude);

  LogOnly log;
  const CourseList near = calcPerfectEntry(limit, 1000.0, 0.0, FIX, 500.0, 0.0, 120.0, 2.5, &log);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_NEAR(length(near), 92600.0, 5.0) << "straight in on the course";

  const ChartPosition farther = offset(limit, 0.0, -1.0);
  const CourseList far = calcPerfectEntry(farther, 1000.0, 0.0, FIX, 500.0, 0.0, 120.0, 2.5, &log);
  ASSERT_EQ(log.lines, std::vector<std::string>{"D-> to faf\n"});
  // The direct part ends where the entry starts again: the one point given twice.
  int joins = 0;
  for (auto it = far.begin(); std::next(it) != far.end(); ++it) {
    if (it->position != std::next(it)->position) continue;
    if (std::fabs(calcDistance2(it->position, FIX) - 46300.0) < 1.0) ++joins;
  }
  EXPECT_EQ(joins, 1);
  EXPECT_EQ(far.back().position, FIX);
  EXPECT_DOUBLE_EQ(far.front().altitude, 1000.0);
  EXPECT_DOUBLE_EQ(far.back().altitude, 500.0);
  for (const CourseElement& e : far) EXPECT_TRUE(e.entry);
}

TEST(PerfectEntry, StraightInKeepsTheRepeatedTangentPoints) {
  const ChartPosition start = offset(FIX, 0.0, -10000.0);
  const CourseList list = calcPerfectEntry(start, 300.0, 0.0, FIX, 300.0, 0.0, 120.0, 2.5);
  // Start, the tangent point on the start circle (the start), the tangent point on the target
  // circle, the walked target point and the exact target (all three the target).
  ASSERT_EQ(list.size(), 5u);
  std::vector<CourseElement> points(list.begin(), list.end());
  EXPECT_LT(calcDistance2(points[1].position, start), 1e-3);
  for (int i = 2; i < 5; ++i) EXPECT_LT(calcDistance2(points[i].position, FIX), 1e-3) << i;
  EXPECT_EQ(points[4].position, FIX);
  // A point on the same place as the next one flies that one's course, not the bearing 0 of
  // no distance (here the same thing: due north).
  for (const CourseElement& e : points) EXPECT_NEAR(Angle180(e.course), 0.0, 0.01);
  EXPECT_NEAR(length(list), 10000.0, 1.0);

  // Flying east on the same line: the same holds for any course (the great circle east meets
  // the meridians a little off 90 degrees).
  const ChartPosition west = offset(FIX, -8000.0, 0.0);
  const CourseList east = calcPerfectEntry(west, 300.0, 90.0, FIX, 300.0, 90.0, 120.0, 2.5);
  ASSERT_EQ(east.size(), 5u);
  for (const CourseElement& e : east) EXPECT_NEAR(e.course, 90.0, 0.05);
}

TEST(PerfectEntry, EqualCandidatesKeepTheirOrderAndNarrowPairsAreSkipped) {
  // Flying away from the fix on its course line: a right and a left circuit are equally short;
  // the right turn comes first in the order.
  const ChartPosition behind(FIX.longitude, FIX.latitude + 0.03);
  const CourseList uTurn = calcPerfectEntry(behind, 0.0, 0.0, FIX, 0.0, 0.0, 120.0, 2.5);
  ASSERT_GT(uTurn.size(), 3u);
  EXPECT_GT(local(std::next(uTurn.begin(), 2)->position).X, 1.0) << "turned right";
  const double straight = calcDistance2(behind, FIX);
  EXPECT_NEAR(length(uTurn), straight + 2.0 * 3.14159265 * RADIUS, 0.01 * straight);

  // Right, then left: the S of two half circles that touch (centres 2r apart) leads exactly
  // onto the fix flying north. The pair has no straight part, so it is skipped, and the way is
  // longer than the two half circles.
  const ChartPosition start = offset(FIX, -4.0 * RADIUS, 0.0);
  const CourseList list = calcPerfectEntry(start, 0.0, 0.0, FIX, 0.0, 0.0, 120.0, 2.5);
  EXPECT_GT(length(list), 2.0 * 3.14159265 * RADIUS + 1000.0);
  EXPECT_EQ(list.back().position, FIX);
  EXPECT_DOUBLE_EQ(list.back().course, 0.0);
  EXPECT_TRUE(finite(list));
}

// Start states on a grid around the fix: the length flown within 1 % of the shortest
// turn-straight-turn path that tools/shortestentry/shortest_entry_table.py works out from the
// headings of the tangents.
TEST(PerfectEntry, LengthMatchesTheShortestPathTable) {
  std::ifstream in(VELTRIN_FIXTURES_DIR "/entry/shortest-entry.txt");
  ASSERT_TRUE(in) << "the table is missing";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double speed, rate, east, north, startCourse, fixCourse, expected;
    ASSERT_TRUE(fields >> speed >> rate >> east >> north >> startCourse >> fixCourse >> expected)
        << line;
    const CourseList list = calcPerfectEntry(offset(FIX, east, north), 0.0, startCourse, FIX,
                                             0.0, fixCourse, speed, rate);
    EXPECT_NEAR(length(list), expected, 0.01 * expected) << line;
    EXPECT_EQ(list.back().position, FIX) << line;
    ++rows;
  }
  EXPECT_GT(rows, 600);
}

TEST(PerfectEntry, DegenerateStatesEndAtTheTarget) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    ChartPosition start;
    double course, speed, rate;
  };
  const Case cases[] = {
      {"speed 0", offset(FIX, 3000.0, -2000.0), 45.0, 0.0, 2.5},
      {"rate 0", offset(FIX, 3000.0, -2000.0), 45.0, 120.0, 0.0},
      {"speed no number", offset(FIX, 3000.0, -2000.0), 45.0, nan, 2.5},
      {"course no number", offset(FIX, 3000.0, -2000.0), nan, 120.0, 2.5},
      {"on the target on its course", FIX, 270.0, 120.0, 2.5},
      {"on the target, the other way", FIX, 90.0, 120.0, 2.5},
  };
  for (const Case& c : cases) {
    const CourseList list = calcPerfectEntry(c.start, 800.0, c.course, FIX, 200.0, 270.0,
                                             c.speed, c.rate);
    ASSERT_FALSE(list.empty()) << c.what;
    EXPECT_LT(list.size(), 100u) << c.what;
    EXPECT_TRUE(finite(list)) << c.what;
    EXPECT_EQ(list.back().position, FIX) << c.what;
    EXPECT_DOUBLE_EQ(list.back().course, 270.0) << c.what;
    EXPECT_DOUBLE_EQ(list.back().altitude, 200.0) << c.what;
  }
  // No distance to fly: the target altitude throughout.
  const CourseList here = calcPerfectEntry(FIX, 800.0, 270.0, FIX, 200.0, 270.0, 120.0, 2.5);
  EXPECT_EQ(here.size(), 2u);
  for (const CourseElement& e : here) EXPECT_DOUBLE_EQ(e.altitude, 200.0);
}

TEST(Interception, ParallelLinesMoveTheLineOntoTheStart) {
  // The course line runs north to the fix; the start lies 3 km east of it, flying north: with
  // an intercept angle of 0 the two lines never meet.
  const ChartPosition start = offset(FIX, 3000.0, -10000.0);
  const CourseList list = calculateInterception(start, 0.0, 500.0, FIX, 0.0, 500.0, 2.5, 120.0,
                                                false, 0.0, 15.0, false, false);
  ASSERT_FALSE(list.empty());
  EXPECT_LT(calcDistance2(list.back().position, start), 1.0);
  EXPECT_LT(calcDistance2(list.front().position, start), 1.0);
  EXPECT_TRUE(finite(list));
}

TEST(Interception, EndAtFixMovesTheJoiningTurnOnlyBeforeTheFix) {
  // Course 000 to the fix, intercept angle 30: the joining turn at the fix turns from 180 to
  // 150, and the aircraft flies 330 towards the line.
  const double w = 180.0, heading = 150.0;
  const CourseList joinAtFix =
      calcTurn(FIX, w, heading, 2.5, 120.0, 0.0f, 0.0f, true, 15.0, true);
  const ChartPosition turnEnd = joinAtFix.back().position;
  struct Case {
    double shift;   // metres along 180 from the end of the unmoved turn, where the start's
                    // track crosses its line
    double endsAt;  // metres from the fix, along 180, where the list ends
  };
  const Case cases[] = {
      {20.0, 20.0},   // a shift of 30 m or less: no extra point at the fix
      {40.0, 0.0},    // larger: the list ends at the fix itself
      {-600.0, 0.0},  // crossing beyond the fix: the turn stays where it is
  };
  for (const Case& c : cases) {
    const ChartPosition crossing = offset(turnEnd, 0.0, -c.shift);
    const ChartPosition start = Vector3df642ChartPosition(
        crossing, Vec(std::sin(heading * 0.017453292519943295),
                      0.0, std::cos(heading * 0.017453292519943295)) * 1500.0);
    const CourseList list = calculateInterception(start, 330.0, 500.0, FIX, 0.0, 500.0, 2.5,
                                                  120.0, false, 30.0, 15.0, true, true);
    ASSERT_FALSE(list.empty()) << c.shift;
    const Vec end = local(list.back().position);
    // The test's own frames are a little off the function's at 1.5 km.
    EXPECT_NEAR(end.X, 0.0, 1.0) << c.shift;
    EXPECT_NEAR(-end.Z, c.endsAt, 1.0) << c.shift;
    EXPECT_LT(calcDistance2(list.front().position, start), 1e-3) << "the start is kept";
    EXPECT_NEAR(Angle180(list.back().course), 0.0, 0.5) << c.shift;
    EXPECT_TRUE(finite(list));
  }
}

TEST(HoldingEntry, NothingWithinAHundredMetresOfTheFix) {
  struct Case {
    double metres;
    bool empty;
  };
  for (const Case& c : {Case{99.0, true}, Case{99.99, true}, Case{100.01, false}}) {
    const CourseList list = calcEntry(offset(FIX, 0.0, -c.metres), 300.0, 0.0, FIX, 0.0, 300.0,
                                      120.0, 2.5, 2.0, true, false, false);
    EXPECT_EQ(list.empty(), c.empty) << c.metres;
  }
}

TEST(HoldingEntry, TheSectorPicksTheEntry) {
  const double legMetres = 2.0 * NM;
  // Inbound course 000, right turns: the pattern lies east of the inbound line.
  // From the south on the inbound course: the direct sector, the way to the fix alone.
  const ChartPosition south = offset(FIX, 0.0, -10000.0);
  const CourseList direct =
      calcEntry(south, 300.0, 0.0, FIX, 0.0, 300.0, 120.0, 2.5, 2.0, true, false, false);
  const CourseList line = calcLine(south, FIX, 300.0, 300.0, true);
  ASSERT_EQ(direct.size(), line.size());
  EXPECT_EQ(direct.back().position, FIX);

  // From the north-west (the teardrop sector): the pattern ends a quarter of the leg length
  // before the fix on the inbound line, flying it.
  const ChartPosition northWest = offset(FIX, -5000.0, 8660.0);
  const CourseList teardrop =
      calcEntry(northWest, 300.0, 150.0, FIX, 0.0, 300.0, 120.0, 2.5, 2.0, true, false, false);
  const Vec end = local(teardrop.back().position);
  EXPECT_NEAR(end.X, 0.0, 1.0);
  EXPECT_NEAR(end.Z, -legMetres / 4.0, 1.0);
  EXPECT_NEAR(Angle180(teardrop.back().course), 0.0, 0.5);
  double farthest = 0.0, eastmost = 0.0;
  for (const CourseElement& e : teardrop) {
    const Vec p = local(e.position);
    if (p.Z < 0.0) farthest = std::max(farthest, -p.Z);
    eastmost = std::max(eastmost, p.X);
    EXPECT_TRUE(e.entry);
  }
  EXPECT_GT(farthest, legMetres) << "the teardrop flies a whole leg outbound";
  EXPECT_GT(eastmost, 100.0) << "and turns back on the holding side";

  // From 80 degrees off the outbound course on the other side (the parallel sector): nothing
  // more with the 75-degree limit, the parallel entry without it.
  const double bearing = 80.0;  // from the fix to the start
  const ChartPosition east = offset(FIX, 10000.0 * std::sin(bearing * 0.017453292519943295),
                                    10000.0 * std::cos(bearing * 0.017453292519943295));
  const CourseList limited =
      calcEntry(east, 300.0, 260.0, FIX, 0.0, 300.0, 120.0, 2.5, 2.0, true, false, true);
  EXPECT_LT(calcDistance2(limited.back().position, FIX), 1.0);
  // From 95 degrees off (beyond 90: the direct sector) nothing more, limit or not.
  const ChartPosition beyond = offset(FIX, 10000.0 * std::sin(95.0 * 0.017453292519943295),
                                      10000.0 * std::cos(95.0 * 0.017453292519943295));
  const CourseList direct95 =
      calcEntry(beyond, 300.0, 275.0, FIX, 0.0, 300.0, 120.0, 2.5, 2.0, true, false, false);
  EXPECT_LT(calcDistance2(direct95.back().position, FIX), 1.0);
  const CourseList parallel =
      calcEntry(east, 300.0, 260.0, FIX, 0.0, 300.0, 120.0, 2.5, 2.0, true, false, false);
  ASSERT_GT(parallel.size(), limited.size());
  double westmost = 0.0;
  farthest = 0.0;
  for (const CourseElement& e : parallel) {
    const Vec p = local(e.position);
    farthest = std::max(farthest, -p.Z);
    westmost = std::min(westmost, p.X);
  }
  EXPECT_GT(farthest, legMetres) << "a whole leg outbound";
  EXPECT_LT(westmost, -100.0) << "on the side away from the pattern";
  const double left = calcDistance2(parallel.back().position, FIX);
  EXPECT_GT(left, 100.0);
  EXPECT_LT(left, legMetres);
  EXPECT_TRUE(finite(parallel));
}
