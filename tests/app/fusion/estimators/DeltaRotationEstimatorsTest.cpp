/*
 * Feeds hand-made sensor samples into single estimators and compares attitude, reliability and
 * internal figures with values worked out by hand. A test hands over samples and fix intervals
 * with explicit times, sets the iteration time, then asks for the matrix; the getters read
 * afterwards describe that last calculation. Tests that pin the clock do so before constructing
 * the estimator and release it at the end, so that no pinned time leaks into the next test. Fix
 * values arrive as averages over an interval, and the expected rates count from the interval's
 * middle.
 */
#include "DeltaRotationEstimation.h"
#include "DeltaRotationParticleEstimation.h"
#include "FixedVelocityDeltaRotationEstimation.h"
#include "NoDeltaRotationEstimation.h"
#include "Timing.h"

#include <gtest/gtest.h>

#include <cmath>

// The delta-rotation family: fixed velocity (type 7), full (type 4), particle (type 8) and the
// estimator without delta rotations (type 9).

namespace {

using V = irr::core::vector3d<double>;
// Multiplying by it turns radians into degrees, dividing turns degrees into radians.
constexpr double DEG = 57.29577950560105;

// Column 2 is where the matrix sends the forward Z axis. Its horizontal part gives 0° along +Z and
// 90° along +X; negative angles are shifted by 360 so that results compare with track angles.
double headingOf(const Matrix3x3& m) {
  V f = m.getColumn(2);
  double h = std::atan2(f.X, f.Z) * DEG;
  return h < 0 ? h + 360 : h;
}

// A level accelerometer every 10 ms and a steady yaw of degreesPerSecond, 10 ms delta
// rotations, from `from` to `to`.
template <class E>
void feedSteadyYaw(E& e, double from, double to, double degreesPerSecond) {
  V acc(0, -9.81, 0);
  Matrix3x3 step = createYawMatrix(degreesPerSecond * 0.01 / DEG);
  // Times come from the index, not from a running sum, so rounding does not build up. The 1e-9
  // margin keeps rounding from adding a step at the end: 8 to 10 gives 200 steps.
  for (int i = 0; from + 0.01 * i < to - 1e-9; ++i) {
    double t = from + 0.01 * (i + 1);
    e.setAcc_rel(&acc, t);
    e.setDeltaRotation(&step, t - 0.01, t);
  }
}

TEST(FixedVelocityDeltaRotation, TurnInTheWindowTiltsGravitySideways) {
  FixedVelocityDeltaRotationEstimation e;
  feedSteadyYaw(e, 8, 10, 5);  // 10° over the 2-s window
  e.setIterationTime(10);
  std::stringstream debug;
  e.setDebugStream(&debug);
  Matrix3x3 m;
  e.setFallbackSpeed(50);
  EXPECT_TRUE(e.calculateRotationMatrix(m));
  // The velocity turns by 10° at constant length, so its change is the chord 2 × 50 × sin 5° =
  // 8.72 m/s; over 2 s that makes 4.36 m/s². Seen from the middle heading the chord is purely
  // sideways, hence Z = 0.
  EXPECT_NEAR(e.getLinearAcceleration().getLength(), 50 * 2 * std::sin(5 / DEG) / 2, 1e-6);
  EXPECT_NEAR(e.getLinearAcceleration().Z, 0, 1e-9);
  EXPECT_EQ(debug.str(), "");  // only the first of a series (speed at most 1 m/s) talks
  e.setFallbackSpeed(0);
  e.calculateRotationMatrix(m);
  EXPECT_EQ(e.getLinearAcceleration().getLength(), 0);
  EXPECT_EQ(debug.str(), "using heading\n");
}

// The two tracks are stamped 10 and 11 and cross north: 358° to 2° must count as +4°/s, not as
// -356°/s.
TEST(FixedVelocityDeltaRotation, TrackExtrapolation) {
  FixedVelocityDeltaRotationEstimation e;
  double t358 = 358, t2 = 2, fast = 50;
  e.setAverageGroundtrack(&t358, 10.5, 9.5);
  e.setAverageGroundtrack(&t2, 11.5, 10.5);
  e.setAverageGroundspeed(&fast, 11.5, 10.5);
  e.setIterationTime(11.5);
  Matrix3x3 m;
  e.calculateRotationMatrix(m);
  EXPECT_NEAR(headingOf(m), 4, 1e-9);  // 2 + 0.5 × 4°/s
  EXPECT_EQ(e.getAxisReliability(), V(1, 0.5, 1));
  // Older than 3 s: moved once by rate × age, then held until 6 s.
  e.setIterationTime(14.5);
  e.calculateRotationMatrix(m);
  EXPECT_NEAR(headingOf(m), 2 + 3.5 * 4, 1e-9);
  // At 16.5 the newest track is 5.5 s old; further extrapolation would give 24°, but the heading
  // stays at the 16° reached before.
  e.setIterationTime(16.5);
  e.calculateRotationMatrix(m);
  EXPECT_NEAR(headingOf(m), 16, 1e-9);
  e.setIterationTime(17.0);
  e.calculateRotationMatrix(m);
  EXPECT_EQ(e.getAxisReliability(), V(1, 0.1, 1));  // magnetometer now
  // A negative track stands for a missing one, so this newer interval must not bring the track
  // heading back.
  double none = -1;
  e.setAverageGroundtrack(&none, 18, 17);
  e.setIterationTime(18);
  e.calculateRotationMatrix(m);
  EXPECT_EQ(e.getAxisReliability(), V(1, 0.1, 1));
}

TEST(DeltaRotationEstimation, TrackRateAndTurnCorrection) {
  DeltaRotationEstimation e;
  double a = 359, b = 1;
  e.setAverageGroundtrack(&a, 10.5, 9.5);
  e.setAverageGroundtrack(&b, 11.5, 10.5);
  // 359° to 1° over the one second between the middles 10 and 11, taken the short way round.
  EXPECT_DOUBLE_EQ(e.getTrackRate(), 2);
  e.setAverageGroundtrack(&b, 11.5, 10.5);  // equal middle times: no rate, no division by zero
  EXPECT_EQ(e.getTrackRate(), 0);

  // The difference of the two rates alone does not decide: 2 against 0.5 is corrected, while 1.5
  // against -1.5, further apart, is not. Agreement does not settle it either, as 4 and 4 pass but
  // 6 and 6 are corrected.
  struct Case {
    double track, gyro;
    bool corrected;
  } cases[] = {{2, 0.5, true}, {4, 2, true}, {4, 4, false}, {1.5, -1.5, false}, {0, 6, true},
               {6, 6, true}};
  for (const Case& c : cases)
    EXPECT_EQ(DeltaRotationEstimation::turnNeedsCorrection(c.track, c.gyro), c.corrected)
        << c.track << " " << c.gyro;
}

TEST(DeltaRotationEstimation, StrongTurnCorrectsTheNextSecond) {
  setTestClock(0.0);
  DeltaRotationEstimation e;
  feedSteadyYaw(e, 8, 10, 4);  // gyro 4°/s, track rate 0: corrected and strong
  e.setIterationTime(10);
  Matrix3x3 m;
  std::stringstream debug;
  e.setDebugStream(&debug);
  EXPECT_TRUE(e.calculateRotationMatrix(m));
  EXPECT_DOUBLE_EQ(e.getLastStrongTurn(), 10);
  EXPECT_NE(debug.str().find("correction: 1"), std::string::npos);
  EXPECT_NE(debug.str().find("a: "), std::string::npos);  // the trace goes to the stream
  // Half a second without rotation follows, still within one second of the strong turn recorded at
  // 10.
  feedSteadyYaw(e, 10, 10.5, 0);
  e.setIterationTime(10.5);
  // Emptied so that the search below can match only what the second calculation writes.
  debug.str("");
  e.calculateRotationMatrix(m);
  EXPECT_NE(debug.str().find("correction: 1"), std::string::npos);
  clearTestClock();
}

TEST(DeltaRotationEstimation, SpeedingUpAlongTheTrack) {
  setTestClock(0.0);
  DeltaRotationEstimation e;
  feedSteadyYaw(e, 8, 10, 0);
  double s0 = 20, s1 = 24;
  e.setAverageGroundspeed(&s0, 8.5, 7.5);    // stamped at 8
  e.setAverageGroundspeed(&s1, 10.5, 9.5);   // stamped at 10
  e.setIterationTime(10);
  Matrix3x3 m;
  e.calculateRotationMatrix(m);
  // 4 m/s gained between the stamps 8 and 10 is 2 m/s² along the forward axis, with no sideways
  // part because the yaw rate is zero.
  EXPECT_NEAR((e.getLinearAcceleration() - V(0, 0, 2)).getLength(), 0, 1e-9);
  clearTestClock();
}

TEST(DeltaRotationParticle, HypothesisZeroIsTheDelayedWindowCarriedForward) {
  setTestClock(0.0);
  DeltaRotationParticleEstimation particle;
  DeltaRotationEstimation full;
  feedSteadyYaw(particle, 5, 12, 3);
  feedSteadyYaw(full, 5, 12, 3);
  V mag(0, -1.4, -1);
  particle.setBluredMag_rel(&mag, 12);
  full.setBluredMag_rel(&mag, 12);
  // The pass constants are computed after the samples and the iteration time are set and before
  // the matrix is requested; keep this order. No custom data is given, which leaves the hypothesis
  // at zero.
  particle.setIterationTime(12);
  particle.calculateMultiPassConstants();
  Matrix3x3 p;
  EXPECT_TRUE(particle.calculateRotationMatrix(p));
  // Type 4 over [10, 11] (no GNSS, so no speed and no correction), times the rotation since 10.5.
  full.setIterationTime(11);
  Matrix3x3 f;
  full.calculateRotationMatrix(f);
  // The later rotation multiplies from the right: 1.5 s at 3°/s carries the delayed attitude on by
  // 4.5°.
  Matrix3x3 expected = f * createYawMatrix(3 * 1.5 / DEG);  // the 1.5 s since the middle 10.5
  const double* x = &p.e00;
  const double* y = &expected.e00;
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(x[i], y[i], 1e-6) << i;
  clearTestClock();
}

// Without any fix the largest speed step is zero, so the hypothesis values have nothing to scale
// and (1, -1) must give the same attitude as (0, 0).
TEST(DeltaRotationParticle, HypothesesAtStandstillAndConstantSpeed) {
  setTestClock(0.0);
  DeltaRotationParticleEstimation e;
  feedSteadyYaw(e, 5, 12, 0);
  e.setIterationTime(12);
  e.calculateMultiPassConstants();
  EXPECT_EQ(e.getLargestSpeedStep(), 0);
  Matrix3x3 a, b;
  double none[2] = {0, 0}, both[2] = {1, -1};
  e.setCustomData(none);
  e.calculateRotationMatrix(a);
  e.setCustomData(both);
  e.calculateRotationMatrix(b);
  const double* x = &a.e00;
  const double* y = &b.e00;
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(x[i], y[i], 1e-12);
  e.setCustomData(nullptr);  // changes nothing
  clearTestClock();
}

TEST(NoDeltaRotation, StateMachineVelocityFactorAndConvergence) {
  setTestClock(0.0);
  NoDeltaRotationEstimation e;
  e.setUserConvergenceParameter(0.3);
  Matrix3x3 m;
  double track = 0, speed = 30;
  // Expected state at each entry of times; the matrix counts as valid only in state 2, reached at
  // the fourth step.
  double states[] = {1, 1, 1, 2};
  double times[] = {10, 11, 12.7, 12.8};
  e.setAverageGroundtrack(&track, 10, 9);
  for (int i = 0; i < 4; ++i) {
    e.setIterationTime(times[i]);
    e.setAverageGroundspeed(&speed, times[i], times[i] - 1);
    EXPECT_EQ(e.calculateRotationMatrix(m), states[i] == 2);
    EXPECT_EQ(e.getState(), states[i]) << times[i];
    // Hands over the track for the interval that ends at the next iteration time, so it is already
    // there when the next round calculates. The last round has no successor.
    if (i < 3) e.setAverageGroundtrack(&track, times[i + 1], times[i]);
  }
  EXPECT_DOUBLE_EQ(e.getConvergenceParameter(), 0.3);  // nothing carried yet
  // Fixes stop: liveness lapses 2 s after the second-newest fix.
  e.setIterationTime(14.8);
  EXPECT_FALSE(e.calculateRotationMatrix(m));
  EXPECT_EQ(e.getState(), 0);
  clearTestClock();
}

// With s = 0.5 the pitch is 30° and its cosine √0.75. Ground speed is the horizontal part of the
// motion, so both the velocity factor and the thrust along the axis grow by 1 / √0.75; the thrust
// is that factor times 1 m/s².
TEST(NoDeltaRotation, ThrustAndVelocityFactor) {
  setTestClock(0.0);
  NoDeltaRotationEstimation e;
  // Ground speed rising by 1 m/s every second; a.z chosen so that s = (a.z + thrust) / 9.81 = 0.5.
  double track = 0;
  for (int i = 0; i <= 10; ++i) {
    double speed = 20 + i;
    e.setAverageGroundspeed(&speed, i + 0.5, i - 0.5);
    e.setAverageGroundtrack(&track, i + 0.5, i - 0.5);
    // Subtracting the 1 m/s² of speed gain makes the sum (3.905 + 1) / 9.81 come to 0.5.
    V acc(0, -8, 4.905 - 1);
    for (int k = 0; k < 100; ++k) e.setAcc_rel(&acc, i + 0.01 * k);
    e.setIterationTime(i + 0.6);
    Matrix3x3 m;
    e.calculateRotationMatrix(m);
  }
  EXPECT_EQ(e.getState(), 2);
  EXPECT_NEAR(e.getVelocityFactor(), 1 / std::sqrt(0.75), 1e-6);  // 1.1547
  EXPECT_NEAR(e.getThrust(), 1 / std::sqrt(0.75), 1e-6);
  clearTestClock();
}

TEST(NoDeltaRotation, CarriedHalfTurnGivesConvergenceOne) {
  setTestClock(0.0);
  NoDeltaRotationEstimation e;
  e.setUserConvergenceParameter(0.2);
  // 100 steps of π/100 add up to the half turn, spread over 7.25 to 9.25. The result must be 1 in
  // place of the user's 0.2.
  Matrix3x3 step = createYawMatrix(M_PI / 100);
  for (int i = 0; i < 100; ++i) e.setDeltaRotation(&step, 7.25 + 0.02 * i, 7.27 + 0.02 * i);
  e.setIterationTime(10);
  Matrix3x3 m;
  e.calculateRotationMatrix(m);
  EXPECT_NEAR(e.getConvergenceParameter(), 1, 1e-6);
  clearTestClock();
}

}  // namespace
