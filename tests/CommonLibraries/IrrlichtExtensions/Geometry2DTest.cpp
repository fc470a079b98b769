#include "Geometry2D.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>

using irr::core::vector2df;

namespace {

irr::core::array<vector2df> pts(std::initializer_list<vector2df> l) {
  irr::core::array<vector2df> a;
  for (const vector2df& p : l) a.push_back(p);
  return a;
}

void expectNear(const vector2df& got, const vector2df& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.X, want.X, tol);
  EXPECT_NEAR(got.Y, want.Y, tol);
}

}  // namespace

TEST(Geometry2D, RoundingHalfAwayFromZero) {
  const struct {
    double in;
    int out;
  } cases[] = {{0.5, 1},   {-0.5, -1},        {1.49, 1},         {-2.5, -3},        {2.4999, 2},
               {0.0, 0},   {NAN, 0},          {1e20, INT_MAX},   {-1e20, INT_MIN}, {-0.49, 0}};
  for (const auto& c : cases) EXPECT_EQ(rd(c.in), c.out) << c.in;
  EXPECT_EQ(rd(2.5f), 3);
}

TEST(Geometry2D, LeftSidePointsLeftOnAYDownScreen) {
  // Moving right (east), left is up (negative y).
  EXPECT_EQ(leftSide(vector2df(1, 0)), vector2df(0, -1));
  EXPECT_EQ(leftSide(vector2df(0, 1)), vector2df(1, 0));
}

TEST(Geometry2D, LineIntersection) {
  const vector2df fallback(-7, -7);
  expectNear(calcLineIntersection({0, 0}, {1, 0}, {5, -3}, {0, 1}, fallback, 0.1f), {5, 0});
  expectNear(calcLineIntersection({0, 0}, {1, 1}, {4, 0}, {-1, 1}, fallback, 0.1f), {2, 2});
  // Parallel, antiparallel and within about 5.7 degrees of it: the fallback.
  EXPECT_EQ(calcLineIntersection({0, 0}, {1, 0}, {0, 1}, {1, 0}, fallback, 0.1f), fallback);
  EXPECT_EQ(calcLineIntersection({0, 0}, {1, 0}, {0, 1}, {-1, 0}, fallback, 0.1f), fallback);
  const float a = 5.5f * 3.14159265f / 180.f;
  EXPECT_EQ(calcLineIntersection({0, 0}, {1, 0}, {0, 1}, {std::cos(a), std::sin(a)}, fallback,
                                 0.1f),
            fallback);
}

TEST(Geometry2D, ArcPointsRunClockwiseFromTheLeft) {
  const vector2df c(100, 50);
  expectNear(calcArcPoint(c, 10, 0), {90, 50});
  expectNear(calcArcPoint(c, 10, 90), {100, 40});
  expectNear(calcArcPoint(c, 10, 180), {110, 50});
  expectNear(calcArcPoint(c, 10, 270), {100, 60});
  expectNear(calcArcPoint(c, 10, 360 + 90), {100, 40});
}

TEST(Geometry2D, PreprocessKeepsWideCornersAndCutsSharpOnes) {
  irr::core::array<vector2df> out;
  // A right angle stays as it is.
  preprocessPoly(pts({{0, 0}, {100, 0}, {100, 100}}), out, 10, 0.5f, false);
  ASSERT_EQ(out.size(), 3u);
  expectNear(out[1], {100, 0});

  // A 60-degree corner between long edges: a point before it, the corner, a point after.
  // The cut distance is where the inner band edges meet: 5 / tan(30 deg).
  const vector2df far(100 - 100 * 0.5f, 100 * std::sqrt(3.f) / 2);
  preprocessPoly(pts({{0, 0}, {100, 0}, far}), out, 10, 0.5f, false);
  ASSERT_EQ(out.size(), 5u);
  const float d = 5.f / std::tan(3.14159265f / 6);
  expectNear(out[0], {0, 0});
  expectNear(out[1], {100 - d, 0});
  expectNear(out[2], {100, 0});
  expectNear(out[3], vector2df(100, 0) + (far - vector2df(100, 0)).normalize() * d);
  expectNear(out[4], far);

  // Closed: the corners of a triangle are cut on each side.
  preprocessPoly(pts({{0, 0}, {100, 0}, {50, 86.6f}}), out, 10, 0.5f, true);
  EXPECT_EQ(out.size(), 9u);
}

TEST(Geometry2D, PreprocessDropsPointsWithinOnePercentOfTheThickness) {
  irr::core::array<vector2df> out;
  preprocessPoly(pts({{0, 0}, {0.05f, 0}, {10, 0}, {10.09f, 0}, {20, 0}}), out, 10, 0.5f, false);
  ASSERT_EQ(out.size(), 3u);
  expectNear(out[1], {10, 0});

  // Everything within the distance: a single point, which gives no band.
  preprocessPoly(pts({{0, 0}, {0.01f, 0}, {0.02f, 0.01f}}), out, 10, 0.5f, false);
  EXPECT_EQ(out.size(), 1u);
  preprocessPoly(pts({{5, 5}}), out, 10, 0.5f, false);
  EXPECT_EQ(out.size(), 0u);
  // A needle turning right back on itself, repeated points: no NaN, no endless loop.
  preprocessPoly(pts({{0, 0}, {50, 0}, {0, 0}, {0, 0}, {50, 0}}), out, 4, 0.3f, true);
  for (irr::u32 i = 0; i < out.size(); ++i) {
    EXPECT_FALSE(std::isnan(out[i].X) || std::isnan(out[i].Y));
  }
}

TEST(Geometry2D, TriangleAreaAndThinningDecision) {
  EXPECT_DOUBLE_EQ(calcTriangleArea({0, 0}, {4, 0}, {0, 3}), 6.0);
  EXPECT_DOUBLE_EQ(calcTriangleArea({0, 0}, {0, 3}, {4, 0}), 6.0);

  const double cutoff = 4;  // a line 8 pixels thick: (8 / 4)^2
  // A right angle between long edges stays; a needle goes; very short edges go.
  EXPECT_FALSE(mustRemoveB({0, 0}, {100, 0}, {100, 100}, cutoff));
  EXPECT_TRUE(mustRemoveB({0, 0}, {100, 0}, {0, 0.5f}, cutoff));
  EXPECT_TRUE(mustRemoveB({0, 0}, {1, 0}, {1, 1}, cutoff));
  // A nearly straight run between long edges stays; coincident points go.
  EXPECT_FALSE(mustRemoveB({0, 0}, {100, 0.01f}, {200, 0}, cutoff));
  EXPECT_TRUE(mustRemoveB({5, 5}, {5, 5}, {9, 9}, cutoff));
}

TEST(Geometry2D, OptimizePolygonRemovesNeedlesAndKeepsOpenEnds) {
  // Fewer than three points: unchanged.
  irr::core::array<vector2df> two = pts({{0, 0}, {0.1f, 0}});
  optimizePolygon(two, 4, true);
  EXPECT_EQ(two.size(), 2u);

  // A square with a spike on its top edge: the spike goes, then the points left exactly
  // on the straight edge, and the four corners stay.
  irr::core::array<vector2df> sq =
      pts({{0, 0}, {50, 0}, {51, -100}, {52, 0}, {100, 0}, {100, 100}, {0, 100}});
  optimizePolygon(sq, 4, true);
  ASSERT_EQ(sq.size(), 4u);
  EXPECT_EQ(sq[0], vector2df(0, 0));
  EXPECT_EQ(sq[1], vector2df(100, 0));
  EXPECT_EQ(sq[2], vector2df(100, 100));
  EXPECT_EQ(sq[3], vector2df(0, 100));

  // An open polyline never loses its end points, even when they are the needles.
  irr::core::array<vector2df> open =
      pts({{0, 0}, {100, 0.5f}, {0, 1}, {100, 100}, {100.5f, 100.5f}});
  optimizePolygon(open, 4, false);
  ASSERT_GE(open.size(), 2u);
  EXPECT_EQ(open[0], vector2df(0, 0));
  EXPECT_EQ(open.getLast(), vector2df(100.5f, 100.5f));

  // A closed outline that is all tiny collapses without reading outside the array.
  irr::core::array<vector2df> tiny = pts({{0, 0}, {0.1f, 0}, {0.1f, 0.1f}, {0, 0.1f}});
  optimizePolygon(tiny, 4, true);
  EXPECT_LE(tiny.size(), 4u);
}
