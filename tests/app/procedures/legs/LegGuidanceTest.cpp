// Guidance along a leg: nearest point, turn point, bearing, remaining length and time, steering
// errors, the three warnings and the one-shot end of the leg.

#include "LegGuidance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>

#include "CourseListGeometry.h"
#include "Geodesy.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Metres in a nautical mile: the class reports lengths and cross-track distance in miles, while
// the helpers measure in metres.
constexpr double NM = 1852.0;
constexpr double FOOT = 0.3048;

const ChartPosition START(8.5, 47.0);

// A point `east` and `north` metres from `origin`.
ChartPosition offset(const ChartPosition& origin, double east, double north) {
  return Vector3df642ChartPosition(origin, {east, 0.0, north});
}

// Northbound, 10 km long at 300 m.
CourseList northLine() {
  return calcLine(START, offset(START, 0, 10000), 300.0, 300.0, false);
}

CourseElement at(const ChartPosition& p, double course, double altitude = 300.0) {
  CourseElement e;
  e.position = p;
  e.course = course;
  e.altitude = altitude;
  return e;
}

TEST(LegGuidance, EmptyListClearsOnlyTheBearing) {
  LegGuidance g;
  g.settings.checkCourse = true;
  g.setCourseList(northLine());
  // Real values are filled in first, 100 m beside the line to raise the course warning, so the
  // checks can tell kept from never set. After the empty list the bearing returns to -1 and the
  // others stay.
  g.updatePosRelated(offset(START, 100, 5000), 300, 120, 0);
  const double length = g.getLength();
  const int ete = g.getETE();
  ASSERT_GT(length, 0.0);
  ASSERT_TRUE(g.getCourseWarning());
  g.setCourseList({});
  g.updatePosRelated(offset(START, 100, 5000), 300, 120, 0);
  EXPECT_EQ(g.getBearing(), -1.0);
  EXPECT_EQ(g.getLength(), length);
  EXPECT_EQ(g.getETE(), ete);
  EXPECT_TRUE(g.getCourseWarning());
}

TEST(LegGuidance, NothingIsAvailableBeforeTheFirstUpdate) {
  const LegGuidance g;
  EXPECT_EQ(g.getBearing(), -1.0);
  EXPECT_EQ(g.getLength(), -1.0);
  EXPECT_EQ(g.getETE(), -1);
  EXPECT_FALSE(g.getAltitudeWarning() || g.getCourseWarning() || g.getGroundSpeedWarning());
}

TEST(LegGuidance, StraightLineTurnsAtItsEnd) {
  LegGuidance g;
  const CourseList line = northLine();
  const ChartPosition aircraft = offset(START, -300, 2000);
  g.setCourseList(line);
  g.updatePosRelated(aircraft, 300, 120, 0);
  // The line has no course change, so the turn point falls back to its end. Bearing and length
  // then run straight from the aircraft: from 300 m west and 2 km up the line that is about
  // 8,005.6 m, not the 8,000 m along it.
  EXPECT_EQ(g.getNextTurnPoint(), line.back().position);
  EXPECT_NEAR(g.getBearing(), calcBearing2(aircraft, line.back().position), 1e-9);
  EXPECT_NEAR(g.getLength() * NM, calcDistance2(aircraft, line.back().position), 1e-6);
  EXPECT_NEAR(g.calcTotalLength() * NM, 10000.0, 0.01);
}

TEST(LegGuidance, TimeToGoNeedsMovement) {
  // 2 NM to go from the start of the line.
  const CourseList line = calcLine(START, 0.0, 2.0, 300, 300, false);
  struct Case {
    double groundSpeed;
    int ete;
  };
  // 2 NM at 120 knots is one minute, at 0.1 knots 20 hours or 72,000 s. 0.1 still counts as
  // moving, 0.05 does not; negative and NaN speeds give -1 as well.
  for (const Case& c : {Case{120, 60}, Case{0.1, 72000}, Case{0.05, -1}, Case{0, -1},
                        Case{-120, -1}, Case{NaN, -1}}) {
    LegGuidance g;
    g.setCourseList(line);
    g.updatePosRelated(START, 300, c.groundSpeed, 0);
    EXPECT_EQ(g.getETE(), c.ete) << c.groundSpeed;
  }
}

TEST(LegGuidance, StandingStillNeverEndsTheLeg) {
  LegGuidance g;
  const CourseList line = northLine();
  g.setCourseList(line);
  // On the very last point, where a moving aircraft would end the leg; at 0.05 knots there is no
  // time to go and no switch.
  g.updatePosRelated(line.back().position, 300, 0.05, 0);
  EXPECT_EQ(g.getETE(), -1);
  EXPECT_FALSE(g.shallSwitchToNextProc());
}

TEST(LegGuidance, TurnPointIsTheFirstCourseChangeBeyondHalfATurn) {
  // 1 NM north, a right turn to east at 120 kt and 2.5 deg/s, 5 NM east; the aircraft at the
  // start. Half a turn covers 4444.8 m: the turn's points lie closer and are passed over.
  LegGuidance g;
  g.settings.targetGroundSpeed = 120.0;
  g.settings.targetTurnRate = 2.5;
  // Half a turn is 180 / 2.5 = 72 s, and 72 s at 120 knots is 2.4 NM or 4444.8 m.
  ASSERT_NEAR(g.turnPointDistance(), 4444.8, 0.01);
  CourseList list = calcLine(START, 0.0, 1.0, 300, 300, false);
  CourseList turn = calcTurn(list.back().position, 0, 90, 2.5, 120, 300, 300, false, 15, false);
  // The turn begins with the point the line ends on, so the line's copy is removed to avoid a
  // repeated point. calcTurn has to run first, as it is given list.back(). The eastward line is
  // joined in the same order.
  list.pop_back();
  list.splice(list.end(), turn);
  // The turn has a radius of about 1,415 m, so it ends some 3,560 m from START, still within the
  // 4444.8 m; the turn point therefore has to lie on this eastward line.
  CourseList east = calcLine(list.back().position, 90.0, 5.0, 300, 300, 4, false);
  list.pop_back();
  list.splice(list.end(), east);

  g.setCourseList(list);
  g.updatePosRelated(START, 300, 120, 0);
  auto turnPoint = list.begin();
  while (turnPoint != list.end() && turnPoint->position != g.getNextTurnPoint()) ++turnPoint;
  ASSERT_NE(turnPoint, list.end());
  EXPECT_GE(headingDiff(turnPoint->course, 0.0), 5.0);
  EXPECT_GT(calcDistance2(turnPoint->position, START), 4444.8);
  // The point before is still within the distance, so the found point is the first beyond it and
  // not just some later one.
  EXPECT_LE(calcDistance2(std::prev(turnPoint)->position, START), 4444.8);
  EXPECT_NE(turnPoint, std::prev(list.end()));
  LegGuidance rest;
  rest.setCourseList(CourseList(turnPoint, list.end()));
  // The remaining length is the direct distance to the turn point plus the list from there on; the
  // corner between them is not followed.
  EXPECT_NEAR(g.getLength(),
              calcDistance2(START, turnPoint->position) / NM + rest.calcTotalLength(), 1e-9);

  // No turn rate: no turn point at all, and no division by it.
  g.settings.targetTurnRate = 0.0;
  g.updatePosRelated(START, 300, 120, 0);
  // Without a usable turn rate the end of the list serves as turn point, as on a straight line.
  EXPECT_EQ(g.getNextTurnPoint(), list.back().position);
}

TEST(LegGuidance, SteersTowardsTheLine) {
  struct Case {
    const char* name;
    double east;  // metres from the northbound line
    double heading;
    bool steerRight;
  };
  // The answer is relative to the aircraft's nose: from the west the line lies to the right
  // heading north but to the left heading south. Exactly on the line the answer is right.
  const Case cases[] = {
      {"on the line", 0, 0, true},
      {"west, heading north", -200, 0, true},
      {"east, heading north", 200, 0, false},
      {"west, heading south", -200, 180, false},
      {"east, heading south", 200, 180, true},
  };
  for (const Case& c : cases) {
    LegGuidance g;
    const CourseList line = northLine();
    // On a point of the list, or square to it.
    const ChartPosition on = std::next(line.begin())->position;
    g.setCourseList(line);
    g.updatePosRelated(offset(on, c.east, 0), 300, 120, c.heading);
    EXPECT_EQ(g.getSteerRight(), c.steerRight) << c.name;
    EXPECT_NEAR(g.getCrossTrackDistance() * NM, std::fabs(c.east), 0.05) << c.name;
  }
}

TEST(LegGuidance, WarnsBeyondTheTolerancesOnlyWhileChecking) {
  struct Case {
    const char* name;
    bool checkAltitude, checkCourse, checkGroundSpeed;
    double below, side, groundSpeed;  // metres below and beside the line, knots
    bool altitudeWarning, courseWarning, groundSpeedWarning;
  };
  // Each row switches on at most one check, so a warning cannot come from another. 15 m of
  // altitude error is still allowed and 16 m is not; the course limit lies between 10 and 20 m,
  // the speed limit between 9 and 11 knots from the target of 120.
  const Case cases[] = {
      {"16 m below", true, false, false, 16, 0, 120, true, false, false},
      {"15 m below", true, false, false, 15, 0, 120, false, false, false},
      {"16 m above", true, false, false, -16, 0, 120, true, false, false},
      {"altitude not checked", false, false, false, 100, 0, 120, false, false, false},
      {"20 m beside", false, true, false, 0, 20, 120, false, true, false},
      {"10 m beside", false, true, false, 0, 10, 120, false, false, false},
      {"course not checked", false, false, false, 0, 500, 120, false, false, false},
      {"131 kt", false, false, true, 0, 0, 131, false, false, true},
      {"129 kt", false, false, true, 0, 0, 129, false, false, false},
      {"131 kt backwards", false, false, true, 0, 0, -131, false, false, true},
      {"speed not checked", false, false, false, 0, 0, 200, false, false, false},
  };
  for (const Case& c : cases) {
    LegGuidance g;
    g.settings.targetGroundSpeed = 120.0;
    g.settings.checkAltitude = c.checkAltitude;
    g.settings.checkCourse = c.checkCourse;
    g.settings.checkGroundSpeed = c.checkGroundSpeed;
    const ChartPosition p = offset(START, c.side, 5000);
    g.setCourseList(northLine());
    g.updatePosRelated(p, 300 - c.below, c.groundSpeed, 0);
    EXPECT_EQ(g.getAltitudeWarning(), c.altitudeWarning) << c.name;
    EXPECT_EQ(g.getCourseWarning(), c.courseWarning) << c.name;
    EXPECT_EQ(g.getGroundSpeedWarning(), c.groundSpeedWarning) << c.name;
  }
}

TEST(LegGuidance, DesiredAltitudeFollowsTheClimb) {
  // 300 m to 600 m over 20 km; the aircraft over the middle.
  const CourseList climb = calcLine(START, offset(START, 0, 20000), 300.0, 600.0, 3, false);
  struct Case {
    double altitude, deviationFeet;
  };
  // The climb gives 450 m at the middle, and 300 m over 20 km is a gradient of 0.015. The
  // deviation is positive above the line: 550 m is 100 m or 328 ft high. Altitude minus deviation
  // comes to the same 450 m in each row.
  for (const Case& c : {Case{450, 0}, Case{550, 100 / FOOT}, Case{350, -100 / FOOT}}) {
    LegGuidance g;
    g.setCourseList(climb);
    g.updatePosRelated(offset(START, 0, 10000), c.altitude, 120, 0);
    EXPECT_NEAR(g.getDesiredAltitude(), c.altitude / FOOT - c.deviationFeet, 0.5) << c.altitude;
    EXPECT_NEAR(g.getAltitudeDeviation(), c.deviationFeet, 0.5) << c.altitude;
    EXPECT_NEAR(g.getClosestGradient(), 0.015, 1e-4) << c.altitude;
  }
}

TEST(LegGuidance, EndsOnceNearTheLastPoint) {
  struct Case {
    const char* name;
    double east, north;  // metres from the last point of the northbound line
    double heading;
    bool ends;
  };
  // Close to the last point the heading does not matter: 150 m short ends the leg even on 180. Far
  // to the side it does, and the aircraft must have drawn level: 2 km beside the point the leg
  // ends on 030, but not on 180, and not from 300 m before it.
  const Case cases[] = {
      {"150 m before it, on course", 0, -150, 0, true},
      {"150 m before it, heading back", 0, -150, 180, true},
      {"500 m before it", 0, -500, 0, false},
      {"2 km beside it, heading along", 2000, 0, 30, true},
      {"2 km beside it, heading back", 2000, 0, 180, false},
      {"2 km beside and 300 m before it", 2000, -300, 0, false},
  };
  for (const Case& c : cases) {
    LegGuidance g;
    const CourseList line = northLine();
    g.setCourseList(line);
    g.updatePosRelated(offset(line.back().position, c.east, c.north), 300, 120, c.heading);
    EXPECT_EQ(g.shallSwitchToNextProc(), c.ends) << c.name;
    // The first call consumes the signal, so a second one without a new update returns false; a
    // caller has to act on the first answer.
    EXPECT_FALSE(g.shallSwitchToNextProc()) << c.name;
  }
}

TEST(LegGuidance, FindClosestWithoutUpdateChangesNothing) {
  LegGuidance g;
  g.settings.checkCourse = true;
  const CourseList line = northLine();
  g.setCourseList(line);
  g.updatePosRelated(offset(START, 50, 3000), 300, 120, 0);
  const LegGuidance before = g;

  ChartPosition closest;
  double course = -1, altitude = -1, gradient = -1;
  // Asked 6 km further along and 750 m further out than the last update, so state taken over from
  // this search would differ in the comparisons below. The final false is what keeps the state.
  g.findClosest(offset(START, 800, 9000), 300, closest, course, altitude, gradient, false);
  EXPECT_NEAR(calcDistance2(closest, offset(START, 0, 9000)), 0.0, 0.5);
  EXPECT_NEAR(Angle180(course), 0.0, 1e-3);
  EXPECT_NEAR(altitude, 300.0, 1e-6);
  EXPECT_EQ(gradient, 0.0);

  EXPECT_EQ(g.getBearing(), before.getBearing());
  EXPECT_EQ(g.getLength(), before.getLength());
  EXPECT_EQ(g.getETE(), before.getETE());
  EXPECT_EQ(g.getNextTurnPoint(), before.getNextTurnPoint());
  EXPECT_EQ(g.getClosestPosition(), before.getClosestPosition());
  EXPECT_EQ(g.getCourseWarning(), before.getCourseWarning());
  EXPECT_EQ(g.getCrossTrackDistance(), before.getCrossTrackDistance());
}

TEST(LegGuidance, FlyingOnFindsWhatAFreshSearchFinds) {
  // The search starts from the last nearest segment and passes over segments that cannot be
  // nearer: along a zig-zag list and after a new list it must find what a search from nothing
  // finds.
  CourseList zigzag;
  ChartPosition p = START;
  for (int i = 0; i < 200; ++i) {
    const double course = (i / 10) % 2 ? 300.0 : 60.0;
    zigzag.push_back(at(p, course, 300.0 + i));
    p = offset(p, 500 * std::sin(course * PI / 180), 500 * std::cos(course * PI / 180));
  }
  LegGuidance flying;
  flying.setCourseList(zigzag);
  // Exact equality is meant: if both objects pick the same segment, the same arithmetic follows,
  // so a difference points to another segment.
  const auto same = [](LegGuidance& a, LegGuidance& b, const std::string& where) {
    EXPECT_EQ(a.getClosestPosition(), b.getClosestPosition()) << where;
    EXPECT_EQ(a.getClosestCourse(), b.getClosestCourse()) << where;
    EXPECT_EQ(a.getNextTurnPoint(), b.getNextTurnPoint()) << where;
    EXPECT_EQ(a.getLength(), b.getLength()) << where;
    EXPECT_EQ(a.getCrossTrackDistance(), b.getCrossTrackDistance()) << where;
  };
  for (int step = 0; step < 60; ++step) {
    // Forwards, with jumps back and sideways now and then.
    const int i = step % 7 == 6 ? step : step * 3;
    // i stays within the 200 points: the largest is step 59 with 59 * 3 = 177. Step 5 gives 15,
    // step 6 falls back to 6, step 7 goes on to 21.
    const ChartPosition near = std::next(zigzag.begin(), i)->position;
    // Two frames close together, as in flight, then a jump.
    for (double ahead : {0.0, 10.0}) {
      const ChartPosition aircraft =
          offset(near, 300.0 - 150 * (step % 5) + ahead, 250.0 - 100 * (step % 3));
      flying.updatePosRelated(aircraft, 310, 120, 0);
      LegGuidance fresh;
      fresh.setCourseList(zigzag);
      fresh.updatePosRelated(aircraft, 310, 120, 0);
      same(flying, fresh, "step " + std::to_string(step) + " +" + std::to_string(ahead));
    }
  }
  const CourseList elsewhere =
      calcLine(offset(START, 0, -50000), offset(START, 0, -40000), 0, 0, false);
  // flying still comes from the zig-zag list; its last nearest segment there means nothing in the
  // new list, 40 to 50 km to the south, and must not steer the search.
  flying.setCourseList(elsewhere);
  LegGuidance fresh;
  fresh.setCourseList(elsewhere);
  flying.updatePosRelated(offset(START, 0, -45000), 0, 120, 0);
  fresh.updatePosRelated(offset(START, 0, -45000), 0, 120, 0);
  same(flying, fresh, "new list");
  EXPECT_LT(flying.getCrossTrackDistance() * NM, 0.01);
}

TEST(LegGuidance, RepeatedPointsCountAsTheirStart) {
  const ChartPosition a = START, b = offset(START, 0, 5000), c = offset(START, 5000, 5000);
  struct Case {
    const char* name;
    CourseList list;
    ChartPosition aircraft, closest;
  };
  // A repeated point makes a segment of length zero, which has no direction to project on. In the
  // first row the aircraft is past the end of the north segment and before the start of the east
  // one, so the corner is nearest; in the last the zero-length start must not win over the foot at
  // 1,000 m.
  const Case cases[] = {
      {"repeated joint", {at(a, 0), at(b, 0), at(b, 90), at(c, 90)}, offset(b, -100, 100), b},
      {"all one point", {at(b, 0), at(b, 0)}, offset(b, 300, 300), b},
      {"repeated start", {at(a, 0), at(a, 0), at(b, 0)}, offset(a, 0, 1000), offset(a, 0, 1000)},
  };
  for (const Case& k : cases) {
    LegGuidance g;
    g.setCourseList(k.list);
    g.updatePosRelated(k.aircraft, 300, 120, 0);
    EXPECT_LT(calcDistance2(g.getClosestPosition(), k.closest), 0.01) << k.name;
    EXPECT_TRUE(std::isfinite(g.getClosestCourse())) << k.name;
    EXPECT_TRUE(std::isfinite(g.getCrossTrackDistance())) << k.name;
    EXPECT_TRUE(std::isfinite(g.getLength())) << k.name;
    EXPECT_GE(g.getETE(), 0) << k.name;
  }
}

TEST(LegGuidance, SinglePointIsItsOwnTurnPoint) {
  LegGuidance g;
  g.settings.checkAltitude = g.settings.checkCourse = true;
  const ChartPosition target = offset(START, 0, 3704);
  ChartPosition closest(1, 2);
  double course = 7, altitude = 8, gradient = 9;
  // One point makes no segment: findClosest returns 0 and leaves closest and course as set above,
  // yet with update true it still sets turn point, length (3704 m is 2 NM) and bearing. The point
  // is 1,700 m above the aircraft, but without a segment to compare with there is no warning.
  g.setCourseList({at(target, 0, 2000)});
  EXPECT_EQ(g.findClosest(START, 300, closest, course, altitude, gradient, true), 0.0);
  EXPECT_EQ(closest, ChartPosition(1, 2));
  EXPECT_EQ(course, 7.0);
  EXPECT_EQ(g.getNextTurnPoint(), target);
  EXPECT_NEAR(g.getLength(), 2.0, 1e-6);
  EXPECT_NEAR(g.getBearing(), 0.0, 1e-6);
  EXPECT_FALSE(g.getAltitudeWarning() || g.getCourseWarning());
}

TEST(LegGuidance, NoNumbersGiveNoTimeAndNoFault) {
  for (const ChartPosition& p : {ChartPosition(NaN, 47.0), ChartPosition(8.5, NaN)}) {
    LegGuidance g;
    g.setCourseList(northLine());
    // A NaN coordinate carries into the distances, and the time has to come out as -1, since
    // converting NaN to int is undefined.
    g.updatePosRelated(p, 300, 120, 0);
    EXPECT_EQ(g.getETE(), -1);
  }
  LegGuidance g;
  g.settings.targetTurnRate = NaN;
  g.settings.targetGroundSpeed = NaN;
  g.setCourseList(northLine());
  // 10 km at 1e30 knots comes to 0 whole seconds; the NaN altitude, heading and settings must not
  // turn that into -1.
  g.updatePosRelated(START, NaN, 1e30, NaN);
  EXPECT_EQ(g.getETE(), 0);
}

}  // namespace
