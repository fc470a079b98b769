#include "Triangulate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {
// The smallest cross product that counts as a convex corner.
const float EPSILON = 1e-10f;

// A corner still in the polygon, in a ring in contour order.
struct Corner {
  float x, y;
  int index;  // in the contour
  int prev, next;
  bool reflex;  // reflex or flat, and in the clipper's grid
  int slot;     // where the grid holds it
};

float cross(const Corner& a, const Corner& b, const Corner& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The reflex corners in a uniform grid over their bounding box, about one per cell, so that the
// ear test looks only at the corners in the cells an ear's triangle crosses. The cells lie one
// after another, row by row, so the part of a row a triangle crosses is one run of entries. A
// corner that turns convex stays in its cell with a NaN position, which no triangle holds; the
// grid is made anew from the corners left once most of it is such.
class ReflexGrid {
 public:
  // Makes the grid of the corners marked reflex.
  void build(std::vector<Corner>& c) {
    entries.clear();
    for (int i = 0; i < static_cast<int>(c.size()); i++) {
      if (c[i].reflex) entries.push_back({c[i].x, c[i].y, i});
    }
    fill(c);
  }

  void remove(std::vector<Corner>& c, int corner) {
    entries[size_t(c[corner].slot)].x = std::numeric_limits<float>::quiet_NaN();
    if (2 * --live < entries.size()) {
      // Only the live corners move on; their order within a cell does not matter.
      entries.erase(std::remove_if(entries.begin(), entries.end(),
                                   [](const Entry& e) { return std::isnan(e.x); }),
                    entries.end());
      fill(c);
    }
  }

  // Whether a reflex corner other than a, b and d lies inside the counter-clockwise triangle
  // a, b, d or on its boundary.
  bool holdsCorner(const std::vector<Corner>& c, int a, int b, int d) {
    if (live == 0) return false;
    // The triangle's own corners lie on it: hidden while it is looked at, so that the scan
    // needs no test of which corner an entry is.
    const float ax = hide(c, a), bx = hide(c, b), dx = hide(c, d);
    const bool held = scan(c, a, b, d);
    show(c, a, ax);
    show(c, b, bx);
    show(c, d, dx);
    return held;
  }

 private:
  struct Entry {
    float x, y;  // NaN x: no longer reflex
    int corner;
  };

  float hide(const std::vector<Corner>& c, int corner) {
    if (!c[corner].reflex) return 0.f;
    Entry& e = entries[size_t(c[corner].slot)];
    const float x = e.x;
    e.x = std::numeric_limits<float>::quiet_NaN();
    return x;
  }
  void show(const std::vector<Corner>& c, int corner, float x) {
    if (c[corner].reflex) entries[size_t(c[corner].slot)].x = x;
  }

  bool scan(const std::vector<Corner>& c, int a, int b, int d) const {
    const Corner& A = c[a];
    const Corner& B = c[b];
    const Corner& C = c[d];
    // Triangulate::InsideTriangle, with the edges worked out once.
    const float e1x = C.x - B.x, e1y = C.y - B.y, e2x = A.x - C.x, e2y = A.y - C.y;
    const float e3x = B.x - A.x, e3y = B.y - A.y;
    auto holds = [&](const Entry* e, const Entry* end) {
      for (; e != end; ++e) {
        const float x = e->x, y = e->y;
        const bool in = (e1x * (y - B.y) - e1y * (x - B.x) >= 0.0f) &
                        (e2x * (y - C.y) - e2y * (x - C.x) >= 0.0f) &
                        (e3x * (y - A.y) - e3y * (x - A.x) >= 0.0f);
        // One branch, rarely taken: which of the tests fails first is not predictable.
        if (in) return true;
      }
      return false;
    };
    const double x0 = std::min({A.x, B.x, C.x}), x1 = std::max({A.x, B.x, C.x});
    const double y0 = std::min({A.y, B.y, C.y}), y1 = std::max({A.y, B.y, C.y});
    if (x1 < minX || x0 > maxX || y1 < minY || y0 > maxY) return false;
    const int c0 = column(x0), c1 = column(x1), r0 = row(y0), r1 = row(y1);
    if (double(c1 - c0 + 1) * (r1 - r0 + 1) >= double(entries.size())) {
      return holds(entries.data(), entries.data() + entries.size());
    }
    // Row by row, only the columns the triangle crosses within the row (with a margin that
    // keeps the corners on its boundary); a triangle at most two columns wide is taken whole.
    const double margin = 1e-3 * size;
    // Each edge lowest end first, with its run per unit of height (none for a level edge, whose
    // ends the neighbouring edges give).
    struct Edge {
      double x, y, top, slope;
    } edges[3];
    const Corner* ends[4] = {&A, &B, &C, &A};
    for (int k = 0; k < 3; k++) {
      const Corner* p = ends[k];
      const Corner* q = ends[k + 1];
      if (p->y > q->y) std::swap(p, q);
      edges[k] = {p->x, p->y, q->y,
                  q->y != p->y ? (double(q->x) - p->x) / (double(q->y) - p->y) : 0.0};
    }
    for (int r = r0; r <= r1; r++) {
      int from = c0, to = c1;
      if (r0 != r1 && c1 - c0 > 1) {
        const double lo = minY + r * size - margin, hi = minY + (r + 1) * size + margin;
        double left = HUGE_VAL, right = -HUGE_VAL;
        for (const Edge& edge : edges) {
          // The edge's points where it enters and leaves the row.
          const double ya = std::min(std::max(lo, edge.y), edge.top);
          const double yb = std::max(std::min(hi, edge.top), edge.y);
          const double xa = edge.x + (ya - edge.y) * edge.slope;
          const double xb = edge.x + (yb - edge.y) * edge.slope;
          const bool crosses = edge.top >= lo && edge.y <= hi;
          left = crosses ? std::min({left, xa, xb}) : left;
          right = crosses ? std::max({right, xa, xb}) : right;
        }
        if (left > right) continue;
        from = std::max(from, column(left - margin));
        to = std::min(to, column(right + margin));
        if (from > to) continue;
      }
      const Entry* e = entries.data();
      if (holds(e + start[size_t(r * cols + from)], e + start[size_t(r * cols + to + 1)])) {
        return true;
      }
    }
    return false;
  }

  // Sorts the entries, all live, into cells sized for their number and box.
  void fill(std::vector<Corner>& c) {
    const int n = static_cast<int>(entries.size());
    live = entries.size();
    cols = rows = 1;
    inverse = 0.0;
    size = 0.0;
    minX = minY = maxX = maxY = 0.0;
    if (n > 0) {
      minX = maxX = entries[0].x;
      minY = maxY = entries[0].y;
    }
    for (const Entry& e : entries) {
      minX = std::min(minX, double(e.x));
      maxX = std::max(maxX, double(e.x));
      minY = std::min(minY, double(e.y));
      maxY = std::max(maxY, double(e.y));
    }
    const double w = maxX - minX, h = maxY - minY;
    if (n > 0 && std::isfinite(w) && std::isfinite(h) && (w > 0 || h > 0)) {
      // Square cells, as many as corners; a flat box gets one row or one column.
      size = (w > 0 && h > 0) ? std::sqrt(w * h / n) : std::max(w, h) / n;
      // A box much longer than wide could still ask for too many cells.
      while ((std::floor(w / size) + 1) * (std::floor(h / size) + 1) > 2.0 * n + 16) size *= 2;
      cols = static_cast<int>(std::floor(w / size)) + 1;
      rows = static_cast<int>(std::floor(h / size)) + 1;
      inverse = 1.0 / size;
    }
    const size_t cells = size_t(cols) * size_t(rows);
    start.assign(cells + 1, 0);
    cellOfEntry.resize(entries.size());
    for (size_t k = 0; k < entries.size(); k++) {
      cellOfEntry[k] = cellOf(entries[k].x, entries[k].y);
      start[size_t(cellOfEntry[k]) + 1]++;
    }
    for (size_t k = 0; k < cells; k++) start[k + 1] += start[k];
    sorted.resize(entries.size());
    std::vector<int>& next = cellOfEntry;  // becomes each cell's next free slot
    for (size_t k = 0; k < entries.size(); k++) {
      const int slot = start[size_t(next[k])]++;
      sorted[size_t(slot)] = entries[k];
    }
    // The counting above moved each cell's start to the next cell's: move them back.
    for (size_t k = cells; k > 0; k--) start[k] = start[k - 1];
    start[0] = 0;
    entries.swap(sorted);
    for (size_t k = 0; k < entries.size(); k++) c[entries[k].corner].slot = static_cast<int>(k);
  }

  static int cellIndex(double v, double from, double inverse, int cells) {
    const double q = (v - from) * inverse;
    if (!(q > 0)) return 0;  // also NaN
    return q >= cells ? cells - 1 : static_cast<int>(q);
  }
  int column(double x) const { return cellIndex(x, minX, inverse, cols); }
  int row(double y) const { return cellIndex(y, minY, inverse, rows); }
  int cellOf(float x, float y) const { return row(y) * cols + column(x); }

  int cols = 1, rows = 1;
  double minX = 0, minY = 0, maxX = 0, maxY = 0, size = 0, inverse = 0;
  std::vector<Entry> entries;  // by cell, row by row
  std::vector<int> start;      // first entry of each cell, and the end after the last cell
  size_t live = 0;             // entries still reflex
  std::vector<Entry> sorted;   // room for sorting
  std::vector<int> cellOfEntry;
};

// Ear clipping on a ring of corners. A convex corner never lies inside an ear of a simple
// polygon, and a corner once convex stays so while ears are cut, so the ear test looks only at
// the reflex corners near the ear instead of at all that remain.
class Clipper {
 public:
  Clipper(std::vector<Corner>& c, ReflexGrid& grid) : c(c), grid(grid) {}

  void link() {
    const int n = static_cast<int>(c.size());
    for (int i = 0; i < n; i++) {
      c[i].prev = (i + n - 1) % n;
      c[i].next = (i + 1) % n;
    }
    for (int i = 0; i < n; i++) c[i].reflex = !isConvex(i);
    grid.build(c);
  }

  bool isConvex(int v) const { return cross(c[c[v].prev], c[v], c[c[v].next]) >= EPSILON; }

  // Whether the triangle prev(v), v, next(v) is convex and holds no reflex corner, on its
  // boundary included (as Triangulate::InsideTriangle counts it).
  bool isEar(int v) const {
    if (EPSILON > cross(c[c[v].prev], c[v], c[c[v].next])) return false;
    return !grid.holdsCorner(c, c[v].prev, v, c[v].next);
  }

  // Cuts the ear at v; a neighbour that turned convex leaves the grid.
  void remove(int v) {
    const int u = c[v].prev, w = c[v].next;
    c[u].next = w;
    c[w].prev = u;
    unlist(v);
    if (c[u].reflex && isConvex(u)) unlist(u);
    if (c[w].reflex && isConvex(w)) unlist(w);
  }

 private:
  void unlist(int v) {
    if (!c[v].reflex) return;
    c[v].reflex = false;
    grid.remove(c, v);
  }

  std::vector<Corner>& c;
  ReflexGrid& grid;
};
}  // namespace

float Triangulate::Area(const Vector2dVector& contour) {
  const irr::u32 n = contour.size();
  float A = 0.0f;
  for (irr::u32 p = n - 1, q = 0; q < n; p = q++) {
    A += contour[p].X * contour[q].Y - contour[q].X * contour[p].Y;
  }
  return A * 0.5f;
}

bool Triangulate::InsideTriangle(float Ax, float Ay, float Bx, float By, float Cx, float Cy,
                                 float Px, float Py) {
  const float aCROSSbp = (Cx - Bx) * (Py - By) - (Cy - By) * (Px - Bx);
  const float bCROSScp = (Ax - Cx) * (Py - Cy) - (Ay - Cy) * (Px - Cx);
  const float cCROSSap = (Bx - Ax) * (Py - Ay) - (By - Ay) * (Px - Ax);
  return aCROSSbp >= 0.0f && bCROSScp >= 0.0f && cCROSSap >= 0.0f;
}

bool Triangulate::Process(const Vector2dVector& contour, Vector2dVector& result) {
  const irr::u32 size = contour.size();
  if (size < 3) return false;

  // Corners in counter-clockwise order, without consecutive repeats: a repeated corner
  // would make every triangle through it degenerate and block every ear.
  thread_local std::vector<Corner> corners;
  corners.clear();
  const bool ccw = Area(contour) > 0.0f;
  for (irr::u32 k = 0; k < size; k++) {
    const int idx = static_cast<int>(ccw ? k : size - 1 - k);
    if (!corners.empty() && contour[idx] == contour[corners.back().index]) continue;
    corners.push_back({contour[idx].X, contour[idx].Y, idx, 0, 0, false, -1});
  }
  while (corners.size() > 1 && contour[corners.back().index] == contour[corners.front().index]) {
    corners.pop_back();
  }
  int nv = static_cast<int>(corners.size());
  if (nv < 3) return false;

  thread_local ReflexGrid grid;
  Clipper clipper(corners, grid);
  clipper.link();

  // Walk the ring and cut each ear found, then go on two corners further; a whole round
  // without an ear means the contour is not simple (or degenerate): give up there.
  int v = 0;
  int misses = 0;
  while (nv > 2) {
    if (!clipper.isEar(v)) {
      if (++misses >= nv) return false;
      v = corners[v].next;
      continue;
    }
    if (result.size() + 3 > result.allocated_size()) return false;
    const int u = corners[v].prev, w = corners[v].next;
    result.push_back(contour[corners[u].index]);
    result.push_back(contour[corners[v].index]);
    result.push_back(contour[corners[w].index]);
    clipper.remove(v);
    nv--;
    misses = 0;
    v = corners[w].next;
  }
  return true;
}
