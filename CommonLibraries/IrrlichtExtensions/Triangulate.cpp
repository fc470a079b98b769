#include "Triangulate.h"

#include <vector>

namespace {
// The smallest cross product that counts as a convex corner.
const float EPSILON = 1e-10f;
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

bool Triangulate::Snip(const Vector2dVector& contour, int u, int v, int w, int n, const int* V) {
  const irr::core::vector2df& A = contour[V[u]];
  const irr::core::vector2df& B = contour[V[v]];
  const irr::core::vector2df& C = contour[V[w]];
  if (EPSILON > (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X)) return false;
  for (int p = 0; p < n; p++) {
    if (p == u || p == v || p == w) continue;
    const irr::core::vector2df& P = contour[V[p]];
    if (InsideTriangle(A.X, A.Y, B.X, B.Y, C.X, C.Y, P.X, P.Y)) return false;
  }
  return true;
}

bool Triangulate::Process(const Vector2dVector& contour, Vector2dVector& result) {
  const irr::u32 size = contour.size();
  if (size < 3) return false;

  // Corner numbers in counter-clockwise order, without consecutive repeats: a repeated
  // corner would make every triangle through it degenerate and block every ear.
  std::vector<int> V;
  V.reserve(size);
  const bool ccw = Area(contour) > 0.0f;
  for (irr::u32 k = 0; k < size; k++) {
    const int idx = static_cast<int>(ccw ? k : size - 1 - k);
    if (!V.empty() && contour[idx] == contour[V.back()]) continue;
    V.push_back(idx);
  }
  while (V.size() > 1 && contour[V.back()] == contour[V.front()]) V.pop_back();

  int nv = static_cast<int>(V.size());
  if (nv < 3) return false;

  // Each ear must be found within 2 * nv attempts, else the contour is not simple.
  int count = 2 * nv;
  for (int v = nv - 1; nv > 2;) {
    if (0 >= (count--)) return false;

    int u = v;
    if (nv <= u) u = 0;
    v = u + 1;
    if (nv <= v) v = 0;
    int w = v + 1;
    if (nv <= w) w = 0;

    if (!Snip(contour, u, v, w, nv, V.data())) continue;

    if (result.size() + 3 > result.allocated_size()) return false;
    result.push_back(contour[V[u]]);
    result.push_back(contour[V[v]]);
    result.push_back(contour[V[w]]);

    V.erase(V.begin() + v);
    nv--;
    count = 2 * nv;
  }
  return true;
}
