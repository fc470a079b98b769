#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Geodesy.h"
#include "Matrix3x3.h"

using irr::core::vector3d;
using irr::core::vector3df;

namespace {

constexpr double kPi = 3.14159265358979323846;

void expectNear(const vector3d<double>& a, const vector3d<double>& b, double tol) {
  EXPECT_NEAR(a.X, b.X, tol);
  EXPECT_NEAR(a.Y, b.Y, tol);
  EXPECT_NEAR(a.Z, b.Z, tol);
}

void expectNear(const Matrix3x3& a, const Matrix3x3& b, double tol) {
  for (int i = 0; i < 3; ++i) expectNear(a.getRow(i), b.getRow(i), tol);
}

}  // namespace

TEST(Matrix3x3, ConstructionAndElementAccess) {
  expectNear(Matrix3x3(vector3d<double>(0, 1, 0), vector3d<double>(0, 0, 1)), Matrix3x3(), 0);
  const Matrix3x3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
  EXPECT_EQ(m.e12, 6);
  EXPECT_EQ(m.getColumn(0), vector3d<double>(1, 4, 7));
  EXPECT_EQ(m.getColumn(5), vector3d<double>(3, 6, 9));  // any other index: the third
  EXPECT_EQ(m.getRow(1), vector3d<double>(4, 5, 6));
  EXPECT_EQ(m.getRow(-1), vector3d<double>(7, 8, 9));
  EXPECT_EQ(m.getUpVector(), vector3d<double>(2, 5, 8));
  EXPECT_EQ(m.getForwardVector(), vector3d<double>(3, 6, 9));
  Matrix3x3 w;
  w.setRow(-1, vector3d<double>(7, 7, 7));
  w.setColumn(0, vector3d<double>(5, 5, 5));
  EXPECT_EQ(w.getRow(2), vector3d<double>(5, 7, 7));
  EXPECT_EQ(w.getColumn(0), vector3d<double>(5, 5, 5));
  expectNear(m.getTranspose(), Matrix3x3(1, 4, 7, 2, 5, 8, 3, 6, 9), 0);
  // The product is this * other, applied to column vectors.
  const Matrix3x3 p = m * Matrix3x3(0, 1, 0, 1, 0, 0, 0, 0, 1);  // swaps the first two columns
  EXPECT_EQ(p.getColumn(0), m.getColumn(1));
  EXPECT_EQ(m * vector3d<double>(1, 0, 0), m.getColumn(0));
  EXPECT_EQ(m * vector3df(0, 0, 1), vector3df(3, 6, 9));
}

TEST(Matrix3x3, AxisRotationsTurnTheRightWay) {
  // A positive yaw turns forward (north) toward east.
  expectNear(createYawMatrix(kPi / 2) * vector3d<double>(0, 0, 1), vector3d<double>(1, 0, 0),
             1e-15);
  // Pitch turns forward toward down (nose down), roll turns right toward up.
  expectNear(createPitchMatrix(kPi / 2) * vector3d<double>(0, 0, 1), vector3d<double>(0, -1, 0),
             1e-15);
  expectNear(createRollMatrix(kPi / 2) * vector3d<double>(1, 0, 0), vector3d<double>(0, 1, 0),
             1e-15);
  // Every product of them is a rotation.
  const Matrix3x3 r = createYawMatrix(0.3) * createPitchMatrix(-1.1) * createRollMatrix(2.5);
  expectNear(r * r.getTranspose(), Matrix3x3(), 1e-15);
  // An up and a forward vector give the right vector by the right-handed cross product.
  const Matrix3x3 b(r.getUpVector(), r.getForwardVector());
  expectNear(b, r, 1e-15);
}

TEST(Matrix3x3, RemoveHeadingKeepsPitchAndRoll) {
  for (double a : {-3.0, -1.0, 0.0, 0.5, 2.0, 3.1}) {
    expectNear(removeHeadingFromMatrix(createYawMatrix(a)), Matrix3x3(), 1e-15);
  }

  std::mt19937 rng(99);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int i = 0; i < 500; ++i) {
    const double pitch = u(rng) * 1.5, roll = u(rng) * kPi, yaw = u(rng) * kPi;
    const Matrix3x3 m = createYawMatrix(yaw) * createPitchMatrix(pitch) * createRollMatrix(roll);
    const Matrix3x3 level = removeHeadingFromMatrix(m);
    const vector3d<double> f = level.getForwardVector(), up = level.getUpVector();
    ASSERT_NEAR(f.X, 0, 1e-12);
    ASSERT_GT(f.Z, 0);
    expectNear(level, createPitchMatrix(pitch) * createRollMatrix(roll), 1e-12);
    // The instruments read the same pitch and roll before and after.
    const auto toF = [](const vector3d<double>& v) {
      return vector3df(float(v.X), float(v.Y), float(v.Z));
    };
    ASSERT_NEAR(CalcIndicatedPitch(toF(f), toF(up)),
                CalcIndicatedPitch(toF(m.getForwardVector()), toF(m.getUpVector())), 1e-3);
    ASSERT_NEAR(CalcIndicatedRoll(toF(f), toF(up)),
                CalcIndicatedRoll(toF(m.getForwardVector()), toF(m.getUpVector())), 1e-3);
  }
  // Nose straight up: no heading to remove, the matrix comes back unchanged.
  const Matrix3x3 vertical = createPitchMatrix(-kPi / 2);
  ASSERT_NEAR(vertical.getForwardVector().Y, 1, 1e-15);
  Matrix3x3 exact = vertical;
  exact.setColumn(2, vector3d<double>(0, 1, 0));
  expectNear(removeHeadingFromMatrix(exact), exact, 0);
}

TEST(Matrix3x3, EngineMatrixRoundTrip) {
  const Matrix3x3 m = createYawMatrix(1.2) * createPitchMatrix(0.3) * createRollMatrix(-0.7);
  const irr::core::matrix4 e = Matrix3x32Matrix4x4(m);
  EXPECT_EQ(e.getTranslation(), irr::core::vector3df(0, 0, 0));
  EXPECT_EQ(e[15], 1.0f);
  EXPECT_EQ(e[3], 0.0f);
  EXPECT_FLOAT_EQ(e[1], float(m.e10));  // column-major: element 1 is row 1 of column 0
  expectNear(Matrix4x42Matrix3x3(e), m, 1e-7);
  // The engine turns vectors the same way.
  irr::core::vector3df v(0.2f, -0.5f, 0.8f);
  e.rotateVect(v);
  const vector3df r = m * vector3df(0.2f, -0.5f, 0.8f);
  EXPECT_NEAR(v.X, r.X, 1e-6);
  EXPECT_NEAR(v.Y, r.Y, 1e-6);
  EXPECT_NEAR(v.Z, r.Z, 1e-6);
}

TEST(Matrix3x3, TextForm) {
  EXPECT_EQ(Matrix3x3().toString(), "/1, 0, 0\\\n|0, 1, 0|\n\\0, 0, 1/\n");
  EXPECT_EQ(Matrix3x3(0.1234567, -2.5, 1e-7, 0, 0, 0, 0, 0, 1234567).toString(),
            "/0.123457, -2.5, 1e-07\\\n|0, 0, 0|\n\\0, 0, 1.23457e+06/\n");
}
