#include "RectangleGrid.h"

#include "RectangleQuadTree.h"

#include <algorithm>
#include <cmath>

namespace {

bool isWellFormed(const RectangleGrid::Rect& q) {
  return std::isfinite(q.UpperLeftCorner.X) && std::isfinite(q.LowerRightCorner.X) &&
         std::isfinite(q.UpperLeftCorner.Y) && std::isfinite(q.LowerRightCorner.Y) &&
         q.UpperLeftCorner.X <= q.LowerRightCorner.X && q.UpperLeftCorner.Y <= q.LowerRightCorner.Y;
}

// The cell size along one axis: at least the largest extent, so a rectangle reaches only into
// the next cell, and large enough that there are no more than `most` cells.
double cellSize(double largest, double span, size_t most) {
  const double size = std::max(largest, span / double(most));
  return size > 0.0 ? size : 1.0;
}

// The cell of v, clamped to the grid (also for sums that overflow to an infinity).
size_t indexOf(double v, double origin, double size, size_t count) {
  const double i = std::floor((v - origin) / size);
  if (!(i > 0.0)) return 0;
  return i < double(count - 1) ? size_t(i) : count - 1;
}

size_t cellCount(double span, double size, size_t most) {
  const double n = std::floor(span / size);
  return (n < double(most) ? size_t(n) : most) + 1;
}

}  // namespace

void RectangleGrid::clear() {
  added.clear();
  odd.clear();
  columns = rows = 0;
}

void RectangleGrid::add(const Rect* r) {
  (isWellFormed(*r) ? added : odd).push_back(Entry{r, *r});
}

size_t RectangleGrid::rowOf(double y) const {
  return indexOf(y, top, cellHeight, rows);
}

size_t RectangleGrid::columnOf(double x) const {
  return indexOf(x, left, cellWidth, columns);
}

void RectangleGrid::build() {
  widest = tallest = 0.0;
  columns = rows = 0;
  filed.clear();
  if (added.empty()) return;
  left = added.front().rect.UpperLeftCorner.X;
  top = added.front().rect.UpperLeftCorner.Y;
  double right = left, bottom = top;
  for (const Entry& e : added) {
    widest = std::max(widest, e.rect.getWidth());
    tallest = std::max(tallest, e.rect.getHeight());
    left = std::min(left, e.rect.UpperLeftCorner.X);
    right = std::max(right, e.rect.UpperLeftCorner.X);
    top = std::min(top, e.rect.UpperLeftCorner.Y);
    bottom = std::max(bottom, e.rect.UpperLeftCorner.Y);
  }
  // About as many cells as rectangles along each axis' square root, so the cell array stays
  // within a small multiple of the entries however the rectangles spread.
  const size_t most = size_t(std::sqrt(double(added.size()))) + 1;
  cellWidth = cellSize(widest, right - left, most);
  cellHeight = cellSize(tallest, bottom - top, most);
  columns = cellCount(right - left, cellWidth, most);
  rows = cellCount(bottom - top, cellHeight, most);
  starts.assign(columns * rows + 1, 0);
  for (const Entry& e : added) {
    ++starts[rowOf(e.rect.UpperLeftCorner.Y) * columns + columnOf(e.rect.UpperLeftCorner.X) + 1];
  }
  for (size_t c = 1; c < starts.size(); ++c) starts[c] += starts[c - 1];
  filed.resize(added.size());
  // Fill each cell from its start, then move the starts back where they were.
  for (const Entry& e : added) {
    filed[starts[rowOf(e.rect.UpperLeftCorner.Y) * columns +
                 columnOf(e.rect.UpperLeftCorner.X)]++] = e;
  }
  for (size_t c = starts.size() - 1; c > 0; --c) starts[c] = starts[c - 1];
  starts[0] = 0;
}

void RectangleGrid::addAll(const Entry* from, const Entry* to, const Rect* r, const Rect* box,
                           const Rect (&queries)[QUERY_COUNT], double (&sums)[QUERY_COUNT]) {
  for (const Entry* other = from; other != to; ++other) {
    if (other->id == r) continue;
    // Most rectangles of the cells read lie clear of all queries: one test against the box
    // around them spares three area sums that would each add 0 (touching is no overlap).
    if (box && (other->rect.LowerRightCorner.X <= box->UpperLeftCorner.X ||
                other->rect.UpperLeftCorner.X >= box->LowerRightCorner.X ||
                other->rect.LowerRightCorner.Y <= box->UpperLeftCorner.Y ||
                other->rect.UpperLeftCorner.Y >= box->LowerRightCorner.Y)) {
      continue;
    }
    for (unsigned k = 0; k < QUERY_COUNT; ++k) {
      sums[k] += RectangleQuadTree::calcOverlappingArea(queries[k], other->rect);
    }
  }
}

void RectangleGrid::calcOverlappingAreas(const Rect* r, const Rect (&queries)[QUERY_COUNT],
                                         double (&sums)[QUERY_COUNT]) const {
  for (double& sum : sums) sum = 0.0;
  // The measure counts an overlap only where two intervals truly overlap, as long as the query
  // has a width and height: other queries are compared with everything.
  bool strict = true;
  Rect box = queries[0];
  for (const Rect& q : queries) {
    strict = strict && isWellFormed(q) && q.UpperLeftCorner.X < q.LowerRightCorner.X &&
             q.UpperLeftCorner.Y < q.LowerRightCorner.Y;
    box.addInternalPoint(q.UpperLeftCorner);
    box.addInternalPoint(q.LowerRightCorner);
  }
  const Entry* cells = filed.data();
  if (!strict) {
    addAll(cells, cells + filed.size(), r, nullptr, queries, sums);
  } else if (rows > 0) {
    // A rectangle reaching into the box has its upper-left corner less than the largest extent
    // before the box's upper-left corner, and before its lower-right corner.
    const size_t firstRow = rowOf(box.UpperLeftCorner.Y - tallest);
    const size_t lastRow = rowOf(box.LowerRightCorner.Y);
    const size_t firstColumn = columnOf(box.UpperLeftCorner.X - widest);
    const size_t lastColumn = columnOf(box.LowerRightCorner.X);
    for (size_t row = firstRow; row <= lastRow; ++row) {
      const size_t cell = row * columns;
      addAll(cells + starts[cell + firstColumn], cells + starts[cell + lastColumn + 1], r, &box,
             queries, sums);
    }
  }
  addAll(odd.data(), odd.data() + odd.size(), r, nullptr, queries, sums);
}

void RectangleGrid::moved(const Rect* r, const Rect& before) {
  // Its filed copy becomes a rectangle of no number, which overlaps nothing, and it joins the
  // rectangles every query looks at.
  const double nan = std::nan("");
  auto forget = [&](Entry* from, Entry* to) {
    for (Entry* e = from; e != to; ++e) {
      if (e->id == r) e->rect = Rect(nan, nan, nan, nan);
    }
  };
  if (rows > 0 && isWellFormed(before)) {
    const size_t cell = rowOf(before.UpperLeftCorner.Y) * columns + columnOf(before.UpperLeftCorner.X);
    forget(filed.data() + starts[cell], filed.data() + starts[cell + 1]);
  }
  forget(odd.data(), odd.data() + odd.size());
  odd.push_back(Entry{r, *r});
}
