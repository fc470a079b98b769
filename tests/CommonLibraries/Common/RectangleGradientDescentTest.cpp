#include "RectangleGradientDescent.h"
#include "RectangleGrid.h"
#include "RectangleQuadTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

typedef RectangleGradientDescent::Rect Rect;
typedef RectangleGradientDescent::Rectangle Label;
typedef RectangleGradientDescent::Vector Vector;

const double kPi = 3.141592654;
const double kDegree = 0.017453292522222223;

Label makeLabel(double x, double y, double w, double h, double angle, double box = 10.0) {
  Label l;
  l.pivot = Vector(x, y);
  l.width = w;
  l.height = h;
  l.angle = angle;
  l.rectWidth = box;
  l.rectHeight = box;
  return l;
}

double trueOverlap(const Rect& a, const Rect& b) {
  const double x = std::min(a.LowerRightCorner.X, b.LowerRightCorner.X) -
                   std::max(a.UpperLeftCorner.X, b.UpperLeftCorner.X);
  const double y = std::min(a.LowerRightCorner.Y, b.LowerRightCorner.Y) -
                   std::max(a.UpperLeftCorner.Y, b.UpperLeftCorner.Y);
  return x > 0 && y > 0 ? x * y : 0.0;
}

// Sum of the true pairwise overlap areas of all labels.
double totalOverlap(const RectangleGradientDescent& d) {
  double sum = 0;
  for (uint32_t i = 0; i < d.getRectangleCount(); ++i)
    for (uint32_t j = i + 1; j < d.getRectangleCount(); ++j)
      sum += trueOverlap(d.getRectangle(i)->second, d.getRectangle(j)->second);
  return sum;
}

}  // namespace

TEST(RectangleGradientDescent, LabelTouchesItsSymbolOnTheSideTheAngleNames) {
  struct Case {
    double angle;
    double left, top, right, bottom;
  } cases[] = {
      // Symbol box 10 x 10 at (100, 50), label 40 x 10.
      {0.0, 80, 35, 120, 45},             // above
      {kPi / 2, 105, 45, 145, 55},        // right, centred at the pivot's height
      {kPi, 80, 55, 120, 65},             // below
      {-kPi / 2, 55, 45, 95, 55},         // left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const Rect r = makeLabel(100, 50, 40, 10, c.angle).convertToRect();
    EXPECT_NEAR(r.UpperLeftCorner.X, c.left, 1e-6);
    EXPECT_NEAR(r.UpperLeftCorner.Y, c.top, 1e-6);
    EXPECT_NEAR(r.LowerRightCorner.X, c.right, 1e-6);
    EXPECT_NEAR(r.LowerRightCorner.Y, c.bottom, 1e-6);
  }
  // All the way round the label touches the box and never overlaps it.
  const Rect box(95, 45, 105, 55);
  for (int deg = 0; deg < 360; deg += 5) {
    SCOPED_TRACE(deg);
    const Rect r = makeLabel(100, 50, 40, 10, deg * kPi / 180).convertToRect();
    EXPECT_NEAR(r.getWidth(), 40, 1e-9);
    EXPECT_EQ(trueOverlap(r, box), 0.0);
    const bool touchesX = std::fabs(r.LowerRightCorner.X - 95) < 1e-9 ||
                          std::fabs(r.UpperLeftCorner.X - 105) < 1e-9;
    const bool touchesY = std::fabs(r.LowerRightCorner.Y - 45) < 1e-9 ||
                          std::fabs(r.UpperLeftCorner.Y - 55) < 1e-9;
    EXPECT_TRUE(touchesX || touchesY);
  }
}

TEST(RectangleGradientDescent, LimitPushesTheLabelBackInside) {
  const Rect screen(0, 0, 200, 100);
  Label l = makeLabel(10, 5, 40, 10, -kPi / 4);  // up and to the left, off the screen
  l.limit = &screen;
  const Rect r = l.convertToRect();
  EXPECT_DOUBLE_EQ(r.UpperLeftCorner.X, 0.0);
  EXPECT_DOUBLE_EQ(r.UpperLeftCorner.Y, 0.0);
  EXPECT_DOUBLE_EQ(r.getWidth(), 40.0);

  l = makeLabel(195, 95, 40, 10, 3 * kPi / 4);  // down and to the right
  l.limit = &screen;
  const Rect s = l.convertToRect();
  EXPECT_DOUBLE_EQ(s.LowerRightCorner.X, 200.0);
  EXPECT_DOUBLE_EQ(s.LowerRightCorner.Y, 100.0);
}

TEST(RectangleQuadTree, OverlapSumMatchesBruteForce) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pos(-100, 1100), size(0, 120);
  const Rect space(0, 0, 1000, 800);
  std::vector<Rect> rects;
  for (int i = 0; i < 600; ++i) {
    const double x = pos(rng), y = pos(rng);
    rects.emplace_back(x, y, x + size(rng), y + size(rng) * 0.3);
  }
  // Zero-sized and repeated rectangles, which would split without end without a depth limit.
  for (int i = 0; i < 50; ++i) rects.emplace_back(300, 300, 300, 300);
  for (int i = 0; i < 50; ++i) rects.emplace_back(500, 200, 540, 210);
  RectangleQuadTree tree(space);
  for (const Rect& r : rects) tree.insert(&r);

  for (size_t q = 0; q < rects.size(); q += 7) {
    const Rect query = rects[q] + Vector(3, -2);
    double expected = 0;
    for (const Rect& r : rects)
      if (&r != &rects[q]) expected += RectangleQuadTree::calcOverlappingArea(query, r);
    EXPECT_NEAR(tree.calcOverlappingArea(&rects[q], query), expected, 1e-6 * (1 + expected));
  }
}

// The optimiser's grid gives the sums of the measure over everything but the label itself, for
// odd rectangles (outside the area, zero-sized, repeated, inverted, not finite, huge) and odd
// queries as well.
TEST(RectangleGrid, OverlapSumsMatchBruteForce) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> pos(-100, 1100), size(0, 120);
  std::vector<Rect> rects;
  for (int i = 0; i < 600; ++i) {
    const double x = pos(rng), y = pos(rng);
    rects.emplace_back(x, y, x + size(rng), y + size(rng) * 0.3);
  }
  for (int i = 0; i < 30; ++i) rects.emplace_back(300, 300, 300, 300);
  for (int i = 0; i < 30; ++i) rects.emplace_back(500, 200, 540, 210);
  const double inf = INFINITY;
  rects.emplace_back(520, 220, 480, 190);           // inverted
  rects.emplace_back(std::nan(""), 0, 10, 10);      // not a number
  rects.emplace_back(-inf, 100, 200, 120);          // unbounded
  RectangleGrid grid;
  for (int round = 0; round < 2; ++round) {  // a second build reuses the grid
    // One spanning more than a double can makes the grid a single cell.
    if (round == 1) rects.emplace_back(-1e308, -1e308, 1e308, 1e308);
    grid.clear();
    for (const Rect& r : rects) grid.add(&r);
    grid.build();
    for (size_t q = round; q < rects.size(); q += 5) {
      SCOPED_TRACE(q);
      const Rect queries[RectangleGrid::QUERY_COUNT] = {
          rects[q], rects[q] + Vector(3, -2),
          q % 30 == 0   ? Rect(0, 0, 0, 0)           // zero-sized
          : q % 30 == 5 ? Rect(210, 190, 200, 230)   // inverted
                        : rects[q] + Vector(-4, 5)};
      double sums[RectangleGrid::QUERY_COUNT];
      grid.calcOverlappingAreas(&rects[q], queries, sums);
      for (unsigned k = 0; k < RectangleGrid::QUERY_COUNT; ++k) {
        double expected = 0;
        for (const Rect& r : rects)
          if (&r != &rects[q]) expected += RectangleQuadTree::calcOverlappingArea(queries[k], r);
        if (!std::isfinite(expected)) {  // the huge rectangle's overlap
          EXPECT_TRUE(sums[k] == expected || (std::isnan(sums[k]) && std::isnan(expected)))
              << "query " << k << ": " << sums[k] << " for " << expected;
        } else {
          EXPECT_NEAR(sums[k], expected, 1e-9 * (1 + std::fabs(expected))) << "query " << k;
        }
      }
    }
  }
  grid.clear();
  grid.build();
  const Rect one(0, 0, 10, 10);
  const Rect queries[RectangleGrid::QUERY_COUNT] = {one, one, one};
  double sums[RectangleGrid::QUERY_COUNT];
  grid.calcOverlappingAreas(nullptr, queries, sums);
  EXPECT_EQ(sums[0] + sums[1] + sums[2], 0.0) << "an empty grid";
}

TEST(RectangleQuadTree, OverlapMeasure) {
  struct Case {
    Rect a, b;
    double area;
  } cases[] = {
      {Rect(0, 0, 10, 10), Rect(5, 5, 15, 15), 25},
      {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), 0},   // touching is no overlap
      {Rect(0, 0, 10, 10), Rect(20, 20, 30, 30), 0},  // apart
      {Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), 100},  // equal
      // Nested: measured as the push-out distance along each axis, not the true area.
      {Rect(0, 0, 100, 10), Rect(10, 0, 30, 10), 900},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(RectangleQuadTree::calcOverlappingArea(c.a, c.b), c.area);
  }
}

TEST(RectangleGradientDescent, TrivialRunsConvergeAtOnce) {
  const Rect space(0, 0, 800, 480);
  RectangleGradientDescent empty(space);
  EXPECT_TRUE(empty.optimize(1, kDegree, 0.01, false));
  EXPECT_FALSE(empty.optimize(0, kDegree, 0.01, false));  // no step allowed

  // Two equal labels on one pivot feel the same overlap either way and stay on top of each other.
  RectangleGradientDescent twins(space);
  twins.addRectangle(makeLabel(400, 240, 60, 14, 0));
  twins.addRectangle(makeLabel(400, 240, 60, 14, 0));
  EXPECT_TRUE(twins.optimize(1, kDegree, 0.01, false));
  EXPECT_EQ(twins.getRectangle(0)->first.angle, 0.0);
  EXPECT_EQ(twins.getRectangle(1)->first.angle, 0.0);

  // A zero or invalid angle step cannot move anything.
  EXPECT_TRUE(twins.optimize(10, 0.0, 0.01, false));
  EXPECT_TRUE(twins.optimize(10, std::nan(""), 0.01, false));
  EXPECT_EQ(twins.getRectangle(2), nullptr);
}

TEST(RectangleGradientDescent, LabelsSettleWithLessOverlap) {
  const Rect space(0, 0, 800, 480);
  for (bool avoidSymbols : {false, true}) {
    SCOPED_TRACE(avoidSymbols);
    RectangleGradientDescent d(space);
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 4; ++j) {
        Label l = makeLabel(300 + 45 * i, 150 + 35 * j, 60, 14, 0.0);
        l.limit = d.getSpaceLimit();
        d.addRectangle(l);
      }
    // One far outside the available space still takes part.
    d.addRectangle(makeLabel(-500, -500, 60, 14, 0.0));
    d.addRectangle(makeLabel(-500, -500, 60, 14, 0.3));
    const double before = totalOverlap(d);
    ASSERT_GT(before, 0.0);
    d.optimize(400, kDegree, 0.01, avoidSymbols);
    const double after = totalOverlap(d);
    EXPECT_LT(after, 0.5 * before);
    for (uint32_t i = 0; i < d.getRectangleCount(); ++i) {
      const RectangleGradientDescent::RectanglePair* p = d.getRectangle(i);
      // The stored rectangle is the one of the stored angle.
      const Rect r = p->first.convertToRect();
      EXPECT_EQ(r, p->second);
    }
  }
}

TEST(RectangleGradientDescent, ClearEmpties) {
  RectangleGradientDescent d(Rect(0, 0, 100, 100));
  RectangleGradientDescent::RectanglePair* p = d.addRectangle(makeLabel(50, 50, 20, 10, kPi / 2));
  EXPECT_EQ(d.getRectangle(0), p);
  EXPECT_NEAR(p->second.UpperLeftCorner.X, 55.0, 1e-9);
  d.clear();
  EXPECT_EQ(d.getRectangleCount(), 0u);
  EXPECT_EQ(d.getRectangle(0), nullptr);
}

// Labels close together swing about their minimum with the fixed step: without the stopping
// rule the run uses every step; with it the run ends early and keeps no more overlap.
TEST(RectangleGradientDescent, ARunEndsOnceTheOverlapStopsFallingWithNoMoreOverlapLeft) {
  const Rect space(0, 0, 640, 400);
  auto fill = [&](RectangleGradientDescent& d) {
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> x(0, 640), y(0, 400);
    for (int i = 0; i < 300; ++i) {
      Label l = makeLabel(x(rng), y(rng), 60, 14, 0.0);
      l.limit = d.getSpaceLimit();
      d.addRectangle(l);
    }
  };
  RectangleGradientDescent swinging(space), settling(space);
  fill(swinging);
  fill(settling);
  const double before = totalOverlap(settling);
  swinging.setStallSteps(0);
  EXPECT_FALSE(swinging.optimize(400, kDegree, 0.01, false)) << "the fixture no longer swings";
  EXPECT_EQ(swinging.getStepsTaken(), 400u);

  EXPECT_TRUE(settling.optimize(400, kDegree, 0.01, false));
  EXPECT_LT(settling.getStepsTaken(), 400u);
  const double left = totalOverlap(settling);
  EXPECT_LE(left, totalOverlap(swinging));
  EXPECT_LT(left, 0.8 * before);
  for (uint32_t i = 0; i < settling.getRectangleCount(); ++i) {
    const RectangleGradientDescent::RectanglePair* p = settling.getRectangle(i);
    EXPECT_EQ(p->first.convertToRect(), p->second) << "label " << i;
  }
}

// Three names of close places stuck where every small turn adds overlap: the descent leaves
// them on each other, the pass round the symbols finds each a free place.
TEST(RectangleGradientDescent, LabelsStuckOnOthersAreMovedRoundToAFreePlace) {
  const Rect space(-640, -400, 640, 400);
  for (bool avoidSymbols : {false, true}) {
    SCOPED_TRACE(avoidSymbols);
    RectangleGradientDescent d(space);
    d.addRectangle(makeLabel(-190, 110, 81, 28, -1.1431906602055542, 12));
    d.addRectangle(makeLabel(-160, 130, 81, 28, 0.0, 12));
    d.addRectangle(makeLabel(-126, 112, 81, 28, 1.1344640139444431, 12));
    d.addRectangle(makeLabel(400, 300, 81, 28, 0.3, 12));  // alone: stays where it is
    d.optimize(400, kDegree, 0.01, avoidSymbols);
    ASSERT_GT(totalOverlap(d), 0.0) << "the fixture no longer gets stuck";
    d.placeStuckLabels(avoidSymbols);
    EXPECT_EQ(totalOverlap(d), 0.0);
    EXPECT_EQ(d.getRectangle(3)->first.angle, 0.3);
    for (uint32_t i = 0; i < d.getRectangleCount(); ++i) {
      const RectangleGradientDescent::RectanglePair* p = d.getRectangle(i);
      EXPECT_EQ(p->first.convertToRect(), p->second) << "label " << i;
    }
  }
}
