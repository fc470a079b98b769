// Lines, turns, direct-to lists and guidance beside a line against GeographicLib's geodesics on
// a sphere of the program's earth radius (tests/fixtures/procedures/make_oracle.sh writes the
// expected values; the cases are in the *_cases.txt files beside it).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CourseListGeometry.h"
#include "Geodesy.h"
#include "LegGuidance.h"

namespace {

constexpr double EARTH_RADIUS = 6371000.785;
constexpr double TRUE_PI = 3.14159265358979323846;
constexpr double NM = 1852.0;

using Row = std::vector<std::string>;

std::vector<Row> readOracle(const std::string& name) {
  std::ifstream in(std::string(VELTRIN_FIXTURES_DIR) + "/procedures/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Row row;
    std::string f;
    while (fields >> f) row.push_back(f);
    rows.push_back(row);
  }
  return rows;
}

double num(const Row& row, size_t i) {
  return std::stod(row.at(i));
}

// Differences of angles in degrees, across the 0/360 and antimeridian seams.
double angleApart(double a, double b) {
  return std::fabs(std::remainder(a - b, 360.0));
}

// Unit vector of a position in full precision: an independent measure.
struct Unit {
  double x, y, z;
};
Unit unit(const ChartPosition& p) {
  const double d = TRUE_PI / 180.0;
  const double c = std::cos(p.latitude * d);
  return {c * std::cos(p.longitude * d), std::sin(p.latitude * d), c * std::sin(p.longitude * d)};
}

double metresApart(const ChartPosition& a, const ChartPosition& b) {
  const Unit u = unit(a), v = unit(b);
  const double cx = u.y * v.z - u.z * v.y, cy = u.z * v.x - u.x * v.z, cz = u.x * v.y - u.y * v.x;
  return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), u.x * v.x + u.y * v.y + u.z * v.z) *
         EARTH_RADIUS;
}

// Metres from p to the great circle through a and b.
double metresOffCircle(const ChartPosition& a, const ChartPosition& b, const ChartPosition& p) {
  const Unit u = unit(a), v = unit(b), w = unit(p);
  double nx = u.y * v.z - u.z * v.y, ny = u.z * v.x - u.x * v.z, nz = u.x * v.y - u.y * v.x;
  const double n = std::sqrt(nx * nx + ny * ny + nz * nz);
  return std::fabs(std::asin((nx * w.x + ny * w.y + nz * w.z) / n)) * EARTH_RADIUS;
}

TEST(CourseListOracle, LinesLieOnTheGreatCircle) {
  std::map<std::string, Row> lines;
  std::map<std::string, std::vector<Row>> points;
  for (const Row& row : readOracle("line_oracle.txt")) {
    if (row.at(0) == "line") lines[row.at(1)] = row;
    if (row.at(0) == "point") points[row.at(1)].push_back(row);
  }
  ASSERT_FALSE(lines.empty());
  for (const auto& [name, line] : lines) {
    const std::vector<Row>& expected = points[name];
    const ChartPosition start(num(expected.front(), 3), num(expected.front(), 4));
    const ChartPosition end(num(expected.back(), 3), num(expected.back(), 4));
    // Close ends are measured in the flat frame of the start: its courses only come near.
    const bool long_line = num(line, 3) > 7000.0;
    // The geodesy converts degrees with PI = 3.141592654 (every stored value depends on it),
    // which stretches longitudes by 1.1e-10 of their size: across the antimeridian that turns a
    // course by up to 1e-6 degrees more.
    const bool antimeridian = std::fabs(std::remainder(start.longitude, 360.0)) > 170.0 ||
                              std::fabs(std::remainder(end.longitude, 360.0)) > 170.0;
    const double slack = antimeridian ? 1e-6 : 0.0;
    const double startCourseTolerance = 1e-7 + slack;
    const double courseTolerance = 1e-6 + slack;
    const double endCourseTolerance = long_line ? courseTolerance : 0.05;

    const CourseList list = calcLine(start, end, 0.0, 0.0, false);
    ASSERT_EQ(list.size(), size_t(num(line, 2)) + 1) << name;
    auto got = list.begin();
    for (const Row& row : expected) {
      const int j = std::stoi(row.at(2));
      EXPECT_LT(angleApart(got->position.longitude, num(row, 3)), 1e-7) << name << " " << j;
      EXPECT_LT(std::fabs(got->position.latitude - num(row, 4)), 1e-7) << name << " " << j;
      const bool isEnd = got == list.begin() || std::next(got) == list.end();
      EXPECT_LT(angleApart(got->course, num(row, 5)), isEnd ? endCourseTolerance : courseTolerance)
          << name << " " << j;
      ++got;
    }
    if (long_line) {
      EXPECT_LT(angleApart(list.front().course, num(line, 4)), startCourseTolerance) << name;
    }
    EXPECT_LT(angleApart(list.back().course, num(line, 5)), endCourseTolerance) << name;
  }
}

TEST(CourseListOracle, TurnsKeepTheirRadius) {
  const std::vector<Row> rows = readOracle("turn_oracle.txt");
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    const std::string& name = row.at(0);
    const ChartPosition start(num(row, 1), num(row, 2));
    const double r = num(row, 8);
    const ChartPosition centre(num(row, 9), num(row, 10)), end(num(row, 11), num(row, 12));
    const CourseList turn = calcTurn(start, num(row, 3), num(row, 4), num(row, 5), num(row, 6),
                                     0.0f, 0.0f, false, 15.0, row.at(7) == "1");
    ASSERT_GE(turn.size(), 3u) << name;
    for (const CourseElement& e : turn) {
      EXPECT_NEAR(metresApart(e.position, centre), r, 0.5) << name << " course " << e.course;
    }
    EXPECT_LT(metresApart(turn.back().position, end), 0.5) << name;
  }
}

TEST(CourseListOracle, DirectToEndsOnItsTargetOnAStraightLine) {
  const std::vector<Row> rows = readOracle("direct_oracle.txt");
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    const std::string& name = row.at(0);
    const ChartPosition start(num(row, 1), num(row, 2)), target(num(row, 4), num(row, 5));
    const CourseList list = calcDirectWithStartingTurn(start, num(row, 3), target, 15.0,
                                                       num(row, 6), num(row, 7), 300, 300, false);
    EXPECT_EQ(list.front().position, start) << name;
    EXPECT_LT(angleApart(list.back().position.longitude, target.longitude), 1e-9) << name;
    EXPECT_LT(std::fabs(list.back().position.latitude - target.latitude), 1e-9) << name;

    // The final line runs from the point where the turn ends (it repeats there) to the target.
    auto exit = std::prev(list.end());
    while (exit != list.begin() && exit->position != std::prev(exit)->position) --exit;
    ASSERT_NE(exit, list.begin()) << name;
    for (auto it = exit; it != list.end(); ++it) {
      EXPECT_LT(metresOffCircle(exit->position, target, it->position), 0.1) << name;
    }
    // Flown from half way along it, the leg shows no cross-track error.
    auto halfway = std::next(exit, std::distance(exit, list.end()) / 2);
    LegGuidance g;
    g.setCourseList(list);
    g.updatePosRelated(halfway->position, 300, 120, halfway->course);
    EXPECT_LT(g.getCrossTrackDistance() * NM, 0.1) << name;
    g.updatePosRelated(target, 300, 120, list.back().course);
    EXPECT_LT(g.getCrossTrackDistance() * NM, 0.1) << name;
    EXPECT_TRUE(g.shallSwitchToNextProc()) << name;
  }
}

TEST(CourseListOracle, GuidanceBesideALine) {
  const std::vector<Row> rows = readOracle("abeam_oracle.txt");
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    const std::string& name = row.at(0);
    const ChartPosition start(num(row, 1), num(row, 2)), end(num(row, 3), num(row, 4));
    const double heading = num(row, 5), offset = num(row, 6);
    const ChartPosition aircraft(num(row, 7), num(row, 8));
    const double remaining = num(row, 9);

    LegGuidance g;
    g.setCourseList(calcLine(start, end, 300, 300, false));
    g.updatePosRelated(aircraft, 300, 120, heading);
    EXPECT_NEAR(g.getCrossTrackDistance() * NM, std::fabs(offset), std::fabs(offset) * 0.005)
        << name;
    // Right of the course the line lies to the left.
    EXPECT_EQ(g.getSteerRight(), offset < 0) << name;
    EXPECT_NEAR(g.getLength() * NM, remaining, remaining * 0.001) << name;
    EXPECT_EQ(g.getNextTurnPoint(), end) << name;
  }
}

}  // namespace
