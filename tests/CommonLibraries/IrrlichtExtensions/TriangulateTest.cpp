/*
 * Checks a polygon triangulator by properties of its output as well as by exact corners. A contour
 * goes in as a list of points, and three points per triangle come back in an array whose capacity
 * the test must reserve first, since the result is never grown. Most checks combine the point
 * count, 3 * (corners - 2), with the summed signed areas: equal area with no clockwise triangle
 * leaves little room for gaps. The random test adds point sampling, comparing how many triangles
 * hold a point with an independent inside test on the contour.
 */
#include "Triangulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>
#include <initializer_list>

using irr::core::vector2df;

namespace {

Vector2dVector poly(std::initializer_list<vector2df> pts) {
  Vector2dVector v;
  for (const vector2df& p : pts) v.push_back(p);
  return v;
}

// Reserves capacity but leaves the size at 0. Process fills only the space already allocated, so a
// test that reserves too little gets false back instead of a longer array.
Vector2dVector withRoom(irr::u32 points) {
  Vector2dVector v;
  v.reallocate(points);
  return v;
}

// Half the cross product of AB and AC, positive when A, B, C run counter-clockwise with Y pointing
// up. For (0,0), (4,0), (0,3) it gives 0.5 * (4 * 3 - 0) = 6; swapping the last two corners gives
// -6.
float triangleArea(const vector2df& a, const vector2df& b, const vector2df& c) {
  return 0.5f * ((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X));
}

// Sum of the signed triangle areas; every triangle must be counter-clockwise.
float checkedTriangleArea(const Vector2dVector& tris) {
  float sum = 0;
  // An incomplete triple at the end is left out of the sum, so callers check the size separately.
  for (irr::u32 i = 0; i + 2 < tris.size(); i += 3) {
    const float a = triangleArea(tris[i], tris[i + 1], tris[i + 2]);
    EXPECT_GT(a, 0.f) << "triangle " << i / 3 << " is not counter-clockwise";
    sum += a;
  }
  return sum;
}

void expectTriangles(const Vector2dVector& got, std::initializer_list<vector2df> want) {
  // A wrong size must stop the helper here, because the loop below indexes got by the length of
  // want. The assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  irr::u32 i = 0;
  for (const vector2df& p : want) {
    EXPECT_EQ(got[i], p) << "corner " << i;
    ++i;
  }
}

}  // namespace

TEST(Triangulate, SquareGivesTheSameTwoTrianglesInEitherWinding) {
  const Vector2dVector ccw = poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  // Read backwards, this list is exactly ccw, so both contours can be held to the same corners in
  // the same order.
  const Vector2dVector cw = poly({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
  EXPECT_FLOAT_EQ(Triangulate::Area(ccw), 1.f);
  EXPECT_FLOAT_EQ(Triangulate::Area(cw), -1.f);
  for (const Vector2dVector* c : {&ccw, &cw}) {
    Vector2dVector out = withRoom(6);
    EXPECT_TRUE(Triangulate::Process(*c, out));
    expectTriangles(out, {{0, 1}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}});
  }
}

TEST(Triangulate, TriangleComesBackCounterClockwise) {
  Vector2dVector out = withRoom(3);
  // The corners are listed clockwise, with signed area 0.5 * (0 * 0 - 4 * 3) = -6. The result must
  // therefore be turned round to sum to +6.
  EXPECT_TRUE(Triangulate::Process(poly({{0, 0}, {0, 4}, {3, 0}}), out));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_FLOAT_EQ(checkedTriangleArea(out), 6.f);
}

TEST(Triangulate, ConcaveShapesAreCoveredExactlyWithoutTheNotch) {
  // An L: a 4x4 square without its upper-right 2x2 quarter.
  const Vector2dVector L = poly({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}});
  // Six corners give 6 - 2 = 4 triangles, hence 12 points. The expected area is also 12, but as 16
  // - 4 for the missing quarter.
  Vector2dVector out = withRoom(12);
  ASSERT_TRUE(Triangulate::Process(L, out));
  EXPECT_EQ(out.size(), 12u);
  EXPECT_FLOAT_EQ(checkedTriangleArea(out), 12.f);
  for (irr::u32 i = 0; i < out.size(); i += 3) {
    // (3,3) is the middle of the missing quarter, so a triangle laid across the reflex corner
    // (2,2) would be likely to hold it.
    EXPECT_FALSE(Triangulate::InsideTriangle(out[i].X, out[i].Y, out[i + 1].X, out[i + 1].Y,
                                             out[i + 2].X, out[i + 2].Y, 3.f, 3.f))
        << "triangle " << i / 3 << " covers the notch";
  }

  // A comb with several reflex corners, listed clockwise.
  Vector2dVector comb;
  const float xs[] = {0, 1, 2, 3, 4, 5, 6};
  comb.push_back({6, 0});
  comb.push_back({0, 0});
  // Even positions are teeth of height 3 and odd ones notches at height 1, which makes the corners
  // at x = 1, 3 and 5 reflex.
  for (int i = 0; i < 7; ++i) comb.push_back({xs[i], (i % 2) ? 1.f : 3.f});
  Vector2dVector combOut = withRoom(3 * (comb.size() - 2));
  ASSERT_TRUE(Triangulate::Process(comb, combOut));
  EXPECT_EQ(combOut.size(), 3 * (comb.size() - 2));
  EXPECT_NEAR(checkedTriangleArea(combOut), std::fabs(Triangulate::Area(comb)), 1e-4);
}

TEST(Triangulate, LargeConvexPolygon) {
  Vector2dVector circle;
  const int n = 500;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    circle.push_back(vector2df(float(100 * std::cos(a)), float(100 * std::sin(a))));
  }
  Vector2dVector out = withRoom(3 * (n - 2));
  ASSERT_TRUE(Triangulate::Process(circle, out));
  EXPECT_EQ(out.size(), 3u * (n - 2));
  // The angles rise, so the contour is counter-clockwise and its area needs no fabs. The tolerance
  // of 0.5 on about 31415 leaves room for float rounding over 498 thin triangles.
  EXPECT_NEAR(checkedTriangleArea(out), Triangulate::Area(circle), 0.5);
}

// Outlines that touch themselves or run straight through corners, as chart data has them: a
// hole joined to the outside by a two-way cut, a zero-width spike, corners along the edges.
TEST(Triangulate, TouchingAndCollinearOutlinesAreFilledExactly) {
  // The areas follow from the shapes: 10 * 10 less the 4 * 4 hole is 84, the spike encloses
  // nothing and leaves 4 * 4 = 16, and the last outline is 3 * 2 = 6.
  const struct {
    const char* name;
    Vector2dVector contour;
    float area;
  } cases[] = {
      {"hole joined by a cut",
       poly({{0, 0},
             {10, 0},
             {10, 10},
             {0, 10},
             {0, 5},
             {3, 5},
             {3, 7},
             {7, 7},
             {7, 3},
             {3, 3},
             {3, 5},
             {0, 5}}),
       84.f},
      {"spike into the middle", poly({{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 1}, {2, 4}, {0, 4}}),
       16.f},
      {"corners along every edge",
       poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}), 6.f},
  };
  for (const auto& c : cases) {
    Vector2dVector out = withRoom(3 * c.contour.size());
    EXPECT_TRUE(Triangulate::Process(c.contour, out)) << c.name;
    // Corners visited twice with others in between, such as (0,5) and (3,5) of the cut, still
    // count: 12 corners must give 10 triangles. Only repeats next to each other are skipped, as
    // the next test shows.
    EXPECT_EQ(out.size(), 3 * (c.contour.size() - 2)) << c.name;
    EXPECT_FLOAT_EQ(checkedTriangleArea(out), c.area) << c.name;
  }
}

TEST(Triangulate, RepeatedCornersAreSkipped) {
  const struct {
    const char* name;
    Vector2dVector contour;
  } cases[] = {
      {"closing point repeats the first", poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}})},
      {"corner listed twice", poly({{0, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}})},
      {"corner listed three times", poly({{0, 0}, {4, 0}, {4, 4}, {4, 4}, {4, 4}, {0, 4}})},
  };
  for (const auto& c : cases) {
    Vector2dVector out = withRoom(3 * c.contour.size());
    EXPECT_TRUE(Triangulate::Process(c.contour, out)) << c.name;
    // Each contour has four corners left once neighbouring repeats are dropped, the last point
    // being a neighbour of the first. That makes two triangles, whatever the listed length.
    EXPECT_EQ(out.size(), 6u) << c.name;
    EXPECT_FLOAT_EQ(checkedTriangleArea(out), 16.f) << c.name;
  }
}

TEST(Triangulate, DegenerateInputFailsWithoutTouchingTheResult) {
  const struct {
    const char* name;
    Vector2dVector contour;
  } cases[] = {
      {"no points", Vector2dVector()},
      {"two points", poly({{0, 0}, {1, 1}})},
      {"collinear", poly({{0, 0}, {1, 1}, {2, 2}})},
      {"collinear, many", poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5f, 0}})},
      {"one point repeated", poly({{2, 2}, {2, 2}, {2, 2}, {2, 2}})},
      {"two distinct points repeated", poly({{0, 0}, {0, 0}, {1, 0}, {1, 0}})},
  };
  for (const auto& c : cases) {
    // Ample room rules out lack of space as the cause of failure. The point added next shows
    // whether a failed call appends to the result or clears it.
    Vector2dVector out = withRoom(30);
    out.push_back(vector2df(7, 7));
    EXPECT_FALSE(Triangulate::Process(c.contour, out)) << c.name;
    ASSERT_EQ(out.size(), 1u) << c.name;
    EXPECT_EQ(out[0], vector2df(7, 7)) << c.name;
  }
}

TEST(Triangulate, SelfIntersectingContourGivesUp) {
  // A figure eight: the edges (0,0)-(2,2) and (2,0)-(0,2) cross.
  Vector2dVector out = withRoom(60);
  EXPECT_FALSE(Triangulate::Process(poly({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), out));
  // A failed call may leave triangles behind here, unlike for degenerate input, but no more than
  // the 3 * (4 - 2) points of a full result.
  EXPECT_LE(out.size(), 6u);
  // A bow tie with many points on each side, also ends.
  Vector2dVector bow;
  for (int i = 0; i <= 10; ++i) bow.push_back(vector2df(float(i), float(i) * 0.1f));
  for (int i = 0; i <= 10; ++i) bow.push_back(vector2df(float(10 - i), 1.f - float(10 - i) * 0.1f + 3.f * (i % 2)));
  Vector2dVector bowOut = withRoom(3 * bow.size());
  // The return value is deliberately left open for this contour; the call has to end and stay
  // within the bound below.
  Triangulate::Process(bow, bowOut);
  EXPECT_LE(bowOut.size(), 3 * (bow.size() - 2));
}

TEST(Triangulate, NeverGrowsTheResult) {
  Vector2dVector out = withRoom(3);
  EXPECT_FALSE(Triangulate::Process(poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), out));
  // The square needs 6 points. The first triangle fits and stays in the result, the second does
  // not, and the call reports false.
  expectTriangles(out, {{0, 1}, {0, 0}, {1, 0}});
  EXPECT_EQ(out.allocated_size(), 3u);

  Vector2dVector none;
  EXPECT_FALSE(Triangulate::Process(poly({{0, 0}, {1, 0}, {1, 1}}), none));
  EXPECT_EQ(none.size(), 0u);
}

namespace {

// A random simple polygon: corners at sorted random angles around a centre, each at a random
// radius (star-shaped, so simple), clockwise or not. Thin spikes and deep notches come often.
Vector2dVector randomSimplePolygon(std::mt19937& rng, int corners) {
  std::uniform_real_distribution<double> angle(0.0, 2 * M_PI), radius(5.0, 500.0);
  std::vector<double> angles(corners);
  for (double& a : angles) a = angle(rng);
  std::sort(angles.begin(), angles.end());
  // Two corners at the same angle would lie on one ray from the centre. Dropping them means the
  // polygon can have fewer corners than asked for, so callers must use its size.
  angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
  Vector2dVector v;
  for (double a : angles) {
    const double r = radius(rng);
    v.push_back(vector2df(float(1000 + r * std::cos(a)), float(1000 + r * std::sin(a))));
  }
  if (rng() % 2) {
    Vector2dVector cw;
    // The test runs before the decrement, so the unsigned index visits size - 1 down to 0 and the
    // loop ends without using a wrapped value.
    for (irr::u32 i = v.size(); i-- > 0;) cw.push_back(v[i]);
    return cw;
  }
  return v;
}

// Even-odd rule: each edge crossed by a ray from the point towards larger x flips the answer. In a
// square from (0,0) to (4,4), the point (1,2) crosses one edge and is inside, while (-1,2) crosses
// two and is outside.
bool insidePolygon(const Vector2dVector& poly, double x, double y) {
  bool inside = false;
  for (irr::u32 i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const double xi = poly[i].X, yi = poly[i].Y, xj = poly[j].X, yj = poly[j].Y;
    // Comparing with > at both ends counts a corner on the ray for one of two edges passing
    // through it, not both. It also rules out horizontal edges before the division by yj - yi.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// Signed distance-like value of P from the edge A-B (positive to its left), in double.
double side(const vector2df& a, const vector2df& b, double x, double y) {
  return (double(b.X) - a.X) * (y - a.Y) - (double(b.Y) - a.Y) * (x - a.X);
}

}  // namespace

// Every point of the polygon lies in exactly one triangle, and no point outside it in any:
// the triangles cover the polygon's area exactly and lie inside it.
TEST(Triangulate, RandomSimplePolygonsAreCoveredExactlyOnce) {
  std::mt19937 rng(20261216);
  for (int round = 0; round < 60; ++round) {
    // Rounds 0 to 39 use 3 to 42 corners; rounds 40 to 59 use 2200 to 3150.
    const int corners = round < 40 ? 3 + round : 200 + 50 * round;
    const Vector2dVector poly = randomSimplePolygon(rng, corners);
    Vector2dVector tris = withRoom(3 * poly.size());
    ASSERT_TRUE(Triangulate::Process(poly, tris)) << "round " << round;
    ASSERT_EQ(tris.size(), 3 * (poly.size() - 2)) << "round " << round;
    const double area = std::fabs(Triangulate::Area(poly));
    EXPECT_NEAR(checkedTriangleArea(tris), area, area * 1e-4) << "round " << round;

    // Corners lie within 500 of (1000,1000), so this range reaches beyond the polygon on every
    // side and also samples points outside it.
    std::uniform_real_distribution<double> coord(490.0, 1510.0);
    for (int sample = 0; sample < 300; ++sample) {
      const double x = coord(rng), y = coord(rng);
      int holding = 0;
      bool nearEdge = false;
      for (irr::u32 t = 0; t < tris.size(); t += 3) {
        const double s[3] = {side(tris[t], tris[t + 1], x, y), side(tris[t + 1], tris[t + 2], x, y),
                             side(tris[t + 2], tris[t], x, y)};
        // Close to an edge's line, rounding could put the point on either side, so such a sample
        // is dropped. The value is distance times edge length, which makes the skipped band
        // narrower for longer edges.
        if (std::fabs(s[0]) < 1e-2 || std::fabs(s[1]) < 1e-2 || std::fabs(s[2]) < 1e-2) {
          nearEdge = true;
          break;
        }
        if (s[0] > 0 && s[1] > 0 && s[2] > 0) ++holding;
      }
      if (nearEdge) continue;
      // A count of 0 inside the polygon means a gap, 2 or more an overlap, and 1 outside it a
      // triangle that leaves the contour.
      EXPECT_EQ(holding, insidePolygon(poly, x, y) ? 1 : 0)
          << "round " << round << " point " << x << "," << y;
    }
  }
}
