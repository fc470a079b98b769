/*
 * Checks four GNSS-aided estimators and the acceleration history they are tested alongside, using
 * a few fixes whose result can be worked out on paper. Most cases describe two fix intervals by
 * speed, track and vertical velocity; the change between their middles is the acceleration that
 * explains the accelerometer reading. Validity is tested apart from the attitude, since a rejected
 * fix or a poor rating must turn the result invalid even when the samples are unchanged.
 */
#include "AccelerationHistory.h"
#include "GPSAccDelta_RotationEstimation.h"
#include "GPSAccHighVelLowSD_RotationEstimation.h"
#include "GPSAccHighVelNoBlur_RotationEstimation.h"
#include "Gps_and_Acc_at_high_velocities_RotationEstimation.h"

#include <gtest/gtest.h>

#include <cmath>

// The estimators that align the GNSS acceleration with the accelerometer (types 5, 3, 1) and the
// one that corrects the accelerometer by the GNSS velocity change (type 6).

namespace {

using V = irr::core::vector3d<double>;
// Degrees per radian: multiply to get degrees, divide to get radians.
constexpr double DEG = 57.29577950560105;

// Heading of the forward Z axis, 0° along +Z and 90° along +X. A heading a hair west of north
// comes out just under 360, so the tests near north fold it before comparing.
double headingOf(const Matrix3x3& m) {
  V f = m.getColumn(2);
  double h = std::atan2(f.X, f.Z) * DEG;
  return h < 0 ? h + 360 : h;
}

// Two fix intervals whose middles lie dt apart (10.5 and 10.5 + dt) and a level accelerometer.
template <class E>
void feedTwoFixes(E& e, double v0, double v1, double track0, double track1, double w0 = 0,
                  double w1 = 0, double dt = 1) {
  // Samples run from 10 to about 12.5, which covers both fix intervals for the spacings used here.
  V acc(0, -9.81, 0);
  for (double t = 10; t <= 12.5; t += 0.01) e.setAcc_rel(&acc, t);
  V vel0(0, w0, 0), vel1(0, w1, 0);
  // The older interval goes in first. Mind the argument order: speed and track take the end time
  // before the start, setAverageVel_abs takes the start before the end.
  e.setAverageGroundspeed(&v0, 11, 10);
  e.setAverageGroundtrack(&track0, 11, 10);
  e.setAverageVel_abs(&vel0, 10, 11);
  e.setAverageGroundspeed(&v1, 11 + dt, 10 + dt);
  e.setAverageGroundtrack(&track1, 11 + dt, 10 + dt);
  e.setAverageVel_abs(&vel1, 10 + dt, 11 + dt);
  e.setGPSFilterResult(GPS_Filter::ACCEPTED);
}

TEST(GPSAccHighVelLowSD, StraightLevelFlightFacesTheTrack) {
  GPSAccHighVelLowSD_RotationEstimation e;
  feedTwoFixes(e, 50, 50, 90, 90);
  Matrix3x3 m;
  EXPECT_TRUE(e.calculateRotationMatrix(m));
  // Track 90° must carry the forward axis (0, 0, 1) onto +X.
  EXPECT_NEAR((m * V(0, 0, 1) - V(1, 0, 0)).getLength(), 0, 1e-9);
  e.setGPSFilterResult(GPS_Filter::REJECTED);
  EXPECT_FALSE(e.calculateRotationMatrix(m));
  EXPECT_EQ(e.getAxisReliability(), V(0.1, 0, 0));
}

// A vertical change of -12 m/s within one second exceeds 9.81 m/s², which leaves no upward force
// to align with; +12 stays valid. A heading of -1 marks rows where only validity is checked.
TEST(GPSAccHighVelLowSD, FixIntervalCases) {
  struct Case {
    const char* what;
    double track0, track1, w0, w1, dt;
    bool valid;
    double heading;
  } cases[] = {
      {"tracks 350° and 10° average to north", 350, 10, 0, 0, 1, true, 0},
      {"sinking faster than gravity", 0, 0, 0, -12, 1, false, -1},
      {"climbing harder than gravity is limited", 0, 0, 0, 12, 1, true, 0},
      {"fixes 0.005 s apart", 0, 0, 0, 0, 0.005, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GPSAccHighVelLowSD_RotationEstimation e;
    feedTwoFixes(e, 50, 50, c.track0, c.track1, c.w0, c.w1, c.dt);
    // Starts about 115° off, so an expected heading of 0 cannot come from a matrix that was left
    // untouched.
    Matrix3x3 m = createYawMatrix(2);
    EXPECT_EQ(e.calculateRotationMatrix(m), c.valid);
    // Folds the heading into -180 to 180: 359.9999999 becomes a tiny negative number and passes as
    // north.
    if (c.heading >= 0) EXPECT_NEAR(std::fmod(headingOf(m) + 180, 360) - 180, c.heading, 1e-6);
  }
}

TEST(AccelerationHistory, WindowMeanHoldsTheEnds) {
  AccelerationHistory h(30);
  h.add(V(0, -1, 0), 9);  // before the window: forgotten
  h.add(V(0, -9, 0), 10.2);
  h.add(V(0, -11, 0), 10.6);
  V mean;
  ASSERT_TRUE(h.windowMean(10, 11, mean));
  // The first value is held from 10 to 10.2 and the last from 10.6 to 11, with a trapezoid
  // between: -9 × 0.2 - 10 × 0.4 - 11 × 0.4 = -10.2 over one second.
  EXPECT_NEAR((mean - V(0, -10.2, 0)).getLength(), 0, 1e-12);
  EXPECT_EQ(h.getEntries().size(), 2u);
  // Both remaining entries lie before 11, so the window finds nothing and drops them.
  EXPECT_FALSE(h.windowMean(11, 12, mean));
  EXPECT_TRUE(h.getEntries().empty());
}

TEST(GPSAccHighVelNoBlur, PitchedValidSidewaysInvalid) {
  GPSAccHighVelNoBlur_RotationEstimation e;
  Matrix3x3 m;
  EXPECT_FALSE(e.calculateRotationMatrix(m));  // filter result starts REJECTED
  V s(0, 9.81, 0), a(0, -9.81, 0.5);
  e.setAverageAcc_abs(&s, 1, 2);
  e.setBluredAcc_rel(&a, 2);
  e.setGPSFilterResult(GPS_Filter::ACCEPTED);
  EXPECT_TRUE(e.calculateRotationMatrix(m));
  // Gravity with a forward component: nose down.
  EXPECT_NEAR(std::asin(m.getColumn(2).Y) * DEG, -std::atan2(0.5, 9.81) * DEG, 1e-9);
  // Gravity now lies wholly along the sideways axis, and the estimator must refuse it although the
  // filter result is still ACCEPTED.
  V side(9.81, 0, 0);
  e.setBluredAcc_rel(&side, 3);
  EXPECT_FALSE(e.calculateRotationMatrix(m));
}

TEST(Gps_and_Acc_at_high_velocities, SigmaFollowsTheFixPeriod) {
  Gps_and_Acc_at_high_velocities_RotationEstimation e;
  e.setGPSSigmaOverT(3);
  V s(0, 9.81, 0), a(0, -9.81, 0);
  for (int i = 0; i < 6; ++i) {
    e.setAcc_rel(&a, 10 + i);
    e.setAverageAcc_abs(&s, 10 + i, 11 + i);
  }
  // Three fix periods of 1 s each give a sigma of 3 s.
  EXPECT_DOUBLE_EQ(e.getSigma(), 3);
  EXPECT_EQ(e.getCapacity(), 9000);
  e.setGPSSigmaOverT(0.05);
  e.setAverageAcc_abs(&s, 16, 17);
  // 0.05 × 1 s would be 0.05; the expected 0.1 shows that sigma does not follow the product that
  // far down.
  EXPECT_NEAR(e.getSigma(), 0.1, 1e-9);
  e.setGPSFilterResult(GPS_Filter::ACCEPTED);
  Matrix3x3 m;
  EXPECT_TRUE(e.calculateRotationMatrix(m));
}

// Both velocities are seen from the heading halfway between the tracks. For 0° to 10° at 50 m/s
// the forward parts cancel, leaving 2 × 50 × sin 5° = 8.72 m/s² sideways at heading 5°. The slow
// row is invalid, yet its acceleration and heading are still computed and checked.
TEST(GPSAccDelta, VelocityChangeInTheHalfwayFrame) {
  struct Case {
    const char* what;
    double v0, v1, track0, track1;
    V linear;
    double heading;
    bool valid;
  } cases[] = {
      {"straight at 50 m/s", 50, 50, 0, 0, V(0, 0, 0), 0, true},
      {"speeding up 40 to 42 m/s", 40, 42, 0, 0, V(0, 0, 2), 0, true},
      {"turn 0° to 10° at 50 m/s", 50, 50, 0, 10, V(2 * 50 * std::sin(5 / DEG), 0, 0), 5, true},
      {"tracks 355° and 5°", 50, 50, 355, 5, V(2 * 50 * std::sin(5 / DEG), 0, 0), 0, true},
      {"newer speed 0.5 m/s", 3, 0.5, 0, 0, V(0, 0, -2.5), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GPSAccDelta_RotationEstimation e;
    feedTwoFixes(e, c.v0, c.v1, c.track0, c.track1);
    // 0.1 s after the middle of the newer interval, 11.5.
    e.setIterationTime(11.6);
    e.setWarningLevels(nullptr, ISensor::GOOD);
    Matrix3x3 m;
    EXPECT_EQ(e.calculateRotationMatrix(m), c.valid);
    EXPECT_NEAR((e.getLinearAcceleration() - c.linear).getLength(), 0, 1e-6);
    EXPECT_NEAR(std::fmod(headingOf(m) + 180, 360) - 180, c.heading, 1e-6);
  }
  GPSAccDelta_RotationEstimation e;
  feedTwoFixes(e, 50, 50, 0, 0);
  e.setIterationTime(11.6);
  e.setWarningLevels(nullptr, ISensor::MAYBE_WRONG);
  Matrix3x3 m;
  EXPECT_FALSE(e.calculateRotationMatrix(m));
  // Back to GOOD, so that the doubtful rating is the only reason left for the second refusal.
  e.setWarningLevels(nullptr, ISensor::GOOD);
  e.setGPSFilterRating(GPS_Filter::QUALITY_DOUBTFUL);
  EXPECT_FALSE(e.calculateRotationMatrix(m));
}

}  // namespace
