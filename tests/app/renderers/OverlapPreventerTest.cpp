// The overlap solver: how far and which way it pushes overlapping boxes, what it leaves alone,
// and the rectangle conversions.
#include "OverlapPreventer.h"

#include <gtest/gtest.h>

using Rect = irr::core::rect<double>;

namespace {

// Corners are given as x and y of the upper left, then of the lower right, in the order of the
// Rect constructor.
void expectRect(const Rect& r, double x0, double y0, double x1, double y1) {
  EXPECT_NEAR(r.UpperLeftCorner.X, x0, 1e-9);
  EXPECT_NEAR(r.UpperLeftCorner.Y, y0, 1e-9);
  EXPECT_NEAR(r.LowerRightCorner.X, x1, 1e-9);
  EXPECT_NEAR(r.LowerRightCorner.Y, y1, 1e-9);
}

// Records are added in the order of the boxes, so records[i] still belongs to boxes[i] after
// solving. Only the first box can get a weight other than 1; one pair then shows the effect of
// unequal weights.
OverlapPreventer solved(std::vector<Rect> boxes, int iterations, double weight0 = 1.0) {
  OverlapPreventer preventer;
  for (size_t i = 0; i < boxes.size(); ++i)
    preventer.records.emplace_back(boxes[i], nullptr, int(i), i == 0 ? weight0 : 1.0);
  preventer.overlapSolver(iterations);
  return preventer;
}

}  // namespace

// The boxes overlap by 2 on both axes, yet only y changes, by half the overlap each: the tops go
// from 0 to -1 and from 8 to 9. The edges then meet at y = 9, which is no overlap, so five passes
// end where one does.
TEST(OverlapPreventer, CornerInsidePushedOntoTheEdgeInOnePass) {
  for (int iterations : {1, 5}) {
    const OverlapPreventer p = solved({Rect(0, 0, 10, 10), Rect(8, 8, 18, 18)}, iterations);
    expectRect(p.records[0].box, 0, -1, 10, 9);
    expectRect(p.records[1].box, 8, 9, 18, 19);
  }
}

TEST(OverlapPreventer, EqualBoxesPartAlongTheShorterSide) {
  const OverlapPreventer p = solved({Rect(0, 0, 10, 20), Rect(0, 0, 10, 20)}, 1);
  // The first pair step: a quarter of the summed corner push each way, the first towards +x.
  EXPECT_GT(p.records[0].box.UpperLeftCorner.X, p.records[1].box.UpperLeftCorner.X);
  const OverlapPreventer apart = solved({Rect(0, 0, 10, 20), Rect(0, 0, 10, 20)}, 50);
  for (const OverlapRecord& r : apart.records) {
    EXPECT_DOUBLE_EQ(r.box.UpperLeftCorner.Y, 0.0);
    EXPECT_DOUBLE_EQ(r.box.LowerRightCorner.Y, 20.0);
    EXPECT_DOUBLE_EQ(r.box.getWidth(), 10.0);
  }
  // The box pushed towards +x in the first pass must end wholly to the right of the other; shared
  // edges are enough.
  EXPECT_GE(apart.records[0].box.UpperLeftCorner.X, apart.records[1].box.LowerRightCorner.X);
}

TEST(OverlapPreventer, HeavierBoxMovesAThirdAsFar) {
  const OverlapPreventer p = solved({Rect(0, 0, 10, 10), Rect(8, 8, 18, 18)}, 1, 3.0);
  const double heavy = p.records[0].box.UpperLeftCorner.Y - 0.0;
  const double light = p.records[1].box.UpperLeftCorner.Y - 8.0;
  EXPECT_LT(heavy, 0.0);
  // Displacement goes with the inverse of the weight, in opposite directions: weight 3 times its
  // own shift equals the shift of the box with weight 1.
  EXPECT_NEAR(heavy * 3.0, -light, 1e-9);
}

TEST(OverlapPreventer, BoxesLeftAlone) {
  struct Case {
    const char* what;
    std::vector<Rect> boxes;
    int iterations;
  } cases[] = {
      {"touching edges", {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)}, 5},
      {"apart", {Rect(0, 0, 10, 10), Rect(30, 30, 40, 40)}, 5},
      {"single", {Rect(0, 0, 10, 10)}, 5},
      {"no passes", {Rect(0, 0, 10, 10), Rect(8, 8, 18, 18)}, 0},
      {"negative passes", {Rect(0, 0, 10, 10), Rect(8, 8, 18, 18)}, -3},
  };
  for (const Case& c : cases) {
    const OverlapPreventer p = solved(c.boxes, c.iterations);
    for (size_t i = 0; i < c.boxes.size(); ++i) EXPECT_EQ(p.records[i].box, c.boxes[i]) << c.what;
  }
  // A weight of 0 would divide by zero: that box holds its place, its partner still moves.
  const OverlapPreventer p = solved({Rect(0, 0, 10, 10), Rect(8, 8, 18, 18)}, 1, 0.0);
  EXPECT_EQ(p.records[0].box, Rect(0, 0, 10, 10));
  EXPECT_NE(p.records[1].box, Rect(8, 8, 18, 18));
}

TEST(OverlapPreventer, RectConversions) {
  // Halves round away from zero: -0.5 gives -1, 0.5 gives 1 and -1.5 gives -2. The corners are
  // converted one by one and not put in order, so a lower right corner may stay above the upper
  // left.
  EXPECT_EQ(toRects32(Rect(-0.5, 0.5, 1.49, -1.5)), irr::core::recti(-1, 1, 1, -2));
  EXPECT_EQ(toRects32(Rect(2.5, -2.5, 0.0, 7.0)), irr::core::recti(3, -3, 0, 7));
  // A double holds both ends of the 32-bit range without loss. The minimum is written as a
  // subtraction because 2147483648 does not fit an int.
  EXPECT_EQ(toRectf64(irr::core::recti(-7, 3, 2147483647, -2147483647 - 1)),
            Rect(-7, 3, 2147483647.0, -2147483648.0));
  const OverlapRecord record(Rect(1, 2, 11, 22), nullptr, 1, 1.0);
  EXPECT_EQ(record.size, irr::core::vector2d<double>(10, 20));
}
