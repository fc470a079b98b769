// The magnetometer sphere fit: the voxel grid and its eviction, the four-point sphere, and a
// seeded RANSAC fit of noisy readings with outliers against a least-squares fit of the inliers.
#include <gtest/gtest.h>

#include "EllipsoidModel.h"
#include "FusionDebug.h"
#include "Ransac.h"
#include "SphereModel.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace {

using V = irr::core::vector3d<double>;

// Differs in sign or size on each axis, so swapped axes or a lost offset show up in the fitted
// centre.
const V CENTER(10, -20, 5);
constexpr double RADIUS = 40;

// Y is the vertical axis: azimuth turns in the X-Z plane and elevation lifts towards +Y. Both
// angles 0 give CENTER + (40, 0, 0) = (50, -20, 5).
V onSphere(double azimuth, double elevation, double radius = RADIUS) {
  return CENTER + V(std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                    std::cos(elevation) * std::sin(azimuth)) *
                      radius;
}

// The algebraic least-squares sphere: |p|² = 2 c·p + d, solved by the normal equations.
void leastSquaresSphere(const std::vector<V>& points, V& center, double& radius) {
  // The normal equations as an augmented matrix: four columns for the unknowns c.x, c.y, c.z and
  // d, and the right-hand side in column 4. Summing row by row avoids storing a matrix with one
  // row per point.
  double A[4][5] = {};
  for (const V& p : points) {
    const double row[4] = {2 * p.X, 2 * p.Y, 2 * p.Z, 1};
    const double rhs = p.getLengthSQ();
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) A[i][j] += row[i] * row[j];
      A[i][4] += row[i] * rhs;
    }
  }
  for (int i = 0; i < 4; ++i) {  // Gauss-Jordan with partial pivoting
    int pivot = i;
    for (int r = i + 1; r < 4; ++r)
      if (std::fabs(A[r][i]) > std::fabs(A[pivot][i])) pivot = r;
    std::swap(A[i], A[pivot]);
    // Clears column i in all other rows, above as well as below, so the matrix ends diagonal and
    // each unknown is one division, without back substitution.
    for (int r = 0; r < 4; ++r) {
      if (r == i) continue;
      const double f = A[r][i] / A[i][i];
      for (int c = i; c < 5; ++c) A[r][c] -= f * A[i][c];
    }
  }
  // d stands for r² - |c|², so the radius comes back as sqrt(d + |c|²). For centre (10, -20, 5)
  // and radius 40, d is 1600 - 525 = 1075.
  center = V(A[0][4] / A[0][0], A[1][4] / A[1][1], A[2][4] / A[2][2]);
  radius = std::sqrt(A[3][4] / A[3][3] + center.getLengthSQ());
}

}  // namespace

TEST(Ransac, GridCellsAndNeighbours) {
  Ransac ransac(10, 100);
  // 10 / sqrt(3): a cube with this edge has a diagonal of 10, so two readings in one cell are at
  // most 10 apart.
  EXPECT_NEAR(ransac.getCellSize(), 5.7735, 1e-4);
  const struct {
    V sample;
    unsigned ix, iy, iz;
  } cases[] = {
      {V(1, 0, 0), 1023, 1023, 1023},  // (-cell, cell) is index 1023
      {V(-1, 0, 0), 1023, 1023, 1023},
      {V(6, -6, 11.6), 0, 1022, 1},
  };
  // The expected indices are the coordinate over the cell size, truncated towards zero, minus one,
  // modulo 1024. In the last row 6 / 5.77 gives 1 and index 0, -6 gives -1 and index 1022, and
  // 11.6 gives 2 and index 1.
  for (const auto& c : cases)
    EXPECT_EQ(ransac.calcId(c.sample), (c.ix << 20) | (c.iy << 10) | c.iz) << c.sample.X;

  // The id lies at both edges of the index range, so the block of 5 x 5 x 5 cells around it, less
  // the cell itself (124), has to wrap. The first neighbour is two lower on each axis: 0 to 1022,
  // 1023 to 1021, 5 to 3.
  const unsigned id = (0u << 20) | (1023u << 10) | 5u;
  ransac.calcNeighborGridIds(id);
  const std::set<unsigned> ids(ransac.getNeighborIds(), ransac.getNeighborIds() + 124);
  EXPECT_EQ(ids.size(), 124u);
  EXPECT_EQ(ids.count(id), 0u);
  EXPECT_EQ(ransac.getNeighborIds()[0], (1022u << 20) | (1021u << 10) | 3u);  // wraps below 0
  EXPECT_EQ(ids.count((2u << 20) | (1u << 10) | 7u), 1u);                      // and above 1023
}

TEST(Ransac, SharedCellAndEviction) {
  Ransac ransac(10, 3);
  ransac.addSample(V(1, 0, 0));
  ransac.addSample(V(-1, 0, 0));  // same cell: replaces
  ASSERT_EQ(ransac.getSampleCount(), 1u);
  EXPECT_EQ(ransac.getMeasurements()[0], V(-1, 0, 0));

  Ransac full(10, 3);
  const V a(100, 0, 0), b(0, 100, 0), c(0, 0, 100);
  for (const V& v : {a, b, c}) full.addSample(v);
  full.addSample(a + V(0.5, 0, 0));  // occupied cell: becomes the most recent
  EXPECT_EQ(full.getCellOrder().back(), full.calcId(a));

  const struct {
    V reading;
    V evicted;
  } cases[] = {
      {V(0, 0, 97), c},    // the nearest kept reading within 10 goes (3 units away)
      {V(0, -100, 0), b},  // nothing within 10: the least recently filled cell goes
  };
  for (const auto& e : cases) {
    Ransac r(10, 3);
    for (const V& v : {a, b, c}) r.addSample(v);
    // Refilling the cell of a moves it behind b and c, which makes b the oldest. Without this step
    // the far reading would push out a.
    r.addSample(a + V(0.5, 0, 0));
    r.addSample(e.reading);
    const auto kept = r.getMeasurements();
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), e.evicted), 0) << e.reading.Y;
    EXPECT_EQ(std::count(kept.begin(), kept.end(), e.reading), 1) << e.reading.Y;
  }
}

TEST(Ransac, SphereThroughFourPoints) {
  SphereModel sphere;
  std::vector<V> points = {onSphere(0, 0), onSphere(1.5, 0.2), onSphere(3, -0.7),
                           onSphere(4.5, 1.1)};
  ASSERT_TRUE(sphere.calculateParameters(&points));
  EXPECT_NEAR((sphere.center - CENTER).getLength(), 0, 1e-9);
  EXPECT_NEAR(sphere.radius, RADIUS, 1e-9);
  const struct {
    double off;
    bool inside;
  } cases[] = {{0.5, true}, {-0.5, true}, {1.0, false}, {-1.0, false}};
  // The limit is exclusive: a point exactly 1.0 off the surface is outside.
  SphereModel exact;  // exact parameters, so that the 1.0 edge is not blurred by rounding
  exact.center = CENTER;
  exact.radius = RADIUS;
  for (const auto& c : cases)
    EXPECT_EQ(exact.isInsideConsensusSet(CENTER + V(0, 0, RADIUS + c.off), 1.0), c.inside) << c.off;

  std::vector<V> flat = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(1, 1, 0)};  // one plane
  std::vector<V> line = {V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), V(3, 0, 0)};
  // Four points in a plane or on a line fix no sphere. The call must say so and leave the result
  // of the earlier good fit in place, which is why the same object is used again.
  for (auto* degenerate : {&flat, &line}) {
    EXPECT_FALSE(sphere.calculateParameters(degenerate));
    EXPECT_NEAR(sphere.radius, RADIUS, 1e-9);  // parameters kept
  }
}

TEST(Ransac, DetectModelNeedsFourReadings) {
  Ransac ransac(10, 100);
  ransac.seed(7);
  SphereModel sphere;
  sphere.radius = 3;
  // Three readings are one short of a sphere: the call returns nothing and prints nothing even
  // with the debug output on, and the radius of 3 stays.
  for (double az : {0.0, 1.5, 3.0}) ransac.addSample(onSphere(az, 0.1 * az));
  setFusionDebugOutput(true);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(ransac.detectModel(&sphere, 1.0, 100).empty());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(sphere.radius, 3);

  ransac.addSample(onSphere(4.5, 1.1));
  testing::internal::CaptureStdout();
  const auto none = ransac.detectModel(&sphere, 1.0, 0);  // iterations 0: the zero subset
  const std::string printed = testing::internal::GetCapturedStdout();
  setFusionDebugOutput(false);
  EXPECT_EQ(none, std::vector<V>(4, V(0, 0, 0)));
  // rfind with start 0 matches only at the beginning, so this is a prefix test; the numbers
  // printed after it are left open.
  EXPECT_EQ(printed.rfind("consensusCount: 0 total samples: 4\nToo small values: m0: ", 0), 0u)
      << printed;
  EXPECT_EQ(sphere.radius, 3);
  auto best = ransac.detectModel(&sphere, 1.0, 10);
  auto all = ransac.getMeasurements();
  // With four readings, a subset of four is all of them, but in the order drawn. Sorting both
  // sides by X, which differs for each point here, makes them comparable.
  std::sort(best.begin(), best.end(), [](const V& p, const V& q) { return p.X < q.X; });
  std::sort(all.begin(), all.end(), [](const V& p, const V& q) { return p.X < q.X; });
  EXPECT_EQ(best, all);
  EXPECT_NEAR(sphere.radius, RADIUS, 1e-9);
}

TEST(Ransac, NoisyReadingsWithOutliersFitLikeTheInliers) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 0.5);
    std::uniform_real_distribution<double> unit(-1, 1);
    Ransac ransac(10, 100);
    ransac.seed(seed);
    std::vector<V> inliers;
    for (int i = 0; i < 200; ++i) {
      V p;
      if (i % 5 == 0) {  // 20 % outliers anywhere in the box around the sphere
        p = CENTER + V(unit(random), unit(random), unit(random)) * 60;
      } else {
        V d(unit(random), unit(random), unit(random));
        if (d.getLength() < 1e-3) d = V(1, 0, 0);
        p = CENTER + d.normalize() * RADIUS + V(noise(random), noise(random), noise(random));
        inliers.push_back(p);
      }
      ransac.addSample(p);
    }
    // The grid keeps at most 100 of the 200 readings, while the reference fit uses all 160
    // inliers, and the RANSAC sphere comes from just four points. The two therefore agree within
    // 1.5, not exactly.
    SphereModel sphere;
    ASSERT_EQ(ransac.detectModel(&sphere, 1.0, 100).size(), 4u);
    V lsqCenter;
    double lsqRadius;
    leastSquaresSphere(inliers, lsqCenter, lsqRadius);
    EXPECT_LT((sphere.center - lsqCenter).getLength(), 1.5) << seed;
    EXPECT_LT(std::fabs(sphere.radius - lsqRadius), 1.5) << seed;
  }
}

TEST(Ransac, TwoFitsOfTheSameReadingsAgreeExactly) {
  // Noisy readings: different draws would give centres that differ in the last digits.
  std::mt19937 random(4);
  std::normal_distribution<double> noise(0, 0.5);
  Ransac a(10, 100), b(10, 100);
  for (int i = 0; i < 150; ++i) {
    // Even steps in the sine of the elevation, from -0.993 to 0.993, give bands of equal area, so
    // the points do not crowd at the poles.
    const V p = onSphere(i * 0.7, std::asin(-1 + 2 * (i + 0.5) / 150)) +
                V(noise(random), noise(random), noise(random));
    a.addSample(p);
    b.addSample(p);
  }
  SphereModel first, second;
  a.detectModel(&first, 1.0, 100);
  b.detectModel(&second, 1.0, 100);
  EXPECT_EQ(first.center, second.center);
  EXPECT_EQ(first.radius, second.radius);
}

TEST(Ransac, EllipsoidRefinementLowersTheCost) {
  std::vector<V> points;
  for (int i = 0; i < 60; ++i)
    points.push_back(onSphere(i * 0.7, std::asin(-1 + 2 * (i + 0.5) / 60)));
  for (V& p : points) p.X = CENTER.X + (p.X - CENTER.X) * 1.1;  // stretched along x
  SphereModel sphere;
  sphere.center = CENTER + V(1, 0, 0);
  sphere.radius = RADIUS;
  // With 0 iterations the model stays at the start values and serves as the baseline for the cost.
  const EllipsoidModel start(sphere, points, 0, 0.3);
  // The semi-axes move by at most 0.01 per step.
  const EllipsoidModel refined(sphere, points, 1000, 0.3);
  // The cost is the squared distance of each mapped point from length 1. The X axis has to grow
  // from 40 to 44, which takes at least 400 steps of 0.01, so 1000 are enough.
  double before = 0, after = 0;
  for (const V& p : points) {
    before += std::pow(start.transformToUnitSphere(p).getLength() - 1, 2);
    after += std::pow(refined.transformToUnitSphere(p).getLength() - 1, 2);
  }
  EXPECT_LT(after, before * 0.1);
  EXPECT_NEAR(refined.axes.X, RADIUS * 1.1, 0.5);
  EXPECT_NEAR((refined.center - CENTER).getLength(), 0, 0.5);
  // No points cost exactly 0, with no division by their number going wrong.
  EXPECT_EQ(EllipsoidModel(sphere, {}, 5, 0.1).evaluateCosts({}), 0.0);
}
