#include "RectangleQuadTree.h"

#include <algorithm>
#include <cmath>

RectangleQuadTree::RectangleQuadTree(const Rect& quadRect) : RectangleQuadTree(quadRect, 0) {}

RectangleQuadTree::RectangleQuadTree(const Rect& quadRect, unsigned depth)
    : quadRect(quadRect), subQuads{nullptr, nullptr, nullptr, nullptr}, depth(depth) {}

RectangleQuadTree::~RectangleQuadTree() {
  for (RectangleQuadTree* child : subQuads) {
    delete child;
  }
}

bool RectangleQuadTree::containsWhole(const Rect& r) const {
  return r.UpperLeftCorner.X >= quadRect.UpperLeftCorner.X &&
         r.UpperLeftCorner.Y >= quadRect.UpperLeftCorner.Y &&
         r.LowerRightCorner.X <= quadRect.LowerRightCorner.X &&
         r.LowerRightCorner.Y <= quadRect.LowerRightCorner.Y;
}

void RectangleQuadTree::split() {
  const double left = quadRect.UpperLeftCorner.X;
  const double top = quadRect.UpperLeftCorner.Y;
  const double right = quadRect.LowerRightCorner.X;
  const double bottom = quadRect.LowerRightCorner.Y;
  const double cx = 0.5 * (left + right);
  const double cy = 0.5 * (top + bottom);
  subQuads[UPPER_LEFT] = new RectangleQuadTree(Rect(left, top, cx, cy), depth + 1);
  subQuads[LOWER_LEFT] = new RectangleQuadTree(Rect(left, cy, cx, bottom), depth + 1);
  subQuads[LOWER_RIGHT] = new RectangleQuadTree(Rect(cx, cy, right, bottom), depth + 1);
  subQuads[UPPER_RIGHT] = new RectangleQuadTree(Rect(cx, top, right, cy), depth + 1);
}

void RectangleQuadTree::insert(const Rect* r) {
  insertEntry(Entry{r, *r});
}

void RectangleQuadTree::insertEntry(const Entry& e) {
  const Rect& r = e.rect;
  RectangleQuadTree* node = this;
  for (;;) {
    if (node->subQuads[0]) {
      RectangleQuadTree* target = nullptr;
      for (RectangleQuadTree* child : node->subQuads) {
        if (child->containsWhole(r)) {
          target = child;
          break;
        }
      }
      if (!target) {
        node->addSorted(e);
        return;
      }
      node = target;
      continue;
    }
    if (node->rects.empty() || node->depth >= MAX_DEPTH) {
      node->addSorted(e);
      return;
    }
    // A leaf with a rectangle splits and hands its rectangle down again.
    const Entry held = node->rects.front();
    node->rects.clear();
    node->split();
    node->insertEntry(held);
  }
}

void RectangleQuadTree::addSorted(const Entry& e) {
  const double left = e.rect.UpperLeftCorner.X;
  auto at = std::upper_bound(rects.begin(), rects.end(), left, [](double x, const Entry& other) {
    return x < other.rect.UpperLeftCorner.X;
  });
  rects.insert(at, e);
  const double width = e.rect.LowerRightCorner.X - left;
  if (!(width <= widest)) widest = std::isnan(widest) ? widest : width;
}

double RectangleQuadTree::calcOverlappingArea(const Rect* r, const Rect& newRectangle) const {
  // The list is sorted by left edge: past the query's right edge nothing can overlap it (for a
  // well-formed query; an inverted or NaN one scans the whole list).
  const double right = newRectangle.LowerRightCorner.X;
  const bool canStop = newRectangle.UpperLeftCorner.X <= right;
  double sum = 0.0;
  for (const Entry& other : rects) {
    if (canStop && other.rect.UpperLeftCorner.X >= right) {
      break;
    }
    if (other.id != r) {
      sum += calcOverlappingArea(newRectangle, other.rect);
    }
  }
  if (subQuads[0]) {
    for (const RectangleQuadTree* child : subQuads) {
      if (child->quadRect.isRectCollided(newRectangle)) {
        sum += child->calcOverlappingArea(r, newRectangle);
      }
    }
  }
  return sum;
}

double RectangleQuadTree::calcOverlappingArea(const RectanglePair* pair, double deltaAngle) const {
  RectangleGradientDescent::Rectangle turned = pair->first;
  turned.angle += deltaAngle;
  return calcOverlappingArea(&pair->second, turned.convertToRect());
}

namespace {

// A query the single-box walk answers exactly: finite and not inverted. Other queries (which
// the measure may still count as overlapping) take the plain walk each.
bool isWellFormed(const RectangleQuadTree::Rect& q) {
  return q.UpperLeftCorner.X <= q.LowerRightCorner.X && q.UpperLeftCorner.Y <= q.LowerRightCorner.Y &&
         std::isfinite(q.UpperLeftCorner.X) && std::isfinite(q.LowerRightCorner.X) &&
         std::isfinite(q.UpperLeftCorner.Y) && std::isfinite(q.LowerRightCorner.Y);
}

}  // namespace

void RectangleQuadTree::calcOverlappingAreas(const Rect* r, const Rect (&queries)[QUERY_COUNT],
                                             double (&sums)[QUERY_COUNT]) const {
  bool wellFormed = true;
  for (const Rect& q : queries) wellFormed = wellFormed && isWellFormed(q);
  if (!wellFormed) {
    for (unsigned k = 0; k < QUERY_COUNT; ++k) sums[k] = calcOverlappingArea(r, queries[k]);
    return;
  }
  Rect box = queries[0];
  for (unsigned k = 1; k < QUERY_COUNT; ++k) box.addInternalPoint(queries[k].UpperLeftCorner),
                                             box.addInternalPoint(queries[k].LowerRightCorner);
  for (double& sum : sums) sum = 0.0;
  addOverlaps(r, box, queries, sums);
}

void RectangleQuadTree::addOverlaps(const Rect* r, const Rect& box,
                                    const Rect (&queries)[QUERY_COUNT],
                                    double (&sums)[QUERY_COUNT]) const {
  // An entry that starts further left than the widest one's width ends before the box. Every
  // skipped entry and every entry of a child apart from the box adds an exact zero, so each sum
  // comes out as the walk of its own query makes it.
  auto from = rects.begin();
  if (!std::isnan(widest)) {
    const double reach = box.UpperLeftCorner.X - widest;
    from = std::lower_bound(rects.begin(), rects.end(), reach, [](const Entry& e, double x) {
      return e.rect.UpperLeftCorner.X < x;
    });
  }
  const double right = box.LowerRightCorner.X;
  for (auto it = from; it != rects.end(); ++it) {
    const Entry& other = *it;
    if (other.rect.UpperLeftCorner.X >= right) break;
    if (other.id == r) continue;
    for (unsigned k = 0; k < QUERY_COUNT; ++k) {
      sums[k] += calcOverlappingArea(queries[k], other.rect);
    }
  }
  if (subQuads[0]) {
    for (const RectangleQuadTree* child : subQuads) {
      if (child->quadRect.isRectCollided(box)) child->addOverlaps(r, box, queries, sums);
    }
  }
}
