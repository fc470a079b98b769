// Gyro fusion on the test clock: step timing, the convergence base, agreement weights, the
// drift measurement and its 30 s start, the rest detector and the automatic bias correction.
#include <gtest/gtest.h>

#include "GyroFusion.h"
#include "SyntheticFlight.h"
#include "Timing.h"

#include <cmath>
#include <list>

namespace {

using V = irr::core::vector3d<double>;
constexpr double DEG = 57.29577950560105;
// A step length that doubles represent exactly, so differences of step times are exact.
constexpr double STEP = 0.03125;

double angleBetween(const Matrix3x3& a, const Matrix3x3& b) {
  return Quaternion(a).angleWith(Quaternion(b)) * DEG;
}

bool same(const Matrix3x3& a, const Matrix3x3& b) { return angleBetween(a, b) < 1e-6; }

// Set before the members are built: the fusion takes its start times from the clock.
struct ClockAtZero {
  ClockAtZero() { setTestClock(0.0); }
  ~ClockAtZero() { clearTestClock(); }
};

class GyroFusionTest : public ::testing::Test {
 protected:
  ClockAtZero clock;
  GyroFusion fusion{0.5, 5.0, 5.0, 100.0};
  int setA = 0, setB = 0;
  const Matrix3x3 level;
  const Matrix3x3 yaw30 = createYawMatrix(30 / DEG);
  const Matrix3x3 pitch100 = createPitchMatrix(100 / DEG);
  const Matrix3x3 roll100 = createRollMatrix(-100 / DEG);
};

}  // namespace

TEST_F(GyroFusionTest, StepsAtMostEveryTwentyFiveMilliseconds) {
  const struct {
    double time;
    bool fused;
  } cases[] = {{0.0249, false}, {0.025, true}};
  for (const auto& c : cases) {
    GyroFusion f(0.5, 5, 5, 100);
    Matrix3x3 out = roll100;  // a marker that no step would produce
    EXPECT_EQ(f.fuseN(c.time, level, {yaw30}, 0.0, &setA, V(1, 1, 1), out), c.fused);
    EXPECT_TRUE(same(out, c.fused ? yaw30 : roll100)) << c.time;
    Matrix3x3 single = roll100;
    GyroFusion g(0.5, 5, 5, 100);
    EXPECT_EQ(g.fuse(true, c.time, level, yaw30, 0.0, &setA, V(1, 1, 1), single), c.fused);
    EXPECT_TRUE(same(single, c.fused ? yaw30 : level)) << c.time;
  }
}

TEST_F(GyroFusionTest, BaseZeroTakesTheReferenceBaseOneKeepsTheGyro) {
  const struct {
    double base;
    Matrix3x3 expected;
  } cases[] = {{0.0, yaw30}, {1.0, level}};
  for (const auto& c : cases) {
    GyroFusion f(0.5, 5, 5, 100);
    Matrix3x3 out;
    ASSERT_TRUE(f.fuseN(0.5, level, {yaw30}, c.base, &setA, V(), out));
    EXPECT_TRUE(same(out, c.expected)) << c.base;
  }
}

TEST_F(GyroFusionTest, ReferencesFarOffInPitchAndRoll) {
  EXPECT_DOUBLE_EQ(fusion.angle2weight(90 / DEG), 1e-7);
  EXPECT_DOUBLE_EQ(fusion.angle2weight(0), 1.0);
  // Both weights 1e-7: their sum is below 1e-6, so the first candidate stands.
  Matrix3x3 out;
  ASSERT_TRUE(fusion.fuse2(true, true, 0.5, level, pitch100, roll100, 0.0, 0.0, &setA, V(), out));
  EXPECT_TRUE(same(out, pitch100));
  // One such reference alone still pulls: a single pair is never skipped.
  GyroFusion f(0.5, 5, 5, 100);
  ASSERT_TRUE(f.fuseN(0.5, level, {pitch100}, 0.0, &setA, V(), out));
  EXPECT_TRUE(same(out, pitch100));
}

TEST_F(GyroFusionTest, NoReferenceMakesNoStep) {
  Matrix3x3 out = roll100;
  EXPECT_FALSE(fusion.fuseN(0.5, yaw30, {}, 0.5, &setA, V(), out));
  EXPECT_TRUE(same(out, roll100));
  EXPECT_EQ(fusion.getLastFuseTime(), 0.0);
  std::list<std::pair<double, Quaternion>> none;
  Quaternion q(1, 0, 0, 0);
  EXPECT_EQ(fusion.slerpN(q, &none), 0.0);
  EXPECT_EQ(q.w, 1.0);
}

TEST_F(GyroFusionTest, FuseTwoWithOneValidReference) {
  Matrix3x3 out;
  ASSERT_TRUE(fusion.fuse2(false, true, STEP, level, roll100, yaw30, 0, 0.0, &setA, V(), out));
  EXPECT_TRUE(same(out, yaw30));
  out = roll100;
  EXPECT_FALSE(fusion.fuse2(false, true, STEP + 0.01, level, roll100, yaw30, 0, 0, &setA, V(), out));
  EXPECT_TRUE(same(out, level));
  EXPECT_EQ(fusion.getDriftStart(), STEP);  // drift state kept
  EXPECT_FALSE(fusion.fuse2(false, false, STEP + 0.02, level, roll100, yaw30, 0, 0, &setA, V(), out));
  EXPECT_EQ(fusion.getDriftRate().X, 99999);
}

TEST_F(GyroFusionTest, OneReferenceHalvesTheDifferenceEverySecondAtBaseHalf) {
  Matrix3x3 gyro = level, out;
  int steps = 0;
  // A hair over 25 ms per step so that rounding of the times never skips one.
  for (int k = 1; k <= 40; ++k)
    if (fusion.fuseN(k * (0.025 + 1e-12), gyro, {yaw30}, 0.5, &setA, V(), out)) {
      gyro = out;
      ++steps;
    }
  EXPECT_EQ(steps, 40);
  EXPECT_NEAR(angleBetween(gyro, yaw30), 15.0, 0.3);
}

TEST_F(GyroFusionTest, DriftAccumulatesOnlyAfterThirtySeconds) {
  const Matrix3x3 nudge = createYawMatrix(0.1 / DEG);
  const struct {
    double after;
    bool accumulates;
  } cases[] = {{30.0, false}, {30.0 + STEP, true}};
  for (const auto& c : cases) {
    GyroFusion f(0.5, 5, 5, 100);
    Matrix3x3 out;
    ASSERT_TRUE(f.fuseN(STEP, level, {nudge}, 0.5, &setA, V(1, 1, 1), out));
    ASSERT_TRUE(f.fuseN(STEP + c.after, level, {nudge}, 0.5, &setA, V(1, 1, 1), out));
    EXPECT_EQ(f.getDriftSum().Y != 0, c.accumulates) << c.after;
  }
  // A new reference set clears the drift and takes the new axis weights.
  GyroFusion f(0.5, 5, 5, 100);
  Matrix3x3 out;
  f.fuseN(STEP, level, {nudge}, 0.5, &setA, V(1, 1, 1), out);
  f.fuseN(STEP + 40, level, {nudge}, 0.5, &setA, V(1, 1, 1), out);
  ASSERT_NE(f.getDriftSum().Y, 0);
  f.fuseN(STEP + 40.01, level, {nudge}, 0.5, &setB, V(0.5, 0.25, 0), out);
  EXPECT_EQ(f.getDriftSum(), V(0, 0, 0));
  EXPECT_EQ(f.getDriftRate(), V(99999, 99999, 99999));
  EXPECT_EQ(f.getAxisWeights(), V(0.5, 0.25, 0));
}

namespace {

// A fusion whose drift has been measured: identical corrections about the vertical in three
// steps after the last step that did not accumulate (at 30 s + STEP, the drift start).
struct MeasuredDrift {
  GyroFusion f{0.5, 5, 5, 100};
  double driftStart = 0;
  int set = 0;
  MeasuredDrift() {
    const Matrix3x3 nudge = createYawMatrix(0.1 / 57.29577950560105);
    Matrix3x3 out;
    f.fuseN(STEP, Matrix3x3(), {nudge}, 0.5, &set, V(1, 0.5, 1), out);
    driftStart = 30 + STEP;
    f.fuseN(driftStart, Matrix3x3(), {nudge}, 0.5, &set, V(1, 0.5, 1), out);
    for (int k = 1; k <= 3; ++k)
      f.fuseN(driftStart + k * STEP, Matrix3x3(), {nudge}, 0.5, &set, V(1, 0.5, 1), out);
  }
};

}  // namespace

TEST_F(GyroFusionTest, GyroOffsetBoundariesAndClosedForm) {
  {
    MeasuredDrift m;
    V offset(1, 1, 1);
    EXPECT_FALSE(m.f.checkGyroOffset(m.driftStart + 60, offset, 60, 0.1));
    EXPECT_EQ(offset, V(0, 0, 0));
  }
  V offset;
  EXPECT_FALSE(fusion.checkGyroOffset(1000, offset, 60, 0.1)) << "no drift rate measured yet";
  GyroFusion noRecovery(0.5, 5, 5, 0);
  EXPECT_FALSE(noRecovery.checkGyroOffset(1000, offset, 60, 0.1));

  const double recovery = 100, ramp = std::pow(0.5, 6.6439);
  const struct {
    double manualBefore, restBefore;  // seconds before the check; 0 = never
    double factor;
  } cases[] = {
      {0, 0, 1.0},
      {recovery / 2, 0, ramp},
      {0, recovery / 5, ramp},
      {0, recovery / 2.5 + 1, 1.0},
  };
  for (const auto& c : cases) {
    MeasuredDrift m;
    const double time = m.driftStart + 60.5;
    m.f.OnManuallyCalibrated(c.manualBefore ? time - c.manualBefore : -315576000.0,
                             c.restBefore ? time - c.restBefore : -315576000.0);
    const V rate = m.f.getDriftRate();
    ASSERT_GT(rate.Y, 0);
    ASSERT_TRUE(m.f.checkGyroOffset(time, offset, 60, 0.1));
    const double k = 60.5 / 120;
    EXPECT_NEAR(offset.Y, k * 0.5 * c.factor * 0.5 * rate.Y, 1e-12) << c.manualBefore;
    EXPECT_NEAR(offset.X, 0, 1e-12);
    EXPECT_EQ(m.f.getAutoCalibCount(), 1);
    EXPECT_EQ(m.f.getDriftRate(), V(99999, 99999, 99999));
    EXPECT_EQ(m.f.getDriftStart(), time);
  }
}

TEST_F(GyroFusionTest, CalibratedAssumption) {
  EXPECT_FALSE(fusion.getCalibratedAssumption(1000));
  fusion.OnManuallyCalibrated(1000, -315576000.0);
  EXPECT_TRUE(fusion.getCalibratedAssumption(1000));
  EXPECT_TRUE(fusion.getCalibratedAssumption(1e6));  // the counter stays at 20
}

namespace {

const V STILL(0, -9.8, 0);
const V RATE(0.01, -0.02, 0.005);

}  // namespace

TEST_F(GyroFusionTest, RestNeedsLessThanOneKnot) {
  const struct {
    double speed;
    int result;
  } cases[] = {{1.0, 2}, {0.99, 0}, {-1.0, 0}, {NAN, 2}};
  for (const auto& c : cases) {
    GyroFusion f(0.5, 5, 5, 100);
    f.detectRest(STILL, RATE, c.speed, 1000);
    EXPECT_EQ(f.detectRest(STILL, RATE, c.speed, 1000 + STEP), c.result) << c.speed;
  }
}

TEST_F(GyroFusionTest, RestWindowCompletesAfterExactlyTenSeconds) {
  const double start = 1000;
  // The very first sample is no rest: its derivative comes from the series' start value.
  EXPECT_EQ(fusion.detectRest(STILL, RATE, 0, start - 0.125), 2);
  // The first rest sample differs: it belongs to the window's mean.
  EXPECT_EQ(fusion.detectRest(V(0, -9.7, 0), RATE, 0, start), 0);
  for (int k = 1; k < 80; ++k)
    ASSERT_EQ(fusion.detectRest(STILL, RATE, 0, start + k * 0.125), 0) << k;
  EXPECT_EQ(fusion.detectRest(STILL, RATE, 0, start + 10.0), 1);
  V gyroOffset;
  double accBias;
  fusion.getRestParams(gyroOffset, accBias);
  EXPECT_NEAR(accBias, 9.81 - (9.7 + 79 * 9.8) / 80, 1e-9);
  EXPECT_NEAR(gyroOffset.Y, 0.02, 1e-12);
  EXPECT_EQ(fusion.detectRest(STILL, RATE, 0, start + 10.125), 0);  // the next window runs
}

TEST_F(GyroFusionTest, RestHeldOffAfterAManualCalibration) {
  const struct {
    double after;
    int result;
  } cases[] = {{50.0, 2}, {50.125, 0}};  // half the recovery time of 100 s
  for (const auto& c : cases) {
    GyroFusion f(0.5, 5, 5, 100);
    f.OnManuallyCalibrated(1000, -315576000.0);
    f.detectRest(STILL, RATE, 0, 1000 + c.after - STEP);
    EXPECT_EQ(f.detectRest(STILL, RATE, 0, 1000 + c.after), c.result) << c.after;
  }
}

TEST_F(GyroFusionTest, RestOnARealisticGyro) {
  // A 1 kHz MEMS gyro: white noise 0.0025 rad/s per reading and a bias of about 0.2 °/s.
  synthetic::Options o;
  o.imuRate = 1000;
  o.gyroNoise = 0.0025;
  o.gyroBiasDeg = V(-0.25, 0.2, 0.15);
  using synthetic::Phase;
  const struct {
    const char* name;
    double speed;
    std::vector<Phase> phases;
    bool rest;
  } cases[] = {
      {"standstill", 0, {{Phase::STANDSTILL, 20}}, true},
      // No ground speed known: a steady turn's readings are as steady as at rest.
      {"turn", 60, {{Phase::TURN, 40, -28}}, false},
  };
  for (const auto& c : cases) {
    const synthetic::Flight flight(c.speed, 0, c.phases, o);
    synthetic::Sensors sensors(flight);
    GyroFusion f(0.4, 0.1, 0.24, 36000);
    int windows = 0;
    double first = -1;
    V offset;
    for (size_t i = 0; i < flight.samples().size(); ++i) {
      const synthetic::ImuReading r = sensors.imu(i);
      if (f.detectRest(r.acc, r.gyro, -1, 1000 + r.t) != 1) continue;
      if (windows++ == 0) first = r.t;
      double accBias;
      f.getRestParams(offset, accBias);
      EXPECT_LT(((offset + o.gyroBiasDeg / DEG) * DEG).getLength(), 0.02) << c.name;
      EXPECT_LT(std::fabs(accBias), 0.01) << c.name;
    }
    if (c.rest) {
      EXPECT_GE(windows, 1) << c.name;
      EXPECT_LT(first, 15) << c.name << ": the first window completes soon after the blur fills";
    } else {
      EXPECT_EQ(windows, 0) << c.name;
    }
  }
}
