#ifndef INSIDEPOLYGON_H_INCLUDED
#define INSIDEPOLYGON_H_INCLUDED

#include <irrlicht.h>

#include <vector>

// Whether `point` lies inside the closed polygon, by a majority of `tries` ray casts. Ray i
// leaves towards a point beyond edge ⌊i m / tries⌋, at the distance of the corners A and B (two
// opposite corners of the polygon's box) from it, so that every ray crosses the whole polygon.
// A crossing within 2 units of the previous edge's crossing is the same crossing (a ray
// through a vertex counts once). Fewer than three points are never inside.
template <class T>
bool isInsidePolygon(const std::vector<irr::core::vector2d<T>>& polygon,
                     const irr::core::vector2d<T>& point, const irr::core::vector2d<T>& cornerA,
                     const irr::core::vector2d<T>& cornerB, int tries) {
  using Vec = irr::core::vector2d<T>;
  using Line = irr::core::line2d<T>;
  const int m = int(polygon.size());
  if (m <= 2 || tries <= 0) return false;
  const T d = cornerA.getDistanceFrom(cornerB);
  const int needed = tries / 2;
  int votes = 0;
  for (int i = 0; i < tries; ++i) {
    const int s = int((long long)i * m / tries);
    const int q = (s - 1 + m) % m;
    Vec u = polygon[size_t(s)] - polygon[size_t(q)];
    if (float(u.getLengthSQ()) != 0.0f) u.normalize();
    const Vec aim = polygon[size_t(q)] + Vec(-u.Y, u.X) * d;
    const Line ray(point, aim * T(2) - point);
    int count = 0;
    bool crossed = false;
    Vec previous;
    for (int j = 1; j <= m; ++j) {
      const Line edge(polygon[size_t(j - 1)], polygon[size_t(j % m)]);
      Vec at;
      if (!ray.intersectWith(edge, at, true)) {
        crossed = false;
        continue;
      }
      if (!crossed || previous.getDistanceFrom(at) > T(2)) ++count;
      previous = at;
      crossed = true;
    }
    // The closing edge and the first edge meet the ray at one vertex: one crossing.
    Vec first;
    if (crossed && ray.intersectWith(Line(polygon[0], polygon[1]), first, true) &&
        previous.getDistanceFrom(first) <= T(2))
      --count;
    if (count % 2 != 0 && ++votes > needed) return true;
  }
  return votes > needed;
}

#endif
