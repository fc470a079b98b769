#ifndef RECTANGLEQUADTREE_H_INCLUDED
#define RECTANGLEQUADTREE_H_INCLUDED

#include "RectangleGradientDescent.h"

#include <vector>

// A quadtree of label rectangles (not owned) that answers overlap sums by visiting only the
// nodes that touch the queried rectangle. A leaf holds at most one rectangle, except at the
// depth limit; rectangles that straddle a split line stay in the inner node, rectangles outside
// the tree's region stay in the root.
class RectangleQuadTree {
public:
  typedef RectangleGradientDescent::Rect Rect;
  typedef RectangleGradientDescent::RectanglePair RectanglePair;

  enum SUBQUAD { UPPER_LEFT = 0, LOWER_LEFT = 1, LOWER_RIGHT = 2, UPPER_RIGHT = 3, SUBQUAD_COUNT = 4 };

  // Below this many splits a leaf keeps all it gets: equal or zero-sized rectangles would
  // otherwise split without end.
  static const unsigned MAX_DEPTH = 16;

  explicit RectangleQuadTree(const Rect& quadRect);
  ~RectangleQuadTree();

  void insert(const Rect* r);

  // Sum of the overlap areas of newRectangle with every rectangle in the tree except r itself
  // (by identity).
  double calcOverlappingArea(const Rect* r, const Rect& newRectangle) const;

  // The overlap sum of the pair's label turned by deltaAngle, without the pair's current label.
  double calcOverlappingArea(const RectanglePair* pair, double deltaAngle) const;

  const Rect& getQuadRect() const { return quadRect; }

  // Overlap of [a1, a2] with [b1, b2] as the placement measures it: a2 - b1 when a starts first,
  // else b2 - a1. For nested intervals this is the distance that pushes the inner one out past
  // the outer one's end, more than the true overlap, so that a label lying inside another still
  // feels a gradient rather than sitting on a flat spot.
  static double calcOverlapping(double a1, double a2, double b1, double b2) {
    return a1 < b1 ? a2 - b1 : b2 - a1;
  }

  // Product of the two axes' overlaps, 0 unless both are positive (touching is no overlap).
  static double calcOverlappingArea(const Rect& a, const Rect& b) {
    const double x = calcOverlapping(a.UpperLeftCorner.X, a.LowerRightCorner.X, b.UpperLeftCorner.X,
                                     b.LowerRightCorner.X);
    if (!(x > 0.0)) return 0.0;
    const double y = calcOverlapping(a.UpperLeftCorner.Y, a.LowerRightCorner.Y, b.UpperLeftCorner.Y,
                                     b.LowerRightCorner.Y);
    if (!(y > 0.0)) return 0.0;
    return x * y;
  }

  RectangleQuadTree(const RectangleQuadTree&) = delete;
  RectangleQuadTree& operator=(const RectangleQuadTree&) = delete;

private:
  // A held rectangle: its identity and a copy of it, so that scanning a node's list reads
  // one contiguous array.
  struct Entry {
    const Rect* id;
    Rect rect;
  };

  RectangleQuadTree(const Rect& quadRect, unsigned depth);
  bool containsWhole(const Rect& r) const;
  void split();
  void insertEntry(const Entry& e);
  void addSorted(const Entry& e);

  Rect quadRect;
  std::vector<Entry> rects;  // sorted by left edge
  RectangleQuadTree* subQuads[SUBQUAD_COUNT];
  unsigned depth;
};

#endif
