// The numbers that shape a traffic circuit: turn radius and quarter turn, the base altitude on
// the final's gradient, the turn onto final limited to 65 degrees off the runway, the base leg
// stretched for a fix on the far side, and the guards against a fix that gives no glide.
#include "Geodesy.h"
#include "TrafficPatternApproach.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double NM = 1852.0;
constexpr double FEET = 0.3048;
const ChartPosition THRESHOLD(8.0, 50.0);

// The position `east` and `north` metres from the threshold.
ChartPosition offset(double east, double north) {
  return Vector3df642ChartPosition(THRESHOLD, irr::core::vector3d<double>(east, 0.0, north));
}

// The circuit figures of a fix `distance` metres before the threshold on a runway landed on
// course `course`, `across` metres to the right of the extended centreline.
TrafficPatternApproach::Figures circuit(double course, double distance, double across,
                                        double fafHeight, bool left, double patternHeight,
                                        double groundSpeed = 100.0) {
  const double c = course * irr::core::DEGTORAD64;
  const ChartPosition faf = offset(-distance * std::sin(c) + across * std::cos(c),
                                   -distance * std::cos(c) - across * std::sin(c));
  return TrafficPatternApproach::figures(course, groundSpeed, faf, 150.0 + fafHeight,
                                         calcDistance2(THRESHOLD, faf), THRESHOLD, 150.0, left,
                                         150.0 + patternHeight);
}

}  // namespace

TEST(TrafficPatternFigures, TurnRadiusAndQuarterTurnFollowTheGroundSpeed) {
  const struct {
    double knots, radius, quarter;
  } cases[] = {{100.0, 982.5, 1543.3}, {115.0, 1129.9, 1774.8}};
  for (const auto& c : cases) {
    const auto f = circuit(90.0, 3 * NM, 0.0, 1000 * FEET, true, 300.0, c.knots);
    EXPECT_NEAR(f.radius, c.radius, 0.05) << c.knots;
    EXPECT_NEAR(f.quarterTurn, c.quarter, 0.05) << c.knots;
  }
}

TEST(TrafficPatternFigures, BaseAltitudeLiesAQuarterTurnUpTheFinalsGradient) {
  // 1000 ft over 3 NM: g = 0.0549, a quarter turn at 100 kt climbs 84.7 m.
  const auto high = circuit(90.0, 3 * NM, 0.0, 1000 * FEET, true, 1000.0);
  EXPECT_NEAR(high.gradient, 0.05486, 0.00001);
  EXPECT_NEAR(high.baseAltitude - (150.0 + 1000 * FEET), 84.7, 0.05);
  // A pattern altitude below it caps it.
  const auto low = circuit(90.0, 3 * NM, 0.0, 1000 * FEET, true, 1000 * FEET + 40.0);
  EXPECT_DOUBLE_EQ(low.baseAltitude, 150.0 + 1000 * FEET + 40.0);
}

TEST(TrafficPatternFigures, TurnOntoFinalEndsAtMost65DegreesOffTheRunway) {
  const struct {
    double runway, bearingFromThreshold, expected;
  } cases[] = {
      {10.0, 120.0, 305.0},   // final course 300: 70 degrees off to the left
      {350.0, 250.0, 55.0},   // final course 70: 80 degrees off to the right
      {90.0, 290.0, 110.0},   // 20 degrees off: kept as it is
  };
  for (const auto& c : cases) {
    const double b = c.bearingFromThreshold * irr::core::DEGTORAD64;
    const ChartPosition faf = offset(3000.0 * std::sin(b), 3000.0 * std::cos(b));
    const auto f = TrafficPatternApproach::figures(c.runway, 100.0, faf, 500.0, 3000.0,
                                                   THRESHOLD, 150.0, true, 600.0);
    EXPECT_NEAR(f.finalCourse, c.expected, 0.01) << c.runway;
  }
}

TEST(TrafficPatternFigures, BaseLegStretchesAcrossTheCentrelineOnlyForAFixOnTheFarSide) {
  const double D = circuit(0.0, 3 * NM, 0.0, 300.0, true, 400.0).quarterTurn;
  const struct {
    const char* what;
    double across;  // metres right of the centreline
    bool left;
    double extension;
  } cases[] = {
      {"centreline, left", 0.0, true, 0.0},
      {"centreline, right", 0.0, false, 0.0},
      {"1 NM right, left traffic", NM, true, NM + D},
      {"1 NM right, right traffic", NM, false, 0.0},
      {"1 NM left, right traffic", -NM, false, NM + D},
  };
  for (const auto& c : cases) {
    const auto f = circuit(0.0, 3 * NM, c.across, 300.0, c.left, 400.0);
    EXPECT_NEAR(f.baseExtension, c.extension, 2.0) << c.what;  // 0.1 %
  }
}

TEST(TrafficPatternFigures, AFixGivingNoGlideStillGivesAFiniteCircuit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    double fafDistance, fafAltitude, distance, gradient;
  } cases[] = {
      {"fix on the threshold", 0.0, 300.0, 926.0, 150.0 / 926.0},
      {"fix 50 m out", 50.0, 300.0, 926.0, 150.0 / 926.0},
      {"distance not a number", nan, 300.0, 926.0, 150.0 / 926.0},
      {"fix below the threshold", 3000.0, 100.0, 3000.0, 0.0524},
      {"fix level with it", 3000.0, 150.0, 3000.0, 0.0524},
      {"altitude not a number", 3000.0, nan, 3000.0, 0.0524},
  };
  for (const auto& c : cases) {
    const auto f = TrafficPatternApproach::figures(90.0, 100.0, offset(-c.fafDistance, 0.0),
                                                   c.fafAltitude, c.fafDistance, THRESHOLD,
                                                   150.0, true, 450.0);
    EXPECT_DOUBLE_EQ(f.fafDistance, c.distance) << c.what;
    EXPECT_NEAR(f.gradient, c.gradient, 1e-9) << c.what;
    EXPECT_GE(f.gradient, 0.0524) << c.what;
    EXPECT_LE(f.baseAltitude, 450.0) << c.what;
  }
}
