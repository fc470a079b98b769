/*
 * Pushes overlapping rectangles apart, in floating point so that small moves add up. overlapSolver
 * takes ordered pairs of records; for each corner of one box inside the other, calculateForce
 * gives the shortest exit, and move shifts both boxes in opposite directions by their weights.
 * Passes repeat until one finds no push or the limit is reached.
 */
#include "OverlapPreventer.h"

#include <cmath>

using irr::core::rect;
using irr::core::vector2d;

rect<double> toRectf64(const rect<irr::s32>& r) {
  return rect<double>(r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X,
                      r.LowerRightCorner.Y);
}

rect<irr::s32> toRects32(const rect<double>& r) {
  // std::lround rounds halves away from zero.
  return rect<irr::s32>(
      irr::s32(std::lround(r.UpperLeftCorner.X)), irr::s32(std::lround(r.UpperLeftCorner.Y)),
      irr::s32(std::lround(r.LowerRightCorner.X)), irr::s32(std::lround(r.LowerRightCorner.Y)));
}

// size is taken from the box parameter and stays valid later, because move shifts both corners
// equally.
OverlapRecord::OverlapRecord(const rect<double>& box, void* data, int tag, double weight)
    : weight(weight),
      box(box),
      data(data),
      tag(tag),
      size(box.LowerRightCorner.X - box.UpperLeftCorner.X,
           box.LowerRightCorner.Y - box.UpperLeftCorner.Y) {}

// The shorter way out of the box along the side that `direction` points to; along y on a tie.
vector2d<double> calculateForce(const vector2d<double>& direction, const vector2d<double>& corner,
                                double width, double height, int, int) {
  // The corner is relative to the box's centre. In a 10 by 4 box, corner (3, 1) with a direction
  // positive in both axes gives dx = 2 and dy = 1, so the push is (0, 1).
  const double dx = (direction.X > 0 ? width : -width) * 0.5 - corner.X;
  const double dy = (direction.Y > 0 ? height : -height) * 0.5 - corner.Y;
  if (std::fabs(dx) < std::fabs(dy)) return vector2d<double>(dx, 0.0);
  return vector2d<double>(0.0, dy);
}

namespace {

vector2d<double> centre(const rect<double>& r) {
  return vector2d<double>((r.UpperLeftCorner.X + r.LowerRightCorner.X) / 2,
                          (r.UpperLeftCorner.Y + r.LowerRightCorner.Y) / 2);
}

bool inside(const rect<double>& r, double x, double y) {
  return r.UpperLeftCorner.X <= x && x <= r.LowerRightCorner.X && r.UpperLeftCorner.Y <= y &&
         y <= r.LowerRightCorner.Y;
}

// A record whose weight is not a positive number holds its place (no division by it).
void move(OverlapRecord& record, const vector2d<double>& by) {
  if (!(record.weight > 0.0) || !std::isfinite(record.weight)) return;
  record.box.UpperLeftCorner += by / record.weight;
  record.box.LowerRightCorner += by / record.weight;
}

}  // namespace

void OverlapPreventer::overlapSolver(int iterations) {
  if (iterations < 1) return;
  for (int pass = 0; pass < iterations; ++pass) {
    bool moved = false;
    for (OverlapRecord& b : records) {
      for (OverlapRecord& a : records) {
        if (&a == &b) continue;
        // Recomputed for each pair, since an earlier push in this pass may have moved b.
        const vector2d<double> c = centre(b.box);
        const vector2d<double> direction = centre(a.box) - c;
        const vector2d<double> corners[4] = {a.box.UpperLeftCorner,
                                             {a.box.LowerRightCorner.X, a.box.UpperLeftCorner.Y},
                                             a.box.LowerRightCorner,
                                             {a.box.UpperLeftCorner.X, a.box.LowerRightCorner.Y}};
        vector2d<double> force(0.0, 0.0);
        int inCount = 0;
        for (const vector2d<double>& corner : corners) {
          if (!inside(b.box, corner.X, corner.Y)) continue;
          force += calculateForce(direction, corner - c, b.size.X, b.size.Y, 0, 0);
          ++inCount;
        }
        // A corner resting on the edge it would leave by gives a zero push, so boxes that merely
        // touch stay put.
        if (force.X == 0.0 && force.Y == 0.0) continue;
        moved = true;
        // Averages over the corners and halves the result, as both boxes move: two corners pushing
        // (2, 0) sum to 4, divided by 4 is 1 each way at weight 1.
        force /= 2.0 * inCount;
        move(b, -force);
        move(a, force);
      }
    }
    if (!moved) break;
  }
}
