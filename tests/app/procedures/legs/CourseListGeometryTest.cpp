// The course-list pieces the legs are built from: their shapes, counts and altitudes, and that
// bad numbers (speeds, rates, steps, lengths) still give short, finite lists.

#include "CourseListGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "Geodesy.h"

namespace {

// NaN compares false with every number, so a plain range check such as "below 1" lets it pass.
// That is why it is a case of its own beside zero, negative and infinite values in the bad-number
// tables.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Longitude comes first, then latitude, here and in at().
const ChartPosition ZURICH(8.5, 47.4);

std::vector<double> courses(const CourseList& list) {
  std::vector<double> result;
  for (const CourseElement& e : list) result.push_back(e.course);
  return result;
}

// An empty list passes, so this check says nothing about whether there are points. The tests pair
// it with a size check or with a look at the first or last point.
bool allFinite(const CourseList& list) {
  for (const CourseElement& e : list) {
    if (!std::isfinite(e.position.longitude) || !std::isfinite(e.position.latitude) ||
        !std::isfinite(e.altitude) || !std::isfinite(e.course)) {
      return false;
    }
  }
  return true;
}

double metresBetween(const ChartPosition& a, const ChartPosition& b) {
  return calcDistance2(a, b);
}

// The entry flag is left at its default. A test that needs it set, such as the one for reversing a
// list, does so afterwards.
CourseElement at(double lon, double lat, double course, double altitude = 0.0) {
  CourseElement e;
  e.position = ChartPosition(lon, lat);
  e.course = course;
  e.altitude = altitude;
  return e;
}

// The turn goes the shorter way, in full steps with the remainder last: 350 to 10 is 20 degrees to
// the right, so 350, then 365 folded to 5, then 10. Close to a reversal the flag decides instead
// of the shorter way: from 0 to 179.5 with the flag set the turn goes left through 180.5 degrees,
// four steps of 45 and a last one of 0.5.
TEST(CalcTurn, TurnsTheWayAndInTheStepsAsked) {
  struct Case {
    const char* name;
    double from, to, step;
    bool leftOnReversal;
    std::vector<double> expected;
  };
  // Equal courses still give two points, so a caller always has a first and a last one. The row
  // with -10 and 370 must match the row with 350 and 10.
  const Case cases[] = {
      {"equal courses", 90, 90, 15, false, {90, 90}},
      {"right through north", 350, 10, 15, false, {350, 5, 10}},
      {"left through north", 10, 350, 15, false, {10, 355, 350}},
      {"reversal, right", 0, 180, 45, false, {0, 45, 90, 135, 180}},
      {"reversal, left", 0, 180, 45, true, {0, 315, 270, 225, 180}},
      {"near reversal, right", 0, 179.5, 45, false, {0, 45, 90, 135, 179.5}},
      {"near reversal, left", 0, 179.5, 45, true, {0, 315, 270, 225, 180, 179.5}},
      {"90 in 15-degree steps", 0, 90, 15, false, {0, 15, 30, 45, 60, 75, 90}},
      {"90 in 45-degree steps", 0, 90, 45, false, {0, 45, 90}},
      {"courses outside 0..360", -10, 370, 15, false, {350, 5, 10}},
  };
  for (const Case& c : cases) {
    const CourseList turn =
        calcTurn(ZURICH, c.from, c.to, 3.0, 120.0, 300.0f, 300.0f, true, c.step, c.leftOnReversal);
    const std::vector<double> got = courses(turn);
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    // The courses are compared without folding, so the turn has to return them within 0..360
    // itself: 365 in place of 5 would fail.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-9) << c.name;
    EXPECT_EQ(turn.front().position, ZURICH) << c.name;
    for (const CourseElement& e : turn) EXPECT_TRUE(e.entry) << c.name;
  }
}

// The second point exists but adds no distance; a centimetre is left for rounding.
TEST(CalcTurn, EqualCoursesStayAtTheStart) {
  const CourseList turn = calcTurn(ZURICH, 90, 90, 3.0, 120.0, 0.0f, 0.0f, false, 15, false);
  ASSERT_EQ(turn.size(), 2u);
  EXPECT_LT(metresBetween(turn.back().position, ZURICH), 0.01);
}

// A quarter turn from north ends one radius to the side and one radius ahead. So both turns must
// end north of the start, and only the sign of the longitude change tells right from left.
TEST(CalcTurn, RightTurnsBendRightAndLeftTurnsLeft) {
  // Heading north: a right turn moves east of the start, a left one west.
  const CourseList right = calcTurn(ZURICH, 0, 90, 3.0, 120.0, 0, 0, false, 15, false);
  const CourseList left = calcTurn(ZURICH, 0, 270, 3.0, 120.0, 0, 0, false, 15, false);
  EXPECT_GT(right.back().position.longitude, ZURICH.longitude);
  EXPECT_LT(left.back().position.longitude, ZURICH.longitude);
  EXPECT_GT(right.back().position.latitude, ZURICH.latitude);
  EXPECT_GT(left.back().position.latitude, ZURICH.latitude);
}

// Rates below 1, and NaN, are treated as 1 degree per second, which bounds the radius. A negative
// rate does not swap the side of the turn: the courses alone choose it.
TEST(CalcTurn, SlowRatesTurnAtOneDegreePerSecond) {
  const CourseList reference = calcTurn(ZURICH, 0, 90, 1.0, 120.0, 0, 0, false, 15, false);
  for (double rate : {0.5, 0.0, -0.5, NaN}) {
    const CourseList turn = calcTurn(ZURICH, 0, 90, rate, 120.0, 0, 0, false, 15, false);
    ASSERT_EQ(turn.size(), reference.size()) << rate;
    EXPECT_LT(metresBetween(turn.back().position, reference.back().position), 1e-6) << rate;
  }
  // A faster rate draws a tighter turn.
  const CourseList tight = calcTurn(ZURICH, 0, 90, 3.0, 120.0, 0, 0, false, 15, false);
  // The radius is speed divided by turn rate: 120 kt is 61.7 m/s, so about 3537 m at 1 deg/s and
  // 1179 m at 3 deg/s. The distance from start to end shrinks by the same factor of three, well
  // below the half asked for here.
  EXPECT_LT(metresBetween(ZURICH, tight.back().position),
            metresBetween(ZURICH, reference.back().position) / 2.0);
}

// The altitude is shared out by degrees turned: 90 m over 90 degrees is 15 m for each 15-degree
// step, giving 100, 115 and so on up to 190 at the seventh point.
TEST(CalcTurn, AltitudeChangesWithTheAngleTurned) {
  const CourseList turn = calcTurn(ZURICH, 0, 90, 3.0, 120.0, 100.0f, 190.0f, false, 15, false);
  ASSERT_EQ(turn.size(), 7u);
  double expected = 100.0;
  for (const CourseElement& e : turn) {
    EXPECT_NEAR(e.altitude, expected, 1e-6);
    expected += 15.0;
  }
}

// A step of zero, a negative one or NaN could keep a turn loop from ever reaching its end course,
// and an infinite speed or course could spread NaN into each position. The contract is the same
// for all rows: at least two points, all finite, the first exactly at the start.
TEST(CalcTurn, BadNumbersGiveShortFiniteTurns) {
  struct Case {
    const char* name;
    double from, to, rate, speed, step;
  };
  const Case cases[] = {
      {"speed 0", 0, 90, 3, 0, 15},
      {"speed negative", 0, 90, 3, -120, 15},
      {"speed 1e30", 0, 270, 3, 1e30, 15},
      {"speed NaN", 0, 90, 3, NaN, 15},
      {"speed infinite", 0, 90, 3, INF, 15},
      {"rate infinite", 0, 90, INF, 120, 15},
      {"step 0", 0, 350, 3, 120, 0},
      {"step NaN", 0, 350, 3, 120, NaN},
      {"step negative", 0, 90, 3, 120, -15},
      {"courses NaN", NaN, NaN, 3, 120, 15},
      {"course infinite", INF, 90, 3, 120, 15},
  };
  for (const Case& c : cases) {
    const CourseList turn =
        calcTurn(ZURICH, c.from, c.to, c.rate, c.speed, 0.0f, 100.0f, false, c.step, false);
    EXPECT_GE(turn.size(), 2u) << c.name;
    // A full circle in one-degree steps has 361 points, so this limit leaves room for one more.
    EXPECT_LE(turn.size(), 362u) << c.name;
    EXPECT_TRUE(allFinite(turn)) << c.name;
    EXPECT_EQ(turn.front().position, ZURICH) << c.name;
  }
  // No speed: every point stays at the start.
  for (double speed : {0.0, NaN}) {
    // With no radius the points differ only in their course. The other bad speeds in the table are
    // held only to finite positions, not to a place.
    for (const CourseElement& e : calcTurn(ZURICH, 0, 90, 3, speed, 0, 0, false, 15, false)) {
      EXPECT_LT(metresBetween(e.position, ZURICH), 1e-6) << speed;
    }
  }
}

// The number of pieces is a power of two, at least two, that grows with the arc: 1 degree gives 8
// pieces and 9 points, 10 degrees give 64 pieces, 179 degrees give 1024. In these rows no piece is
// longer than 0.18 degrees.
TEST(CalcLine, CountsPiecesFromTheArc) {
  struct Case {
    double arcDegrees;
    size_t points;
  };
  for (const Case& c :
       {Case{0.0, 3}, Case{0.2, 3}, Case{1.0, 9}, Case{10.0, 65}, Case{179.0, 1025}}) {
    // On the equator the difference in longitude is the arc itself, so the table can state arcs
    // directly.
    const ChartPosition start(10.0, 0.0), end(10.0 + c.arcDegrees, 0.0);
    const CourseList line = calcLine(start, end, 0.0, 0.0, false);
    EXPECT_EQ(line.size(), c.points) << c.arcDegrees;
    EXPECT_EQ(line.front().position, start) << c.arcDegrees;
    EXPECT_EQ(line.back().position, end) << c.arcDegrees;
    EXPECT_TRUE(allFinite(line)) << c.arcDegrees;
  }
}

// The explicit subdivision count is an exponent less one: 2 gives 2^3 = 8 pieces and 9 points. The
// climb of 800 m is then 100 m per piece.
TEST(CalcLine, KeepsItsEndsAndInterpolatesAltitude) {
  const ChartPosition end(9.5, 47.9);
  const CourseList line = calcLine(ZURICH, end, 300.0, 1100.0, 2, true);
  ASSERT_EQ(line.size(), 9u);
  EXPECT_EQ(line.front().position, ZURICH);
  EXPECT_EQ(line.back().position, end);
  double expected = 300.0;
  for (const CourseElement& e : line) {
    EXPECT_NEAR(e.altitude, expected, 1e-9);
    EXPECT_TRUE(e.entry);
    expected += 100.0;
  }
}

// Each further level doubles the list, so the count must be limited before it is used. A negative
// one gives the smallest line of 3 points, and anything from the maximum upwards gives 2^11 + 1 =
// 2049.
TEST(CalcLine, ClampsTheSubdivisionCount) {
  const ChartPosition end(9.5, 47.9);
  EXPECT_EQ(calcLine(ZURICH, end, 0, 0, -5, false).size(), 3u);
  EXPECT_EQ(calcLine(ZURICH, end, 0, 0, kMaxLineSubdivision, false).size(), 2049u);
  EXPECT_EQ(calcLine(ZURICH, end, 0, 0, 1000, false).size(), 2049u);
  // The form that takes a course and a length obeys the same limit.
  EXPECT_EQ(calcLine(ZURICH, 45.0, 10.0, 0, 0, 1000, false).size(), 2049u);
}

// The length is in nautical miles: 2 * 1852 m = 3704 m. So short an arc gets the minimum of two
// pieces.
TEST(CalcLine, ByCourseEndsAtTheLengthAlongTheCourse) {
  const CourseList line = calcLine(ZURICH, 90.0, 2.0, 0.0, 0.0, false);
  EXPECT_NEAR(metresBetween(ZURICH, line.back().position), 3704.0, 0.01);
  EXPECT_NEAR(calcBearing2(ZURICH, line.back().position), 90.0, 1e-6);
  EXPECT_EQ(line.size(), 3u);
}

// Whatever the length, the line starts at the given point and never has more points than the
// largest subdivision allows.
TEST(CalcLine, ByCourseWithBadLengthsStaysFiniteAndShort) {
  for (double length : {0.0, NaN, INF, -INF, 1e30, -3.0}) {
    const CourseList line = calcLine(ZURICH, 45.0, length, 0.0, 0.0, false);
    EXPECT_GE(line.size(), 3u) << length;
    EXPECT_LE(line.size(), 2049u) << length;
    EXPECT_TRUE(allFinite(line)) << length;
    EXPECT_EQ(line.front().position, ZURICH) << length;
  }
  // These lengths are flown as zero: the line keeps its three points, all but on top of each
  // other. For the negative, the huge and the minus infinite length the end point is left open
  // here.
  for (double length : {0.0, NaN, INF}) {
    const CourseList line = calcLine(ZURICH, 45.0, length, 0.0, 0.0, false);
    EXPECT_EQ(line.size(), 3u) << length;
    EXPECT_LT(metresBetween(line.back().position, ZURICH), 0.01) << length;
  }
}

// Depth n gives 2^n pieces per segment, so 4 gives 16 pieces and 17 points. Depth 0 acts like 1,
// and large depths stop at 2^11 pieces. The same number means one level less here than as the
// count of calcLine(), where 2 already gives 9 points.
TEST(SubdivideCourseList, HalvesEverySegmentPerLevel) {
  const CourseList two = {at(8.5, 47.4, 0, 100), at(8.5, 47.6, 0, 300)};
  struct Case {
    int depth;
    size_t points;
  };
  for (const Case& c : {Case{0, 3}, Case{1, 3}, Case{2, 5}, Case{4, 17}, Case{1000, 2049}}) {
    const CourseList result = subdivideCourseList(two, c.depth);
    EXPECT_EQ(result.size(), c.points) << c.depth;
    EXPECT_EQ(result.front().position, two.front().position) << c.depth;
    EXPECT_EQ(result.back().position, two.back().position) << c.depth;
  }
  // Both ends lie on one meridian, so the halfway point is simply the mean latitude, 47.5, with
  // the mean altitude, 200.
  const CourseList halved = subdivideCourseList(two, 1);
  const CourseElement& middle = *std::next(halved.begin());
  EXPECT_NEAR(middle.position.latitude, 47.5, 1e-9);
  EXPECT_NEAR(middle.altitude, 200.0, 1e-9);
  // Folding to -180..180 lets a course just below 360 count as close to north.
  EXPECT_NEAR(Angle180(middle.course), 0.0, 1e-5);
  // Without a segment there is nothing to halve: empty stays empty and a single point stays
  // single.
  EXPECT_EQ(subdivideCourseList({}, 3).size(), 0u);
  EXPECT_EQ(subdivideCourseList({at(1, 2, 3)}, 3).size(), 1u);
}

// The target lies due south while the start course is north, yet no turn is drawn: within two
// radii the result must match calcLine() point for point.
TEST(CalcDirectWithStartingTurn, NearTargetGetsTheLineAlone) {
  // 120 kt at 3 deg/s: a radius of 1179 m; 2 km lies within two radii.
  const ChartPosition target(8.5, 47.382);
  const CourseList direct =
      calcDirectWithStartingTurn(ZURICH, 0.0, target, 15, 120.0, 3.0, 300.0, 500.0, false);
  const CourseList line = calcLine(ZURICH, target, 300.0, 500.0, false);
  ASSERT_EQ(direct.size(), line.size());
  auto l = line.begin();
  for (const CourseElement& e : direct) {
    EXPECT_EQ(e.position, l->position);
    EXPECT_NEAR(e.altitude, l->altitude, 1e-9);
    ++l;
  }
}

// The lead-in is five seconds of flight: 120 * 1852 * 5 / 3600 = 308.7 m. The line to the target
// starts again at its last point, so that position occurs twice in a row, and code that walks the
// list must cope with a segment of no length.
TEST(CalcDirectWithStartingTurn, TargetDeadAheadAddsNoTurnPoint) {
  const ChartPosition target(8.5, 47.6);
  const CourseList direct =
      calcDirectWithStartingTurn(ZURICH, 0.0, target, 15, 120.0, 3.0, 300.0, 300.0, false);
  // Lead-in (3 points, about 309 m) and the line from its end (3 points, about 22 km).
  ASSERT_EQ(direct.size(), 6u);
  auto joint = std::next(direct.begin(), 2);
  EXPECT_EQ(joint->position, std::next(joint)->position);
  EXPECT_NEAR(metresBetween(ZURICH, joint->position), 120.0 * 1852.0 * 5.0 / 3600.0, 0.01);
  EXPECT_EQ(direct.back().position, target);
}

// Worked through, the turn makes about 11 steps to 165 degrees. From there the target bears
// roughly 167, less than one step further, so the line begins there instead of a twelfth step to
// 180.
TEST(CalcDirectWithStartingTurn, TurnsTowardsTheTargetThenFliesStraightAtIt) {
  // Target behind on the right: the turn goes right, its courses grow beyond the start course.
  const ChartPosition target(8.6, 47.2);
  const CourseList direct =
      calcDirectWithStartingTurn(ZURICH, 0.0, target, 15, 120.0, 3.0, 300.0, 900.0, false);
  EXPECT_EQ(direct.front().position, ZURICH);
  EXPECT_EQ(direct.back().position, target);
  EXPECT_NEAR(direct.front().altitude, 300.0, 1e-9);
  EXPECT_NEAR(direct.back().altitude, 900.0, 1e-9);
  double previousAltitude = 0.0;
  for (const CourseElement& e : direct) {
    // Equal altitudes must be allowed, because the doubled point at the end of the turn adds no
    // distance.
    EXPECT_GE(e.altitude, previousAltitude);
    previousAltitude = e.altitude;
  }
  // After the three lead-in points the turn goes right in 15-degree steps and stops within one
  // step of the bearing to the target, where the line to it begins.
  auto it = std::next(direct.begin(), 3);
  // Counts the points whose course is exactly the next multiple of 15; the first one off that grid
  // belongs to the line. The turn's own start point is not repeated after the lead-in, so the
  // count begins at 15, not 0.
  int steps = 0;
  while (it != direct.end() && std::fabs(it->course - 15.0 * (steps + 1)) < 1e-9) ++steps, ++it;
  ASSERT_NE(it, direct.end());
  EXPECT_GT(steps, 5);
  EXPECT_GE(it->course, 15.0 * steps);
  EXPECT_LT(it->course, 15.0 * (steps + 1));
  EXPECT_EQ(it->position, std::prev(it)->position);
}

// No straight line leaves a circle towards a point inside it, so the turn never comes to face the
// target and must be cut off. One circle is 360 / 15 = 24 steps, between three lead-in points and
// a line of three.
TEST(CalcDirectWithStartingTurn, TargetInsideTheTurnCircleEndsAfterOneCircle) {
  // 120 kt at 20 deg/s: radius 177 m, lead-in one radius; the target lies inside the right
  // turn's circle yet more than two radii from the start.
  const ChartPosition target = Vector3df642ChartPosition(ZURICH, {296.0, 0.0, 296.0});
  ASSERT_GT(metresBetween(ZURICH, target), 2.0 * 177.0);
  const CourseList direct =
      calcDirectWithStartingTurn(ZURICH, 0.0, target, 15, 120.0, 20.0, 300.0, 300.0, false);
  EXPECT_LE(direct.size(), 3u + 24u + 3u);
  EXPECT_TRUE(allFinite(direct));
  EXPECT_EQ(direct.back().position, target);
}

TEST(CalcDirectWithStartingTurn, BadNumbersGiveShortFiniteListsEndingAtTheTarget) {
  const ChartPosition target(8.6, 47.2);
  struct Case {
    const char* name;
    double course, step, speed, rate;
  };
  const Case cases[] = {
      {"speed 0", 0, 15, 0, 3},          {"speed negative", 0, 15, -120, 3},
      {"speed 1e30", 0, 15, 1e30, 3},    {"speed NaN", 0, 15, NaN, 3},
      {"speed infinite", 0, 15, INF, 3}, {"rate 0", 0, 15, 120, 0},
      {"rate negative", 0, 15, 120, -3}, {"rate NaN", 0, 15, 120, NaN},
      {"rate tiny", 0, 15, 120, 1e-300}, {"rate huge", 0, 15, 120, 1e300},
      {"step 0", 0, 0, 120, 3},          {"step NaN", 0, NaN, 120, 3},
      {"course NaN", NaN, 15, 120, 3},   {"all zero", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const CourseList direct = calcDirectWithStartingTurn(ZURICH, c.course, target, c.step, c.speed,
                                                         c.rate, 0.0, 500.0, false);
    EXPECT_GE(direct.size(), 3u) << c.name;
    // Room for the lead-in, a full circle in one-degree steps and a line of 1024 pieces.
    EXPECT_LE(direct.size(), 3u + 361u + 1025u) << c.name;
    EXPECT_TRUE(allFinite(direct)) << c.name;
    EXPECT_EQ(direct.front().position, ZURICH) << c.name;
    EXPECT_EQ(direct.back().position, target) << c.name;
  }
}

// Each point gets the share of the change that matches its distance from the start: the second
// lies a third of the way along, so it gets 100 of 300. The sign is kept, and altitudes below zero
// are not cut off.
TEST(ApplyAltitudeChange, RampsWithDistanceAboveTheThreshold) {
  const CourseList flat = {at(8.5, 47.0, 0, 100), at(8.5, 47.01, 0, 100), at(8.5, 47.03, 0, 100)};
  struct Case {
    double change, threshold;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {300, 5, {100, 200, 400}},
      {-300, 5, {100, 0, -200}},
      {5, 5, {100, 100, 100}},    // exactly the threshold: nothing
      {NaN, 5, {100, 100, 100}},  // no number: nothing
  };
  for (const Case& c : cases) {
    CourseList list = flat;
    applyAltitudeChange(list, c.change, c.threshold);
    auto e = c.expected.begin();
    for (const CourseElement& p : list) EXPECT_NEAR(p.altitude, *e++, 1e-6) << c.change;
  }
  // So short a list offers no distance to spread a change over, and dividing by nearly nothing has
  // to be avoided, so it stays as it was.
  CourseList tiny = {at(8.5, 47.0, 0, 100), at(8.5, 47.000001, 0, 100)};  // 0.11 m
  applyAltitudeChange(tiny, 300, 5);
  EXPECT_EQ(tiny.back().altitude, 100.0);
  CourseList empty;
  applyAltitudeChange(empty, 300, 5);
  EXPECT_TRUE(empty.empty());
}

// Two neighbours whose courses differ by more than the limit both go, not just the odd one: in the
// second row the jump from 0 to 180 removes 47.01 and 47.02. The difference is taken around the
// circle, so 370 and -5 are 15 degrees apart, below 22.5.
TEST(CourseListCleansing, RemovesBothPointsOfAKink) {
  struct Case {
    const char* name;
    CourseList list;
    std::vector<double> remainingLatitudes;
  };
  const Case cases[] = {
      {"second point doubles back",
       {at(8.5, 47.0, 0), at(8.5, 47.01, 180), at(8.5, 47.02, 0), at(8.5, 47.03, 0)},
       {47.02, 47.03}},
      {"kink in the middle",
       {at(8.5, 47.0, 0), at(8.5, 47.01, 0), at(8.5, 47.02, 180), at(8.5, 47.03, 0),
        at(8.5, 47.04, 0)},
       {47.0, 47.03, 47.04}},
      {"straight", {at(8.5, 47.0, 0), at(8.5, 47.01, 0), at(8.5, 47.02, 0)}, {47.0, 47.01, 47.02}},
      {"courses beyond 360 are no kink",
       {at(8.5, 47.0, 360), at(8.5, 47.01, 370), at(8.5, 47.02, -5)},
       {47.0, 47.01, 47.02}},
      {"only a kink", {at(8.5, 47.0, 0), at(8.5, 47.01, 180)}, {}},
  };
  for (const Case& c : cases) {
    CourseList list = c.list;
    // Works in place and may leave nothing at all, as the last row shows, so callers must expect
    // an empty list.
    courseListCleansing(list, 22.5);
    ASSERT_EQ(list.size(), c.remainingLatitudes.size()) << c.name;
    auto lat = c.remainingLatitudes.begin();
    for (const CourseElement& e : list) EXPECT_DOUBLE_EQ(e.position.latitude, *lat++) << c.name;
  }
}

// Each course turns by 180 degrees and is folded, so 350 becomes 170. Altitude and entry flag stay
// with their point and move with it to the other end.
TEST(ReverseCourseList, FliesTheListBackwards) {
  CourseElement first = at(1, 2, 90, 100);
  first.entry = true;
  const CourseList reversed = reverseCourseList({first, at(3, 4, 350, 200)});
  ASSERT_EQ(reversed.size(), 2u);
  EXPECT_EQ(reversed.front().position, ChartPosition(3, 4));
  EXPECT_NEAR(reversed.front().course, 170.0, 1e-9);
  EXPECT_EQ(reversed.back().altitude, 100.0);
  EXPECT_NEAR(reversed.back().course, 270.0, 1e-9);
  EXPECT_TRUE(reversed.back().entry);
  EXPECT_FALSE(reversed.front().entry);
  const CourseList single = reverseCourseList({at(1, 2, 90)});
  ASSERT_EQ(single.size(), 1u);
  EXPECT_NEAR(single.front().course, 270.0, 1e-9);
}

// The metric is the distance plus weight times the arc of the turn. Half a circle at 3 deg/s takes
// 60 s, so 61.7 * 60 = 3702 m. A turn of -90 with weight 2 costs the same as 180 with weight 1,
// and 360 folds to no turn.
TEST(CalcDistanceMetric, AddsTheWeightedTurnArc) {
  const ChartPosition north(8.5, 47.5);
  const double distance = calcDistance2(ZURICH, north);
  const double speed = 61.7;  // m/s
  // Half the circumference of a standard-rate turn at that speed.
  const double halfCircle = PI * speed / (3.0 * PI / 180.0);
  EXPECT_NEAR(calcDistanceMetric(ZURICH, north, 0.0, speed, 2.0), distance, 1e-6);
  EXPECT_NEAR(calcDistanceMetric(ZURICH, north, 360.0, speed, 2.0), distance, 1e-6);
  EXPECT_NEAR(calcDistanceMetric(ZURICH, north, 180.0, speed, 1.0), distance + halfCircle, 1e-3);
  EXPECT_NEAR(calcDistanceMetric(ZURICH, north, -90.0, speed, 2.0), distance + halfCircle, 1e-3);
}

}  // namespace
