/*
 * Checks what the rotation estimators share, by driving them through their common interface, and
 * the two functions that turn an acceleration into a tilt and a magnetometer vector into a
 * heading. The larger part asks when a result counts as valid: a Feed describes a short simulated
 * run, validAfter replays it into a fresh estimator, and the table test compares the last answer
 * with the expected one. Estimators are picked there by using the type as an index into the
 * factory list, so the table rests on the list order that the first test pins down.
 */
#include "AttitudeFromVectors.h"
#include "RotationEstimationFactories.h"
#include "Timing.h"
#include "UnitMatrix_RotationEstimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The estimator interface, the factory list, the unit-matrix estimator and the two attitude
// functions every estimator builds on.

namespace {

using V = irr::core::vector3d<double>;
using Levels = std::array<ISensor::WarningLevel, ISensorData::TYPE_COUNT>;

// Walks both matrices as nine consecutive doubles from e00 on, so it relies on Matrix3x3 storing
// its elements without gaps and in the same order as e00.
void expectMatrixNear(const Matrix3x3& a, const Matrix3x3& b, double tol = 1e-9) {
  const double* x = &a.e00;
  const double* y = &b.e00;
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(x[i], y[i], tol) << "element " << i;
}

TEST(RotationEstimationFactories, ElevenInTypeOrderWithTheirNames) {
  const char* names[] = {"acc+mag at v=0",
                         "gps+acc at high velocities",
                         "gyro+acc+mag at Vno",
                         "unblured gps+acc at high velocities",
                         "DeltaRotations: acc+gps+mag+gyro",
                         "gps+acc at high velocities (low standard deviation)",
                         "gps+acc DeltaRotations",
                         "Fixed Velocity DeltaRotations: acc+gps+mag+gyro",
                         "Particle DeltaRotations: acc+gps+mag+gyro",
                         "No DeltaRotations",
                         "unit matrix"};
  // The answers of freshly created estimators that have seen no data. Type 0 can change its answer
  // later, once a ground speed has been set.
  const bool gyroCalibration[] = {true, true, false, true, true, true, true, true, true, true, false};
  auto factories = createRotationEstimationFactories();
  // Must be an ASSERT: with a shorter list the loop below would index past its end.
  ASSERT_EQ(factories.size(), 11u);
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(factories[i]->getType(), i);
    EXPECT_EQ(factories[i]->getName(), names[i]);
    std::unique_ptr<IRotationEstimation> e(factories[i]->create());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->usableForGyroCalibration(), gyroCalibration[i]);
  }
}

TEST(RotationEstimationFactories, NullSettersChangeNothingButTheReceivedFlags) {
  // The estimators that clear a received flag on null (types 0 and 2) are covered where their
  // flags are tested; here every other setter must leave the result as it was.
  for (auto& factory : createRotationEstimationFactories()) {
    SCOPED_TRACE(factory->getName());
    // Two estimators of the same type: one gets the null calls, the other none, so a difference
    // between their results can only come from a null.
    std::unique_ptr<IRotationEstimation> fed(factory->create()), plain(factory->create());
    fed->setDeltaRotation(nullptr, 0, 1);
    fed->setAverageAcc_abs(nullptr, 0, 1);
    fed->setAverageVel_abs(nullptr, 0, 1);
    fed->setAverageGroundspeed(nullptr, 1, 0);
    fed->setAcc_rel(nullptr, 1);
    fed->setMag_rel(nullptr, 1);
    fed->setGyro_rel(nullptr, 1);
    fed->setAverageGroundtrack(nullptr, 1, 0);
    fed->setCustomData(nullptr);
    fed->setWarningLevels(nullptr, ISensor::GOOD);
    Matrix3x3 a, b;
    // The matrix is compared even when both report an invalid result, so a null may not disturb
    // the output in that case either.
    EXPECT_EQ(fed->calculateRotationMatrix(a), plain->calculateRotationMatrix(b));
    expectMatrixNear(a, b);
  }
}

TEST(IRotationEstimation, InterfaceDefaults) {
  // Overrides just two methods, so the values checked below come from the base class itself.
  struct Minimal : IRotationEstimation {
    bool calculateRotationMatrix(Matrix3x3&) override { return true; }
    void setWarningLevels(ISensor::WarningLevel*, ISensor::WarningLevel) override {}
  } e;
  EXPECT_EQ(e.getAxisReliability(), V(0, 0, 0));
  EXPECT_FALSE(e.usableForGyroCalibration());
  EXPECT_EQ(e.getConvergenceParameter(), 0);
  e.setUserConvergenceParameter(0.7);
  EXPECT_EQ(e.getConvergenceParameter(), 0.7);
}

TEST(UnitMatrix_RotationEstimation, IdentityAlwaysValidAttitudeAndHeadingWrong) {
  UnitMatrix_RotationEstimationFactory factory;
  std::unique_ptr<IRotationEstimation> e(factory.create());
  // Starts from a yaw of 1 rad, because a default matrix is already the identity and would hide a
  // call that writes nothing.
  Matrix3x3 m = createYawMatrix(1);
  EXPECT_TRUE(e->calculateRotationMatrix(m));
  expectMatrixNear(m, Matrix3x3());
  Levels levels;
  // Filled with GOOD so that the two WRONG entries must have been written by the estimator, while
  // the acceleration entry shows that it leaves other levels alone.
  levels.fill(ISensor::GOOD);
  e->setWarningLevels(levels.data(), ISensor::GOOD);
  EXPECT_EQ(levels[ISensorData::ATTITUDE_DATA], ISensor::WRONG);
  EXPECT_EQ(levels[ISensorData::HEADING_DATA], ISensor::WRONG);
  EXPECT_EQ(levels[ISensorData::ACCELERATION_DATA], ISensor::GOOD);
  EXPECT_EQ(e->getAxisReliability(), V(0, 0, 0));
  EXPECT_EQ(e->getConvergenceParameter(), 0);
}

TEST(AttitudeFromVectors, Acceleration2RotationMatrix) {
  expectMatrixNear(Acceleration2RotationMatrix(V(0, -1, 0)), Matrix3x3());
  // |a.y| < 1e-8: the projection branch, up (-1, 0, 0), forward (0, 0, 1).
  Matrix3x3 side = Acceleration2RotationMatrix(V(1, 0, 0));
  // The matrix maps device to world coordinates, so its rows are the world axes seen from the
  // device. The input points along gravity, hence up is its negative: (1, 0, 0) gives (-1, 0, 0).
  EXPECT_EQ(side.getRow(1), V(-1, 0, 0));
  EXPECT_EQ(side.getRow(2), V(0, 0, 1));
  // Nose up by 10°: gravity has a backward component in the device frame.
  double p = 10 / 57.29577950560105;
  // The input is about (0, -0.985, -0.174), so up in the device frame is (0, 0.985, 0.174). The
  // forward axis then has a world height of 0.174, whose arcsine is 10°; X staying 0 shows that
  // the tilt adds no yaw.
  Matrix3x3 pitched = Acceleration2RotationMatrix(V(0, -std::cos(p), -std::sin(p)));
  V forward = pitched * V(0, 0, 1);
  EXPECT_NEAR(std::asin(forward.Y) * 57.29577950560105, 10, 1e-9);
  EXPECT_NEAR(forward.X, 0, 1e-12);
}

// The heading is measured after the matrix has been applied, so it is the yaw still missing from
// that matrix. With the identity, a field seen to the right (1, 0, 0) means facing east, 90°; in
// the last case the matrix already holds the 90° and 0 is left.
TEST(AttitudeFromVectors, RotationAndMag2Heading) {
  struct Case {
    Matrix3x3 m;
    V mag;
    double heading;
  } cases[] = {
      {Matrix3x3(), V(0, 0, -1), 0},
      {Matrix3x3(), V(1, 0, 0), 90},
      // Facing east, the field (pointing south in the world, with a dip) seen from the device.
      {createYawMatrix(M_PI / 2), createYawMatrix(M_PI / 2).getTranspose() * V(0, -1.4, -1), 0},
  };
  // The difference is not wrapped at 360°, so a heading of 0 must come out near 0 and not just
  // below 360.
  for (const Case& c : cases) EXPECT_NEAR(RotationAndMag2Heading(c.m, c.mag), c.heading, 1e-6);
}

// What an estimator is fed before a validity question: each row below changes one thing.
struct Feed {
  bool acc = true, gyro = true, deltas = true;
  // With 6 fixes they fall at 5, 6, 7, 8, 9 and 10 s; 0 means that no GNSS data is fed at all.
  int fixes = 6;  // 1 Hz, the last at `end`
  double accLength = 9.81;
  V accDirection{0, -1, 0};
  double speed = 50;
  // Applies to the last fix only, the earlier ones having 0. A value of -10 is thus a drop of 10
  // m/s within one second, more than the 9.81 m/s² of gravity.
  double lastVerticalSpeed = 0;
  GPS_Filter::FilterResult result = GPS_Filter::ACCEPTED;
  GPS_Filter::QualityRating rating = GPS_Filter::QUALITY_GOOD;
  ISensor::WarningLevel gnss = ISensor::GOOD;
  // The last fix interval runs from 9 to 10 s with its middle at 9.5 s, so the default ends the
  // run 0.8 s after that middle and a lag of 1.0 ends it 1.5 s after.
  double iterationLag = 0.3;  // after the last fix
};

// Feeds one estimator at 200 Hz and returns the validity reported by its very last calculation;
// answers from earlier steps are overwritten.
bool validAfter(IRotationEstimationFactory::Type type, const Feed& f) {
  // Paired with clearTestClock before the return, so a new early exit in between would have to
  // clear the clock too.
  setTestClock(0.0);
  std::unique_ptr<IRotationEstimation> e(createRotationEstimationFactories()[type]->create());
  // Counts back from the last fix: 5 fixes start at 6 s and span 4 s, 3 fixes start at 8 s and
  // span 2 s.
  double end = 10, first = end - (f.fixes - 1);
  V acc = f.accDirection * f.accLength, gyro(0, 0, 0), mag(0, -1.4, -1);
  Matrix3x3 identity, m;
  Levels levels;
  levels.fill(ISensor::WRONG);
  bool valid = false;
  double previousFix = first - 1;
  double fixTime = first;
  // The 1e-9 keeps the final step in the run although repeated adding of 0.005 gathers rounding
  // errors.
  for (double t = 0.005; t <= end + f.iterationLag + 1e-9; t += 0.005) {
    e->setGPSFilterResult(f.result);
    e->setGPSFilterRating(f.rating);
    if (f.fixes > 0 && t >= fixTime && fixTime <= end) {
      double fix = fixTime;
      double track = 30, speed = f.speed;
      // Comparing doubles with == works here because the fix times are whole numbers reached by
      // adding 1, which a double holds exactly.
      V vel(0, fix == end ? f.lastVerticalSpeed : 0, speed);
      V force(0, 9.81, 0);
      // Mind the order of the times: the two absolute vectors take the start of the interval
      // first, ground track and ground speed take its end first.
      e->setAverageAcc_abs(&force, previousFix, fix);
      e->setAverageVel_abs(&vel, previousFix, fix);
      e->setAverageGroundtrack(&track, fix, previousFix);
      e->setAverageGroundspeed(&speed, fix, previousFix);
      previousFix = fix;
      fixTime += 1;
    }
    e->setIterationTime(t);
    if (f.acc) {
      e->setAcc_rel(&acc, t);
      // The blurred vectors carry a time 0.05 s before the step, unlike the raw ones, which are
      // stamped with the step itself.
      e->setBluredAcc_rel(&acc, t - 0.05);
    }
    e->setMag_rel(&mag, t);
    e->setBluredMag_rel(&mag, t - 0.05);
    if (f.gyro) {
      e->setGyro_rel(&gyro, t);
      e->setBluredGyro_rel(&gyro, t - 0.05);
    }
    // Each rotation covers just the step that ends at t, so the intervals join without gaps or
    // overlap.
    if (f.deltas) e->setDeltaRotation(&identity, t - 0.005, t);
    // The step's data goes in first, then the shared constants, then the warning levels, and the
    // matrix is asked for last; the GNSS level reaches the estimator only through
    // setWarningLevels.
    e->calculateMultiPassConstants();
    e->setWarningLevels(levels.data(), f.gnss);
    valid = e->calculateRotationMatrix(m);
  }
  clearTestClock();
  return valid;
}

// When each type reports an invalid result; one row per case.
TEST(RotationEstimation, ValidityTable) {
  using T = IRotationEstimationFactory;
  // Applies a change to a default Feed, so that a row shows only what differs from the healthy
  // run.
  auto with = [](auto change) {
    Feed f;
    change(f);
    return f;
  };
  // The rows without any input expect a valid result because types 0 and 10 answer even then.
  struct Row {
    T::Type type;
    const char* what;
    Feed feed;
    bool valid;
  } rows[] = {
      {T::ACC_AND_MAG_AT_0_VELOCITY, "nothing at all", with([](Feed& f) { f.acc = f.gyro = f.deltas = false, f.fixes = 0; }), true},
      {T::GPS_AND_ACC_AT_HIGH_VELOCITIES, "healthy", Feed(), true},
      {T::GPS_AND_ACC_AT_HIGH_VELOCITIES, "acceleration 0.15", with([](Feed& f) { f.accLength = 0.15; }), false},
      {T::GPS_AND_ACC_AT_HIGH_VELOCITIES, "REJECTED", with([](Feed& f) { f.result = GPS_Filter::REJECTED; }), false},
      {T::GPS_AND_ACC_AT_HIGH_VELOCITIES, "device on its side", with([](Feed& f) { f.accDirection = V(1, 0, 0); }), false},
      {T::GYRO_ACC_MAG_AT_VNO, "healthy", Feed(), true},
      {T::GYRO_ACC_MAG_AT_VNO, "no accelerometer", with([](Feed& f) { f.acc = false; }), false},
      {T::GYRO_ACC_MAG_AT_VNO, "no gyro", with([](Feed& f) { f.gyro = false; }), false},
      {T::GYRO_ACC_MAG_AT_VNO, "acceleration 0.15", with([](Feed& f) { f.accLength = 0.15; }), false},
      {T::GPS_ACC_HIGH_VEL_NO_BLUR, "healthy", Feed(), true},
      {T::GPS_ACC_HIGH_VEL_NO_BLUR, "acceleration 0.15", with([](Feed& f) { f.accLength = 0.15; }), false},
      {T::GPS_ACC_HIGH_VEL_NO_BLUR, "REJECTED", with([](Feed& f) { f.result = GPS_Filter::REJECTED; }), false},
      {T::GPS_ACC_HIGH_VEL_NO_BLUR, "device on its side", with([](Feed& f) { f.accDirection = V(1, 0, 0); }), false},
      {T::DELTA_ROTATION, "healthy", Feed(), true},
      {T::DELTA_ROTATION, "no delta rotation", with([](Feed& f) { f.deltas = false; }), false},
      {T::DELTA_ROTATION, "no acceleration", with([](Feed& f) { f.acc = false; }), false},
      {T::GPS_ACC_HIGH_VEL_LOW_SD, "healthy", Feed(), true},
      {T::GPS_ACC_HIGH_VEL_LOW_SD, "acceleration 0.15", with([](Feed& f) { f.accLength = 0.15; }), false},
      {T::GPS_ACC_HIGH_VEL_LOW_SD, "REJECTED", with([](Feed& f) { f.result = GPS_Filter::REJECTED; }), false},
      {T::GPS_ACC_HIGH_VEL_LOW_SD, "device on its side", with([](Feed& f) { f.accDirection = V(1, 0, 0); }), false},
      {T::GPS_ACC_HIGH_VEL_LOW_SD, "no accelerometer sample in it", with([](Feed& f) { f.acc = false; }), false},
      {T::GPS_ACC_HIGH_VEL_LOW_SD, "falling faster than gravity", with([](Feed& f) { f.lastVerticalSpeed = -10; }), false},
      {T::GPS_ACC_DELTA, "healthy", Feed(), true},
      {T::GPS_ACC_DELTA, "below 1 m/s", with([](Feed& f) { f.speed = 0.9; }), false},
      {T::GPS_ACC_DELTA, "REJECTED", with([](Feed& f) { f.result = GPS_Filter::REJECTED; }), false},
      {T::GPS_ACC_DELTA, "GNSS level not good", with([](Feed& f) { f.gnss = ISensor::MAYBE_WRONG; }), false},
      {T::GPS_ACC_DELTA, "no acceleration", with([](Feed& f) { f.acc = false; }), false},
      {T::GPS_ACC_DELTA, "rating doubtful", with([](Feed& f) { f.rating = GPS_Filter::QUALITY_DOUBTFUL; }), false},
      {T::GPS_ACC_DELTA, "fix middle 1.5 s past", with([](Feed& f) { f.iterationLag = 1.0; }), false},
      {T::FIXED_VELOCITY_DELTA_ROTATION, "healthy", Feed(), true},
      {T::FIXED_VELOCITY_DELTA_ROTATION, "no delta rotation", with([](Feed& f) { f.deltas = false; }), false},
      {T::FIXED_VELOCITY_DELTA_ROTATION, "no acceleration", with([](Feed& f) { f.acc = false; }), false},
      {T::DELTA_ROTATION_PARTICLE, "healthy", Feed(), true},
      {T::DELTA_ROTATION_PARTICLE, "no delta rotation", with([](Feed& f) { f.deltas = false; }), false},
      {T::DELTA_ROTATION_PARTICLE, "no acceleration", with([](Feed& f) { f.acc = false; }), false},
      {T::NO_DELTA_ROTATION, "GNSS live for 4 s", with([](Feed& f) { f.fixes = 5; }), true},
      {T::NO_DELTA_ROTATION, "GNSS live for 2 s", with([](Feed& f) { f.fixes = 3; }), false},
      {T::UNIT_MATRIX, "nothing at all", with([](Feed& f) { f.acc = f.gyro = f.deltas = false, f.fixes = 0; }), true},
  };
  // Each row gets its own estimator, so rows don't influence each other and a failing one doesn't
  // stop the rest.
  for (const Row& r : rows) EXPECT_EQ(validAfter(r.type, r.feed), r.valid) << "type " << int(r.type) << ": " << r.what;
}

}  // namespace
