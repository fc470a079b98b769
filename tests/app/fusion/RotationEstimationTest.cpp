/*
 * Checks the estimator factories against tables indexed by type, then the behaviour that
 * estimators share: null inputs, interface defaults and warning levels. The attitude functions are
 * fed hand-made acceleration and field vectors whose angles are known beforehand. Results are
 * compared through a helper that walks the matrix elements, with a small tolerance for rounding.
 */
#include "AttitudeFromVectors.h"
#include "RotationEstimationFactories.h"
#include "RotationEstimationStandIn.h"
#include "UnitMatrix_RotationEstimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The estimator interface, the factory list, the unit-matrix estimator and the two attitude
// functions every estimator builds on.

namespace {

using V = irr::core::vector3d<double>;
using Levels = std::array<ISensor::WarningLevel, ISensorData::TYPE_COUNT>;

// Walks nine doubles from the address of e00, so it relies on Matrix3x3 storing its elements
// without gaps from there on. A member added between them would make it compare the wrong values.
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
  const bool gyroCalibration[] = {true, true, false, true, true, true, true, true, true, true, false};
  auto factories = createRotationEstimationFactories();
  ASSERT_EQ(factories.size(), 11u);
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    // The list position must equal the type, because both tables here are read with the same
    // index.
    EXPECT_EQ(factories[i]->getType(), i);
    EXPECT_EQ(factories[i]->getName(), names[i]);
    // create() hands over a new object; the unique_ptr deletes it at the end of each turn.
    std::unique_ptr<IRotationEstimation> e(factories[i]->create());
    ASSERT_NE(e, nullptr);
    if (dynamic_cast<RotationEstimationStandIn*>(e.get())) continue;
    EXPECT_EQ(e->usableForGyroCalibration(), gyroCalibration[i]);
  }
}

TEST(RotationEstimationFactories, NullSettersChangeNothingButTheReceivedFlags) {
  // The estimators that clear a received flag on null (types 0 and 2) are covered where their
  // flags are tested; here every other setter must leave the result as it was.
  for (auto& factory : createRotationEstimationFactories()) {
    SCOPED_TRACE(factory->getName());
    // Two fresh estimators from one factory: one gets the null calls, the other none, so a
    // difference can only come from those calls.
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
    // Both matrices start equal, so the comparison also holds for an estimator that returns false
    // and writes nothing.
    Matrix3x3 a, b;
    EXPECT_EQ(fed->calculateRotationMatrix(a), plain->calculateRotationMatrix(b));
    expectMatrixNear(a, b);
  }
}

TEST(IRotationEstimation, InterfaceDefaults) {
  // Overriding these two methods is enough to create an object, so whatever else is called below
  // is the interface's own default.
  struct Minimal : IRotationEstimation {
    bool calculateRotationMatrix(Matrix3x3&) override { return true; }
    void setWarningLevels(ISensor::WarningLevel*, ISensor::WarningLevel) override {}
  } e;
  EXPECT_EQ(e.getAxisReliability(), V(0, 0, 0));
  EXPECT_FALSE(e.usableForGyroCalibration());
  EXPECT_EQ(e.getConvergenceParameter(), 0);
  // With no override, the getter returns the user's value unchanged; before this call it is 0.
  e.setUserConvergenceParameter(0.7);
  EXPECT_EQ(e.getConvergenceParameter(), 0.7);
}

TEST(UnitMatrix_RotationEstimation, IdentityAlwaysValidAttitudeAndHeadingWrong) {
  UnitMatrix_RotationEstimationFactory factory;
  std::unique_ptr<IRotationEstimation> e(factory.create());
  // Starts as a turn of 1 rad, so the identity found afterwards must have been written by the
  // call.
  Matrix3x3 m = createYawMatrix(1);
  EXPECT_TRUE(e->calculateRotationMatrix(m));
  expectMatrixNear(m, Matrix3x3());
  Levels levels;
  // Preset to GOOD, so a level that the estimator touches stands out; acceleration must stay as it
  // was.
  levels.fill(ISensor::GOOD);
  e->setWarningLevels(levels.data(), ISensor::GOOD);
  EXPECT_EQ(levels[ISensorData::ATTITUDE_DATA], ISensor::WRONG);
  EXPECT_EQ(levels[ISensorData::HEADING_DATA], ISensor::WRONG);
  EXPECT_EQ(levels[ISensorData::ACCELERATION_DATA], ISensor::GOOD);
  EXPECT_EQ(e->getAxisReliability(), V(0, 0, 0));
  EXPECT_EQ(e->getConvergenceParameter(), 0);
}

TEST(AttitudeFromVectors, Acceleration2RotationMatrix) {
  // An acceleration along -Y is the level attitude, hence the identity.
  expectMatrixNear(Acceleration2RotationMatrix(V(0, -1, 0)), Matrix3x3());
  // |a.y| < 1e-8: the projection branch, up (-1, 0, 0), forward (0, 0, 1).
  Matrix3x3 side = Acceleration2RotationMatrix(V(1, 0, 0));
  // Row 1 is the up direction, opposite to the acceleration: (1, 0, 0) gives (-1, 0, 0).
  EXPECT_EQ(side.getRow(1), V(-1, 0, 0));
  EXPECT_EQ(side.getRow(2), V(0, 0, 1));
  // Nose up by 10°: gravity has a backward component in the device frame.
  double p = 10 / 57.29577950560105;
  Matrix3x3 pitched = Acceleration2RotationMatrix(V(0, -std::cos(p), -std::sin(p)));
  V forward = pitched * V(0, 0, 1);
  // The device's forward axis in the world rises by sin 10°, about 0.174, and the arcsine brings
  // back the 10°.
  EXPECT_NEAR(std::asin(forward.Y) * 57.29577950560105, 10, 1e-9);
  // No sideways part: acceleration alone says nothing about heading, and the pitch must not add
  // one.
  EXPECT_NEAR(forward.X, 0, 1e-12);
}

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
  for (const Case& c : cases) EXPECT_NEAR(RotationAndMag2Heading(c.m, c.mag), c.heading, 1e-6);
}

}  // namespace
