/*
 * Checks how runway ends, courses, elevations and designators are derived from airport data, and
 * how AirportSketch turns the runways into a drawing in metres around the airport's position.
 * Expected places are compared by distance and bearing, not by coordinates. In the select
 * functions a bool argument of true means end 0 and false end 1, and the result tells whether the
 * answer comes from stored data or had to be derived. Runway lengths and widths are in feet.
 */
#include "AirportElement.h"
#include "AirportSketch.h"
#include "Geodesy.h"
#include "RunwayGeometry.h"

#include "AirportTesting.h"

#include <gtest/gtest.h>

using namespace airport_testing;

namespace {

const ChartPosition kP(11.5, 48.1);

// The position `metres` from kP on `bearing`.
ChartPosition from(const ChartPosition& p, double bearing, double metres) {
  // Degrees to radians. X points east and Z north, so the sine goes to X and the cosine to Z:
  // bearing 90 gives (metres, 0, 0).
  const double b = bearing / 57.29577950560105;
  return Vector3df642ChartPosition(
      p, irr::core::vector3d<double>(metres * std::sin(b), 0, metres * std::cos(b)));
}

// Distance and bearing of `to` seen from `at`, checked with the foundation's measures.
void expectAt(const ChartPosition& at, const ChartPosition& to, double metres, double bearing,
              const char* what) {
  EXPECT_NEAR(calcDistance2(at, to), metres, 0.005) << what;
  // Between points that nearly coincide a bearing means nothing, so it is checked only above 1 cm.
  // The cases with a shift of 0 rely on this.
  if (metres > 0.01) {
    EXPECT_NEAR(calcBearing2(at, to), bearing, 0.001) << what;
  }
}

// Returns its argument so that it can be used inside a call. Later calls in the same test pass the
// airport directly and depend on the position set here.
AirportElement& airportAtP(AirportElement& a) {
  a.position = kP;
  return a;
}

}  // namespace

TEST(RunwayGeometry, RunwaysWithoutThresholdsLieAcrossTheReferencePosition) {
  struct Case {
    int32_t length;
    double half;
  };
  // 3280 ft are 999.744 m, half of which lies on each side. A length of 0 or less counts as 600 m,
  // and 20 ft (6.096 m) is raised to 10 m.
  for (const Case& c : {Case{0, 300.0}, Case{-5, 300.0}, Case{20, 5.0}, Case{3280, 499.872}}) {
    AirportElement a;
    Runway runway;
    runway.direction = 90;
    runway.length = c.length;
    ChartPosition end0, end1;
    EXPECT_FALSE(selectThreshholdPosition(airportAtP(a), runway, true, end0));
    EXPECT_FALSE(selectThreshholdPosition(a, runway, false, end1));
    // End 0 is where a movement in the runway's direction begins, so for direction 90 it is the
    // western one.
    expectAt(kP, end0, c.half, 270, "end 0 west");
    expectAt(kP, end1, c.half, 90, "end 1 east");
  }
}

TEST(RunwayGeometry, OneStoredThresholdPlacesTheOtherEndARunwayLengthAway) {
  AirportElement a;
  Runway runway;
  runway.length = 3280;  // 999.744 m
  runway.direction = 0;
  // Placed away from the airport's position, so that an end 1 measured from that position instead
  // of from this threshold would fail.
  runway.threshold[0] = from(kP, 200, 300);
  runway.thresholdStored[0] = true;
  ChartPosition end0, end1;
  EXPECT_TRUE(selectThreshholdPosition(airportAtP(a), runway, true, end0));
  EXPECT_EQ(end0, runway.threshold[0]);
  EXPECT_FALSE(selectThreshholdPosition(a, runway, false, end1));
  expectAt(runway.threshold[0], end1, 999.744, 0, "end 1 north of threshold 0");
  // Starts at a value no case expects, which shows that the course is written even when the result
  // is false.
  double course = -1;
  EXPECT_FALSE(selectRunwayDirection(runway, true, course));
  EXPECT_EQ(course, 0);
  EXPECT_FALSE(selectRunwayDirection(runway, false, course));
  EXPECT_EQ(course, 180);

  // Only threshold 1 stored: end 0 lies a length behind it.
  std::swap(runway.threshold[0], runway.threshold[1]);
  std::swap(runway.thresholdStored[0], runway.thresholdStored[1]);
  EXPECT_FALSE(selectThreshholdPosition(a, runway, true, end0));
  expectAt(runway.threshold[1], end0, 999.744, 180, "end 0 south of threshold 1");

  // Both stored: the courses run between them, whatever the stated direction.
  runway.threshold[0] = from(kP, 45, 1000);
  runway.thresholdStored[0] = true;
  EXPECT_TRUE(selectRunwayDirection(runway, true, course));
  EXPECT_NEAR(course, calcBearing2(runway.threshold[0], runway.threshold[1]), 1e-9);
  EXPECT_TRUE(selectRunwayDirection(runway, false, course));
  EXPECT_NEAR(course, calcBearing2(runway.threshold[1], runway.threshold[0]), 1e-9);
}

TEST(RunwayGeometry, ElevationsOfTheEnds) {
  AirportElement a;
  a.elevation = 1200;
  Runway runway;
  runway.elevation[1] = 1234;
  runway.elevationStored[1] = true;
  int32_t elevation = 0;
  // End 0 has no stored elevation, so the airport's is given and the result is false.
  EXPECT_FALSE(selectThreshholdElevation(a, runway, true, elevation));
  EXPECT_EQ(elevation, 1200);
  EXPECT_TRUE(selectThreshholdElevation(a, runway, false, elevation));
  EXPECT_EQ(elevation, 1234);
}

TEST(RunwayGeometry, ParallelRunwaysAreShiftedApart) {
  struct Case {
    const char* name;
    int32_t width;
    double shift, bearing;
  };
  // The shift is four widths, at most 300 ft (91.44 m): 45 ft gives 180 ft = 54.864 m, while 150
  // ft would give 600 and is capped. A negative width gives 120 ft (36.576 m), and width 0 or a
  // name without L or R gives none. Left and right are seen along the runway, so at direction 90 L
  // goes north and R south. Four times 2,000,000,000 does not fit an int32_t, yet the cap must
  // still hold.
  const Case cases[] = {
      {"09L", 150, 91.44, 0}, {"09R", 150, 91.44, 180},
      {"09L", 45, 54.864, 0}, {"09R", -1, 36.576, 180},
      {"09L", 0, 0, 0},       {"09", 150, 0, 0},
      {"", 150, 0, 0},        {"09L", 2000000000, 91.44, 0},
  };
  for (const Case& c : cases) {
    AirportElement a;
    Runway runway;
    runway.direction = 90;
    runway.length = 3000;
    runway.width = c.width;
    runway.name[0] = c.name;
    ChartPosition plain0, plain1, end0, end1;
    // The unshifted ends serve as the origin, so the expected distance is the shift alone.
    selectThreshholdPosition(airportAtP(a), runway, true, plain0);
    selectThreshholdPosition(a, runway, false, plain1);
    selectAndCorrectThresholdPositions(a, runway, end0, end1);
    expectAt(plain0, end0, c.shift, c.bearing, c.name);
    expectAt(plain1, end1, c.shift, c.bearing, c.name);
  }
  // A stored threshold keeps both ends where they are.
  AirportElement a;
  Runway runway;
  runway.direction = 90;
  runway.width = 150;
  runway.name[0] = "09L";
  runway.threshold[1] = from(kP, 90, 500);
  runway.thresholdStored[1] = true;
  ChartPosition end0, end1;
  selectAndCorrectThresholdPositions(airportAtP(a), runway, end0, end1);
  EXPECT_EQ(end1, runway.threshold[1]);
}

TEST(RunwayGeometry, DesignatorsOfDirections) {
  struct Case {
    float direction;
    const char* label;
  };
  // Directions are brought into one turn and rounded to the nearest ten, halves upwards: 265 gives
  // "27" and 720 + 183 gives "18". What rounds to 0 is named "36".
  for (const Case& c :
       {Case{359.9f, "36"}, Case{-90, "27"}, Case{90, "09"}, Case{265, "27"}, Case{4, "36"},
        Case{5, "01"}, Case{355, "36"}, Case{0, "36"}, Case{720 + 183, "18"}}) {
    EXPECT_EQ(dir2Label(c.direction), c.label) << c.direction;
  }
  struct OldCase {
    int32_t direction;
    const char* label;
  };
  // RunwayDir rounds the same way but keeps 0 as "00", so 4 gives "00" here and "36" above.
  for (const OldCase& c : {OldCase{0, "00"}, OldCase{4, "00"}, OldCase{5, "01"}, OldCase{90, "09"},
                           OldCase{265, "27"}, OldCase{360, "36"}}) {
    EXPECT_EQ(RunwayDir(c.direction), c.label) << c.direction;
  }
}

TEST(RunwayGeometry, StoredThresholdsFarFromTheStatedLengthLowerTheGrade) {
  struct Case {
    double apart;
    int32_t length, grade;
  };
  // Apart is in metres and length in feet. 9000 ft are 2743.2 m, close enough to 3000 m to keep
  // grade 3, while 12000 ft are 3657.6 m, too far from 5000 m. Length 0 gives nothing to compare
  // with, so the grade stays.
  for (const Case& c : {Case{1500, 1000, 1}, Case{300, 1000, 3}, Case{3000, 9000, 3},
                        Case{5000, 12000, 1}, Case{1500, 0, 3}}) {
    Runway runway;
    runway.accuracy = 3;
    runway.length = c.length;
    runway.threshold[0] = kP;
    runway.threshold[1] = from(kP, 30, c.apart);
    runway.thresholdStored[0] = runway.thresholdStored[1] = true;
    checkPosLengthAccuracy(runway);
    EXPECT_EQ(runway.accuracy, c.grade) << c.apart << " m, " << c.length << " ft";
  }
}

TEST(AirportSketch, AnAirportWithoutRunwaysHasAnEmptySketch) {
  AirportElement a;
  a.position = kP;
  const AirportSketch sketch(a);
  EXPECT_EQ(sketch.getRunwaySketchCount(), 0);
  EXPECT_EQ(sketch.calculatePositionFactor(0, 0, 400, 300), 1.f);
  EXPECT_EQ(sketch.getBCRadius(), 0.f);
  EXPECT_EQ(sketch.getEastPoint(), kP);
  EXPECT_EQ(sketch.getOrigin(), kP);
  // Without a runway the box stays inverted, with its minimum above its maximum, so it must not be
  // used as an extent.
  EXPECT_EQ(sketch.getBBMinX(), 1e8f);
  EXPECT_EQ(sketch.getBBMaxX(), -1e8f);
  EXPECT_EQ(sketch.getBBMinZ(), 1e8f);
  EXPECT_EQ(sketch.getBBMaxZ(), -1e8f);
}

TEST(AirportSketch, DrawsRunwaysWorthDrawing) {
  Runway water;
  water.surface = Runway::WATER;
  water.length = 2000;
  // Copied before the threshold is set, so the two differ only in that.
  Runway waterWithThreshold = water;
  waterWithThreshold.thresholdStored[0] = true;
  waterWithThreshold.threshold[0] = kP;
  Runway grass;
  grass.surface = Runway::GRASS;
  grass.length = 2000;
  Runway shortStrip = grass;
  shortStrip.length = 100;
  Runway shortWithThreshold = shortStrip;
  shortWithThreshold.thresholdStored[1] = true;
  shortWithThreshold.threshold[1] = kP;
  Runway negative = grass;
  negative.length = -1;
  Runway unknown = grass;
  unknown.length = 0;
  struct Case {
    const char* what;
    std::vector<Runway> runways;
    int drawn;
  };
  // Water runways without a threshold are dropped only when there are at least three runways and
  // one is not on water. A stored threshold keeps a water runway or a short strip in the drawing.
  // Length 0 is not drawn although a negative length is.
  const Case cases[] = {
      {"three water runways", {water, water, water}, 3},
      {"three water and a grass runway", {water, water, water, grass}, 1},
      {"a surveyed water runway among four", {water, waterWithThreshold, water, grass}, 2},
      {"two water and a grass runway", {water, water, grass}, 1},
      {"a water and a grass runway", {water, grass}, 2},
      {"a 100 ft strip", {shortStrip}, 0},
      {"a 100 ft strip with a threshold", {shortWithThreshold}, 1},
      {"a negative length", {negative}, 1},
      {"length 0", {unknown}, 0},
  };
  for (const Case& c : cases) {
    AirportElement a;
    a.position = kP;
    a.runways = c.runways;
    EXPECT_EQ(AirportSketch(a).getRunwaySketchCount(), c.drawn) << c.what;
  }
}

TEST(AirportSketch, BoxRadiusEastPointAndFit) {
  AirportElement a;
  a.position = kP;
  a.elevation = 1500;
  Runway runway;
  runway.length = 3280;
  runway.direction = 90;
  a.runways = {runway};
  const AirportSketch sketch(a);
  ASSERT_EQ(sketch.getRunwaySketchCount(), 1);
  const RunwaySketch& drawn = sketch.getRunwaySketch(0);
  EXPECT_NEAR(drawn.getEnd0().X, -499.872, 0.01);
  EXPECT_NEAR(drawn.getEnd1().X, 499.872, 0.01);
  EXPECT_NEAR(drawn.getEnd0().Z, 0, 0.01);
  EXPECT_EQ(drawn.getEnd0().Y, 1500);  // the airport's elevation, in feet
  EXPECT_NEAR(sketch.getBBMinX(), -499.872, 0.01);
  EXPECT_NEAR(sketch.getBBMaxX(), 499.872, 0.01);
  EXPECT_NEAR(sketch.getBBMinZ(), 0, 0.01);
  EXPECT_NEAR(sketch.getBBMaxZ(), 0, 0.01);
  EXPECT_NEAR(sketch.getBCRadius(), 499.872, 0.01);
  expectAt(kP, sketch.getEastPoint(), 499.872, 90, "east point");
  // The smaller side decides: half of 300 less a margin of 10 is 140, divided by the radius.
  EXPECT_NEAR(sketch.calculatePositionFactor(0, 0, 400, 300), 140 / 499.872, 1e-4);
  // A rectangle of the same size elsewhere gives the same factor.
  EXPECT_NEAR(sketch.calculatePositionFactor(10, 20, 410, 320), 0.2801, 1e-4);
  // (1500 - 10) / 499.872 would be about 2.98, but the factor never enlarges beyond 1 here.
  EXPECT_EQ(sketch.calculatePositionFactor(0, 0, 4000, 3000), 1.f);

  // Parallel runways without thresholds: 36R lies 4 widths (60.96 m) east, 36L west.
  for (const char* name : {"36R", "36L"}) {
    Runway parallel;
    parallel.length = 3280;
    parallel.width = 50;
    parallel.name[0] = name;
    a.runways = {parallel};
    const AirportSketch shifted(a);
    const double x = name[2] == 'R' ? 60.96 : -60.96;
    // At direction 0 a sideways shift changes only X, and by the same amount at both ends, so the
    // box has no width.
    EXPECT_NEAR(shifted.getRunwaySketch(0).getEnd0().X, x, 0.01) << name;
    EXPECT_NEAR(shifted.getRunwaySketch(0).getEnd1().X, x, 0.01) << name;
    EXPECT_NEAR(shifted.getBBMinX(), x, 0.01) << name;
    EXPECT_NEAR(shifted.getBBMaxX(), x, 0.01) << name;
    // The radius is measured from the airport's position, not from the middle of the box, so the
    // shift lengthens it from 499.872 to about 503.6 m.
    EXPECT_NEAR(shifted.getBCRadius(), std::hypot(60.96, 499.872), 0.01) << name;
  }
}
