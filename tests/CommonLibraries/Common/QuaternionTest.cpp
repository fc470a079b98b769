#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Quaternion.h"

using irr::core::vector3d;

namespace {

constexpr double kPi = 3.14159265358979323846;

double matrixDiff(const Matrix3x3& a, const Matrix3x3& b) {
  const double d[] = {a.e00 - b.e00, a.e01 - b.e01, a.e02 - b.e02, a.e10 - b.e10, a.e11 - b.e11,
                      a.e12 - b.e12, a.e20 - b.e20, a.e21 - b.e21, a.e22 - b.e22};
  double m = 0;
  for (double v : d) m = std::max(m, std::fabs(v));
  return m;
}

double length(const Quaternion& q) { return std::sqrt(q.dotProduct(q)); }

// Seeded rotations: uniformly random ones, and the awkward ones: by pi (trace -1) about random
// and about the coordinate axes, and just short of pi.
std::vector<Quaternion> testRotations() {
  std::mt19937 rng(4711);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<Quaternion> out;
  for (int i = 0; i < 2000; ++i) {  // Shoemake's uniform random rotation
    const double a = u(rng), b = 2 * kPi * u(rng), c = 2 * kPi * u(rng);
    out.emplace_back(std::sqrt(1 - a) * std::sin(b), std::sqrt(1 - a) * std::cos(b),
                     std::sqrt(a) * std::sin(c), std::sqrt(a) * std::cos(c));
  }
  for (int i = 0; i < 500; ++i) {
    vector3d<double> axis(u(rng) - 0.5, u(rng) - 0.5, u(rng) - 0.5);
    axis.normalize();
    const double angle = i % 2 ? kPi : kPi - 1e-7 * u(rng);
    out.push_back(Quaternion().fromAngleAxis(axis.X, axis.Y, axis.Z, angle));
  }
  for (int axis = 0; axis < 3; ++axis) {
    out.push_back(Quaternion().fromAngleAxis(axis == 0, axis == 1, axis == 2, kPi));
    out.push_back(Quaternion(axis == 0, axis == 1, axis == 2, 0));  // exactly pi
  }
  return out;
}

}  // namespace

TEST(Quaternion, MatrixRoundTripOnManyRotations) {
  for (const Quaternion& q : testRotations()) {
    const Matrix3x3 m = q.toMatrix();
    // Both matrix forms of a unit quaternion agree.
    ASSERT_LT(matrixDiff(m, Matrix3x3(q.x, q.y, q.z, q.w)), 1e-12);
    // It is a rotation: orthonormal with determinant 1.
    ASSERT_LT(matrixDiff(m * m.getTranspose(), Matrix3x3()), 1e-12);
    const Quaternion back(m);
    SCOPED_TRACE(testing::Message() << q.x << " " << q.y << " " << q.z << " " << q.w);
    ASSERT_NEAR(length(back), 1.0, 1e-12);
    ASSERT_NEAR(std::fabs(back.dotProduct(q)), 1.0, 1e-12);  // q or -q: the same rotation
    ASSERT_LT(matrixDiff(back.toMatrix(), m), 1e-12);
    ASSERT_LT(back.angleWith(q), 1e-6);
  }
}

TEST(Quaternion, HalfTurnsAboutTheAxesTakeEveryBranch) {
  // Rotations by pi about X, Y and Z (trace -1): each one its own branch, exact results.
  const Matrix3x3 halfTurns[] = {createPitchMatrix(kPi), createYawMatrix(kPi),
                                 createRollMatrix(kPi)};
  for (int axis = 0; axis < 3; ++axis) {
    const Quaternion q(halfTurns[axis]);
    EXPECT_NEAR(std::fabs(q.x), axis == 0, 1e-15);
    EXPECT_NEAR(std::fabs(q.y), axis == 1, 1e-15);
    EXPECT_NEAR(std::fabs(q.z), axis == 2, 1e-15);
    EXPECT_NEAR(q.w, 0, 1e-15);
  }
  // A matrix that is no rotation at all gives a finite unit quaternion, not NaN.
  const Quaternion z(Matrix3x3(-1, 0, 0, 0, -1, 0, 0, 0, -1));
  EXPECT_TRUE(std::isfinite(z.x + z.y + z.z + z.w));
  EXPECT_NEAR(length(z), 1.0, 1e-12);
}

TEST(Quaternion, AngleAxis) {
  double x, y, z, a;
  Quaternion().toAngleAxis(x, y, z, a);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(z, 0);
  EXPECT_EQ(a, 0);
  Quaternion(0.1, 0.1, 0.1, 1.5).toAngleAxis(x, y, z, a);  // not a unit quaternion
  EXPECT_EQ(a, 0);

  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int i = 0; i < 500; ++i) {
    vector3d<double> axis(u(rng), u(rng), u(rng));
    axis.normalize();
    const double angle = (u(rng) + 1) * kPi;  // 0 .. 2 pi
    const Quaternion q = Quaternion().fromAngleAxis(axis.X, axis.Y, axis.Z, angle);
    ASSERT_NEAR(length(q), 1, 1e-12);
    q.toAngleAxis(x, y, z, a);
    ASSERT_NEAR(a, angle, 1e-7);
    ASSERT_NEAR(x, axis.X, 1e-7);
    ASSERT_NEAR(y, axis.Y, 1e-7);
    ASSERT_NEAR(z, axis.Z, 1e-7);
    // The matrix rotates a vector about the axis by the angle (right-handed).
    const vector3d<double> v = q.toMatrix() * vector3d<double>(0, 0, 1);
    const vector3d<double> r =
        Quaternion().fromAngleAxis(0, 1, 0, kPi / 2).toMatrix() * vector3d<double>(0, 0, 1);
    ASSERT_NEAR(v.getLength(), 1, 1e-12);
    ASSERT_NEAR(r.X, 1, 1e-12);  // a quarter turn about Y takes north to east
  }
}

TEST(Quaternion, NormalizeAndArithmetic) {
  Quaternion q(0, 0, 0, 0);
  q.normalize();  // nothing to scale: the identity, not NaN
  EXPECT_EQ(q.w, 1);
  EXPECT_EQ(q.x, 0);
  Quaternion r(1, 2, 2, 4);
  r.normalize();
  EXPECT_DOUBLE_EQ(r.x, 0.2);
  EXPECT_DOUBLE_EQ(r.w, 0.8);
  const Quaternion s = Quaternion(1, 2, 3, 4) + Quaternion(1, 1, 1, 1) * 2.0;
  EXPECT_EQ(s.x, 3);
  EXPECT_EQ(s.z, 5);
  EXPECT_EQ(s.w, 6);
  // The inverse turns back: its matrix is the transpose.
  const Quaternion t = Quaternion().fromAngleAxis(0.6, 0, 0.8, 1.1);
  EXPECT_LT(matrixDiff(t.getInverse().toMatrix(), t.toMatrix().getTranspose()), 1e-12);
}

TEST(Quaternion, SlerpAtTheEndsAndForNearlyEqualInputs) {
  const Quaternion a = Quaternion().fromAngleAxis(0, 1, 0, 0.3);
  const Quaternion b = Quaternion().fromAngleAxis(1, 0, 0, 1.2);
  Quaternion r;
  EXPECT_LT(r.slerp(a, b, 0.0, 0.05).angleWith(a), 1e-7);
  EXPECT_LT(r.slerp(a, b, 1.0, 0.05).angleWith(b), 1e-7);
  // Constant angular speed: the midpoint is halfway in angle.
  const double total = a.angleWith(b);
  r.slerp(a, b, 0.5, 0.05);
  EXPECT_NEAR(r.angleWith(a), total / 2, 1e-9);
  EXPECT_NEAR(r.angleWith(b), total / 2, 1e-9);
  EXPECT_NEAR(length(r), 1, 1e-12);

  // From q to -q (the same rotation) the result is -q.
  const Quaternion neg = a * -1.0;
  r.slerp(a, neg, 0.5, 0.05);
  EXPECT_NEAR(r.dotProduct(neg), 1.0, 1e-12);

  // The shorter arc when the signs differ: never farther from the start than the end is.
  r.slerp(a, b * -1.0, 0.5, 0.05);
  EXPECT_NEAR(r.angleWith(a), total / 2, 1e-9);

  // Nearly equal inputs, with the usual threshold and with none at all.
  const Quaternion c = Quaternion().fromAngleAxis(0, 1, 0, 0.3 + 1e-12);
  for (double threshold : {0.05, 0.0, -1.0}) {
    for (const Quaternion& end : {a, c}) {
      r.slerp(a, end, 0.5, threshold);
      ASSERT_TRUE(std::isfinite(r.x + r.y + r.z + r.w)) << threshold;
      EXPECT_NEAR(length(r), 1, 1e-12);
      EXPECT_LT(r.angleWith(a), 1e-7);
    }
  }
}

TEST(Quaternion, SlerpByAngleAndAngleWith) {
  const Quaternion a = Quaternion().fromAngleAxis(0, 0, 1, 0.2);
  const Quaternion b = Quaternion().fromAngleAxis(0.6, 0.8, 0, 1.0);
  Quaternion r;
  r.slerpByAngle(a, b, 0.0, 0.05);
  EXPECT_EQ(r.x, a.x);  // exactly the start
  EXPECT_EQ(r.w, a.w);
  r.slerpByAngle(a, b, 10.0, 0.05);
  EXPECT_EQ(r.x, b.x);  // exactly the end
  EXPECT_EQ(r.w, b.w);
  r.slerpByAngle(a, b, 0.1, 0.05);
  EXPECT_NEAR(r.angleWith(a), 0.1, 1e-9);
  // Stepping repeatedly arrives exactly, and never overshoots.
  Quaternion cur = a;
  int steps = 0;
  while (cur.angleWith(b) > 0 && steps < 1000) {
    Quaternion next;
    next.slerpByAngle(cur, b, 0.05, 0.05);
    ASSERT_LE(next.angleWith(b), cur.angleWith(b) + 1e-12);
    cur = next;
    ++steps;
  }
  EXPECT_LT(steps, 1000);
  EXPECT_EQ(cur.angleWith(b), 0.0);

  // angleWith: symmetric, 0 between q and -q, 0..pi, finite for nearly equal inputs.
  EXPECT_DOUBLE_EQ(a.angleWith(b), b.angleWith(a));
  EXPECT_EQ(a.angleWith(a * -1.0), 0.0);
  EXPECT_EQ(a.angleWith(a), 0.0);
  EXPECT_NEAR(Quaternion().angleWith(Quaternion(1, 0, 0, 0)), kPi, 1e-12);
  const Quaternion tiny = Quaternion().fromAngleAxis(0, 0, 1, 0.2 + 1e-6);
  EXPECT_NEAR(a.angleWith(tiny), 1e-6, 1e-8);
  EXPECT_GE(a.angleWith(Quaternion().fromAngleAxis(0, 0, 1, 0.2 + 1e-12)), 0.0);
}

TEST(Quaternion, SubtractRotationAround) {
  double x, y, z, angle;
  // A pure rotation about the axis leaves nothing.
  Quaternion yaw = Quaternion().fromAngleAxis(0, 1, 0, 1.3);
  Quaternion left = yaw.subtractRotationAround(0, 1, 0);
  EXPECT_EQ(left.w, 1);
  EXPECT_EQ(left.x, 0);
  // A rotation perpendicular to the axis stays as it is.
  const Quaternion pitch = Quaternion().fromAngleAxis(1, 0, 0, 0.4);
  Quaternion p = pitch;
  EXPECT_LT(p.subtractRotationAround(0, 1, 0).angleWith(pitch), 1e-12);

  // A mixed rotation loses its part about the axis: what is left turns about a horizontal axis.
  const double s = std::sqrt(0.5);
  Quaternion mixed = Quaternion().fromAngleAxis(s, s, 0, 0.6);
  left = mixed.subtractRotationAround(0, 1, 0);
  left.toAngleAxis(x, y, z, angle);
  EXPECT_NEAR(y, 0, 1e-12);
  EXPECT_NEAR(angle, 0.6 * s, 1e-12);
  // The quaternion itself is normalised in place.
  Quaternion big(0, 0, 0, 2);
  big.subtractRotationAround(0, 1, 0);
  EXPECT_EQ(big.w, 1);

  // q and -q are the same orientation and give the same result.
  Quaternion negated = Quaternion().fromAngleAxis(s, s, 0, 0.6) * -1.0;
  const Quaternion fromNegated = negated.subtractRotationAround(0, 1, 0);
  EXPECT_LT(fromNegated.angleWith(left), 1e-12);
  EXPECT_LT(negated.angleWith(mixed), 1e-12);
}
