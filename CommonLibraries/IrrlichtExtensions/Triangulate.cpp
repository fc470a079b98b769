#include "Triangulate.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
// The smallest cross product that counts as a convex corner.
const float EPSILON = 1e-10f;

// A corner still in the polygon, in a ring in contour order.
struct Corner {
  float x, y;
  int index;  // in the contour
  int prev, next;
  bool reflex;  // reflex or flat, and in the clipper's z-order index
};

float cross(const Corner& a, const Corner& b, const Corner& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The Morton code of a point quantised to 16 bits per axis. It grows with x and with y, so
// every point inside a box has a code between those of the box's corners.
uint32_t mortonCode(float x, float y, float minX, float minY, float scale) {
  auto spread = [](uint32_t v) {
    v = (v | (v << 8)) & 0x00FF00FFu;
    v = (v | (v << 4)) & 0x0F0F0F0Fu;
    v = (v | (v << 2)) & 0x33333333u;
    v = (v | (v << 1)) & 0x55555555u;
    return v;
  };
  auto quantise = [scale](float d) {
    const float q = d * scale;
    return q <= 0.f ? 0u : q >= 65535.f ? 65535u : static_cast<uint32_t>(q);
  };
  return spread(quantise(x - minX)) | (spread(quantise(y - minY)) << 1);
}

// Ear clipping on a ring of corners. A convex corner never lies inside an ear of a simple
// polygon, and a corner once convex stays so while ears are cut, so the ear test looks only at
// the reflex corners, found by z-order code near the ear, instead of at all that remain.
class Clipper {
 public:
  typedef std::vector<std::pair<uint32_t, int>> Index;
  Clipper(std::vector<Corner>& c, Index& reflexByCode) : c(c), reflexByCode(reflexByCode) {}

  void link() {
    const int n = static_cast<int>(c.size());
    float maxX = c[0].x, maxY = c[0].y;
    minX = maxX;
    minY = maxY;
    for (int i = 0; i < n; i++) {
      c[i].prev = (i + n - 1) % n;
      c[i].next = (i + 1) % n;
      minX = std::min(minX, c[i].x);
      minY = std::min(minY, c[i].y);
      maxX = std::max(maxX, c[i].x);
      maxY = std::max(maxY, c[i].y);
    }
    const float extent = std::max(maxX - minX, maxY - minY);
    // A flat box gives every corner code 0: the index then only stops narrowing the search.
    scale = extent > 0.f ? 65535.f / extent : 0.f;
    reflexByCode.clear();
    unlisted = 0;
    for (int i = 0; i < n; i++) {
      c[i].reflex = !isConvex(i);
      if (c[i].reflex) reflexByCode.push_back({mortonCode(c[i].x, c[i].y, minX, minY, scale), i});
    }
    std::sort(reflexByCode.begin(), reflexByCode.end());
  }

  bool isConvex(int v) const { return cross(c[c[v].prev], c[v], c[c[v].next]) >= EPSILON; }

  // Whether the triangle prev(v), v, next(v) is convex and holds no reflex corner, on its
  // boundary included (as Triangulate::InsideTriangle counts it).
  bool isEar(int v) const {
    const Corner& A = c[c[v].prev];
    const Corner& B = c[v];
    const Corner& C = c[c[v].next];
    if (EPSILON > cross(A, B, C)) return false;
    const uint32_t lo = mortonCode(std::min({A.x, B.x, C.x}), std::min({A.y, B.y, C.y}), minX,
                                   minY, scale);
    const uint32_t hi = mortonCode(std::max({A.x, B.x, C.x}), std::max({A.y, B.y, C.y}), minX,
                                   minY, scale);
    const int a = B.prev, w = B.next;
    auto k = std::lower_bound(reflexByCode.begin(), reflexByCode.end(), std::make_pair(lo, -1));
    for (; k != reflexByCode.end() && k->first <= hi; ++k) {
      const int p = k->second;
      if (!c[p].reflex || p == a || p == v || p == w) continue;
      if (Triangulate::InsideTriangle(A.x, A.y, B.x, B.y, C.x, C.y, c[p].x, c[p].y)) return false;
    }
    return true;
  }

  // Cuts the ear at v; a neighbour that turned convex leaves the index.
  void remove(int v) {
    const int u = c[v].prev, w = c[v].next;
    c[u].next = w;
    c[w].prev = u;
    unlist(v);
    if (c[u].reflex && isConvex(u)) unlist(u);
    if (c[w].reflex && isConvex(w)) unlist(w);
  }

 private:
  // Marks the corner as gone from the index; the index is compacted once half of it is gone.
  void unlist(int v) {
    if (!c[v].reflex) return;
    c[v].reflex = false;
    if (2 * ++unlisted <= reflexByCode.size()) return;
    reflexByCode.erase(std::remove_if(reflexByCode.begin(), reflexByCode.end(),
                                      [this](const std::pair<uint32_t, int>& k) {
                                        return !c[k.second].reflex;
                                      }),
                       reflexByCode.end());
    unlisted = 0;
  }

  std::vector<Corner>& c;
  // The reflex corners by z-order code; entries of corners no longer reflex are skipped.
  Index& reflexByCode;
  size_t unlisted = 0;
  float minX = 0.f, minY = 0.f, scale = 0.f;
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
    corners.push_back({contour[idx].X, contour[idx].Y, idx, 0, 0, false});
  }
  while (corners.size() > 1 && contour[corners.back().index] == contour[corners.front().index]) {
    corners.pop_back();
  }
  int nv = static_cast<int>(corners.size());
  if (nv < 3) return false;

  thread_local Clipper::Index index;
  Clipper clipper(corners, index);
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
