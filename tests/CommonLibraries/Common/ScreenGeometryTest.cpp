#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "ScreenGeometry.h"

using irr::s32;
using irr::core::rect;
using irr::core::vector2df;

TEST(ScreenGeometry, OneStandardButtonSize) {
  struct Case {
    irr::u32 w, h;
    s32 width, height;
  } cases[] = {
      {800, 480, 78, 31},  // 30.62 high: rounded, never cut
      {480, 800, 78, 31},
      {1280, 800, 128, 50},
      {1920, 1080, 182, 71},
      {0, 0, 0, 0},
      {70000, 70000, 8854, 3459},  // the area does not fit 32 bits
  };
  for (const Case& c : cases) {
    const ButtonSize b = recommendedButtonSize(c.w, c.h);
    EXPECT_EQ(b.width, c.width) << c.w << "x" << c.h;
    EXPECT_EQ(b.height, c.height) << c.w << "x" << c.h;
  }
}

TEST(ScreenGeometry, SquareAndRatioRectangles) {
  EXPECT_EQ(makeQuadratic(rect<s32>(0, 0, 800, 480)), rect<s32>(160, 0, 640, 480));
  EXPECT_EQ(makeQuadratic(rect<s32>(10, 20, 410, 920)), rect<s32>(10, 270, 410, 670));
  EXPECT_EQ(makeQuadratic(rect<s32>(0, 0, 300, 300)), rect<s32>(0, 0, 300, 300));

  // 16:9 in a square, and 4:3 in a wide strip.
  EXPECT_EQ(makeXic(rect<s32>(0, 0, 800, 800), 16.0f / 9.0f), rect<s32>(0, 175, 800, 625));
  EXPECT_EQ(makeXic(rect<s32>(0, 0, 1600, 480), 4.0f / 3.0f), rect<s32>(480, 0, 1120, 480));
  EXPECT_EQ(makeXic(rect<s32>(100, 50, 500, 350), 4.0f / 3.0f), rect<s32>(100, 50, 500, 350));
  // A ratio that is no positive number leaves the viewport as it is.
  for (float r : {0.0f, -1.0f, std::nanf(""), INFINITY}) {
    EXPECT_EQ(makeXic(rect<s32>(5, 6, 70, 80), r), rect<s32>(5, 6, 70, 80)) << r;
  }
}

TEST(ScreenGeometry, PointInTriangleIsStrict) {
  const vector2df a(0, 0), b(10, 0), c(0, 10);
  EXPECT_TRUE(isPointInTriangle(vector2df(2, 2), a, b, c));
  EXPECT_TRUE(isPointInTriangle(vector2df(2, 2), a, c, b));           // either winding
  EXPECT_FALSE(isPointInTriangle(a, a, b, c));                        // a vertex
  EXPECT_FALSE(isPointInTriangle(vector2df(5, 0), a, b, c));          // on an edge
  EXPECT_FALSE(isPointInTriangle(vector2df(5, 5), a, b, c));          // on the hypotenuse
  EXPECT_FALSE(isPointInTriangle(vector2df(5, 0.000001f), a, b, c));  // within the band
  EXPECT_FALSE(isPointInTriangle(vector2df(6, 6), a, b, c));
  EXPECT_FALSE(isPointInTriangle(vector2df(-1, 2), a, b, c));
  // A degenerate (flat) triangle contains nothing.
  EXPECT_FALSE(isPointInTriangle(vector2df(1, 1), a, vector2df(5, 5), vector2df(10, 10)));
}

TEST(ScreenGeometry, OutCodes) {
  using namespace OutCode;
  struct Case {
    int x, y, code;
  };
  const Case cases[] = {{5, 5, INSIDE}, {0, 0, INSIDE},          {10, 10, INSIDE},
                        {-1, 5, LEFT},  {11, 5, RIGHT},          {5, -1, BOTTOM},
                        {5, 11, TOP},   {-1, -1, LEFT | BOTTOM}, {11, 11, RIGHT | TOP}};
  for (const Case& c : cases) EXPECT_EQ(ComputeOutCode(c.x, c.y, 0, 10, 0, 10), c.code);
}

TEST(ScreenGeometry, LineClipping) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    bool visible;
    int cx0, cy0, cx1, cy1;  // expected result when visible
  };
  // Rectangle 0..100 x 0..50.
  const Case cases[] = {
      {"inside", 10, 10, 90, 40, true, 10, 10, 90, 40},
      {"crossing horizontally", -50, 25, 150, 25, true, 0, 25, 100, 25},
      {"crossing vertically", 30, -10, 30, 80, true, 30, 0, 30, 50},
      {"crossing diagonally", -10, -5, 110, 55, true, 0, 0, 100, 50},
      {"one end inside", 50, 25, 250, 25, true, 50, 25, 100, 25},
      {"both left", -10, 0, -5, 50, false, 0, 0, 0, 0},
      {"both above", 0, 60, 100, 70, false, 0, 0, 0, 0},
      {"past a corner", -20, 40, 10, 70, false, 0, 0, 0, 0},
      {"touching a corner", -10, 40, 20, 70, true, 0, 50, 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
    EXPECT_EQ(clipline(x0, y0, x1, y1, 0, 100, 0, 50), c.visible);
    if (c.visible) {
      EXPECT_EQ(x0, c.cx0);
      EXPECT_EQ(y0, c.cy0);
      EXPECT_EQ(x1, c.cx1);
      EXPECT_EQ(y1, c.cy1);
    } else {  // untouched
      EXPECT_EQ(x0, c.x0);
      EXPECT_EQ(y0, c.y0);
      EXPECT_EQ(x1, c.x1);
      EXPECT_EQ(y1, c.y1);
    }
  }

  // Points projected far off-screen: no overflow, and the clipped ends lie on the boundary.
  int x0 = INT_MIN + 1, y0 = INT_MIN + 1, x1 = INT_MAX, y1 = INT_MAX;
  ASSERT_TRUE(clipline(x0, y0, x1, y1, 0, 1279, 0, 799));
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(x1, 799);
  EXPECT_EQ(y1, 799);

  int a = -2000000000, b = 400, c = 2000000000, d = 300;
  ASSERT_TRUE(clipline(a, b, c, d, 0, 1279, 0, 799));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(c, 1279);
  EXPECT_NEAR(b, 350, 1);
  EXPECT_NEAR(d, 350, 1);

  // An empty rectangle clips everything away and terminates.
  int p = 5, q = 5, r = 6, s = 6;
  EXPECT_FALSE(clipline(p, q, r, s, 10, 0, 0, 10));
  EXPECT_FALSE(clipline(p, q, r, s, 0, 10, 10, 0));
}
