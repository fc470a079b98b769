#ifndef RECTANGLEGRID_H_INCLUDED
#define RECTANGLEGRID_H_INCLUDED

#include "RectangleGradientDescent.h"

#include <cstddef>
#include <vector>

// The label optimiser's per-step index of rectangles (not owned): a grid of cells at least as
// large as the largest rectangle, each rectangle filed in the cell of its upper-left corner, the
// cells one after the other in one array. A query reads a few short runs of that array instead
// of walking tree nodes spread over the heap, and answers the sums RectangleQuadTree gives (up
// to the order of the additions).
class RectangleGrid {
public:
  typedef RectangleGradientDescent::Rect Rect;
  static const unsigned QUERY_COUNT = 3;

  // Starts a new set; the memory of the last one is kept.
  void clear();
  void add(const Rect* r);
  // Files what was added; call before querying.
  void build();

  // r, filed at `before`, has moved: from now on the queries meet it where it is.
  void moved(const Rect* r, const Rect& before);

  // The overlap sums of each query with every rectangle but r (by identity), in one pass over
  // the cells their common box can reach.
  void calcOverlappingAreas(const Rect* r, const Rect (&queries)[QUERY_COUNT],
                            double (&sums)[QUERY_COUNT]) const;

private:
  struct Entry {
    const Rect* id;
    Rect rect;
  };
  // box: around all queries, or null where a query is not well formed.
  static void addAll(const Entry* from, const Entry* to, const Rect* r, const Rect* box,
                     const Rect (&queries)[QUERY_COUNT], double (&sums)[QUERY_COUNT]);
  size_t rowOf(double y) const;
  size_t columnOf(double x) const;

  std::vector<Entry> added;
  std::vector<Entry> filed;    // cell by cell, row by row
  std::vector<Entry> odd;      // not finite or inverted: compared with every query
  std::vector<size_t> starts;  // first entry of each cell, and the end
  double left = 0.0, top = 0.0, cellWidth = 1.0, cellHeight = 1.0, widest = 0.0, tallest = 0.0;
  size_t columns = 0, rows = 0;
};

#endif
