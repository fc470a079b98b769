/*
 * Adds up how much a rectangle overlaps a set of stored ones, skipping regions it does not touch.
 * Inserting files a copy of the rectangle in the smallest quadrant that holds it whole, and a leaf
 * splits when a second one arrives. A query reads a node's own list, then descends into the
 * quadrants it meets. The caller's pointer serves only as an identity to leave out, so a rectangle
 * changed after insertion still counts with its old bounds.
 */
#include "RectangleQuadTree.h"

#include <algorithm>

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
  // All four children are made together, so testing subQuads[0] alone tells an inner node from a
  // leaf.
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
        // Bounds are inclusive and neighbours share the split line, so a zero-width rectangle on
        // that line fits two children; the first match takes it, which files it once.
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
    // The node now has children, so the held entry moves into one or stays here if it straddles a
    // split line. The loop then tries e on this same node again.
    node->insertEntry(held);
  }
}

void RectangleQuadTree::addSorted(const Entry& e) {
  const double left = e.rect.UpperLeftCorner.X;
  auto at = std::upper_bound(rects.begin(), rects.end(), left, [](double x, const Entry& other) {
    return x < other.rect.UpperLeftCorner.X;
  });
  rects.insert(at, e);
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
  // Entries filed here may straddle the children, so both this list and the touched children
  // count; no entry is in both.
  if (subQuads[0]) {
    for (const RectangleQuadTree* child : subQuads) {
      if (child->quadRect.isRectCollided(newRectangle)) {
        sum += child->calcOverlappingArea(r, newRectangle);
      }
    }
  }
  return sum;
}

// Turns a copy, so the pair keeps its angle. The pair's current label is left out only if it was
// inserted by this same address.
double RectangleQuadTree::calcOverlappingArea(const RectanglePair* pair, double deltaAngle) const {
  RectangleGradientDescent::Rectangle turned = pair->first;
  turned.angle += deltaAngle;
  return calcOverlappingArea(&pair->second, turned.convertToRect());
}
