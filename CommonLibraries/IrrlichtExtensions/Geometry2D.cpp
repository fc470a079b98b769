/*
 * Computes points, polylines and quads for flat drawing, with no state between calls. The small
 * functions return a value from their arguments, while preprocessPoly fills a second array and
 * fillRect writes into slots of an existing mesh buffer. optimizePolygon and thinOutline compact
 * their array in place: kept points move to the front and the size is cut at the end. The first of
 * them leaves the decision on each point to mustRemoveB, which measures with calcTriangleArea.
 */
#include "Geometry2D.h"

#include "Geodesy.h"
#include "MathUtils.h"

#include <CMeshBuffer.h>

#include <climits>
#include <cmath>

using irr::core::vector2df;

int rd(double x) {
  if (std::isnan(x)) return 0;
  // The range tests come before lround because its result need not fit an int; they catch the
  // infinities too.
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(std::lround(x));
}

// Taking the cross product of both line equations with D0 removes s and leaves t. For P0 (0, 0),
// D0 (1, 0), P1 (3, -2), D1 (0, 1), cross is 1 and t is 2, giving (3, 0). The value compared with
// eps grows with the lengths of D0 and D1, not just their angle.
vector2df calcLineIntersection(const vector2df& P0, const vector2df& D0, const vector2df& P1,
                               const vector2df& D1, const vector2df& fallback, float eps) {
  const float cross = D0.X * D1.Y - D1.X * D0.Y;
  if (std::fabs(cross) > eps) {
    const float t = ((P1.X - P0.X) * D0.Y + D0.X * (P0.Y - P1.Y)) / cross;
    return P1 + D1 * t;
  }
  return fallback;
}

vector2df calcArcPoint(const vector2df& center, float radius, float angle) {
  const double a = angle * (PI / 180.0);
  return vector2df(static_cast<float>(center.X - std::cos(a) * radius),
                   static_cast<float>(center.Y - std::sin(a) * radius));
}

// inP and outP must be different arrays, as outP is emptied and filled while inP is still being
// read.
void preprocessPoly(const irr::core::array<vector2df>& inP, irr::core::array<vector2df>& outP,
                    float lineThickness, float lineHandle, bool closed) {
  const float h = Clamp(lineHandle, 0.01f, 0.99f);
  const irr::u32 N = inP.size();
  outP.set_used(0);
  if (N < 2) return;
  // One pass of the loop adds at most three points, so this room spares reallocations inside it.
  if (outP.allocated_size() < 3 * N) outP.reallocate(3 * N);

  vector2df last;
  irr::u32 i;
  if (closed) {
    // A closed line takes its last point as the predecessor of the first, without putting it out
    // yet.
    last = inP[N - 1];
    i = 0;
  } else {
    last = inP[0];
    outP.push_back(last);
    i = 1;
  }

  const float eps = 0.01f * lineThickness;
  const float l1 = h * lineThickness;
  const float l2 = (1.f - h) * lineThickness;
  // A corner of 90 degrees or wider keeps its mitre within the miter limit.
  const float quarterPi = 0.785398163397448f;

  for (; i < N; i++) {
    const vector2df& P = inP[i];
    const float dLast = (P - last).getLength();
    // This also keeps a zero-length edge from being normalized below. It applies to the end point
    // of an open line as well.
    if (dLast <= eps) continue;

    if (!closed && i == N - 1) {
      outP.push_back(P);
    } else {
      const vector2df& Q = inP[(i + 1) % N];
      const vector2df a = (last - P).normalize();
      const vector2df b = (Q - P).normalize();
      // The walk arrives along -a. Going right and then up the screen, -a is (1, 0), its left side
      // (0, -1) and b (0, -1), so the product is 1: a left turn, whose inner side has the width
      // l1.
      const bool leftTurn = leftSide(-a).dotProduct(b) > 0.f;
      const float half = std::acos(Clamp(a.dotProduct(b), -1.f, 1.f)) * 0.5f;
      if (half >= quarterPi) {
        outP.push_back(P);
      } else {
        const float w = leftTurn ? l1 : l2;
        // A needle (half = 0) gives an infinite cut distance: the corner stays alone.
        const float d = Max(w / std::tan(half), 1e-4f);
        // The edge behind is too short to hold a cut point, so the corner stands alone.
        if (dLast <= d + 1e-4f) {
          outP.push_back(P);
        } else {
          outP.push_back(P + a * d);
          outP.push_back(P);
          const float dNext = (P - Q).getLength();
          if (dNext > d + 1e-4f) {
            outP.push_back(P + b * d);
          } else if (dNext > eps) {
            // The next edge is shorter than the cut, so its end Q takes the place of the cut
            // point, and the loop steps past Q.
            outP.push_back(Q);
            i++;
          }
        }
      }
    }
    // This may be a cut point rather than P, so the next distance is measured from what was really
    // put out.
    last = outP.getLast();
  }
}

void fillRect(irr::scene::SMeshBuffer* mb, irr::u32 vOffset, irr::u32 iOffset,
              const irr::core::rectf& r, const irr::core::rectf& uv,
              const irr::video::SColor& color) {
  using irr::video::S3DVertex;
  irr::core::array<S3DVertex>& v = mb->Vertices;
  v[vOffset + 0] = S3DVertex(r.UpperLeftCorner.X, r.UpperLeftCorner.Y, 1.f, 0.f, 0.f, -1.f, color,
                             uv.UpperLeftCorner.X, uv.UpperLeftCorner.Y);
  v[vOffset + 1] = S3DVertex(r.LowerRightCorner.X, r.UpperLeftCorner.Y, 1.f, 0.f, 0.f, -1.f,
                             color, uv.LowerRightCorner.X, uv.UpperLeftCorner.Y);
  v[vOffset + 2] = S3DVertex(r.UpperLeftCorner.X, r.LowerRightCorner.Y, 1.f, 0.f, 0.f, -1.f,
                             color, uv.UpperLeftCorner.X, uv.LowerRightCorner.Y);
  v[vOffset + 3] = S3DVertex(r.LowerRightCorner.X, r.LowerRightCorner.Y, 1.f, 0.f, 0.f, -1.f,
                             color, uv.LowerRightCorner.X, uv.LowerRightCorner.Y);
  irr::core::array<irr::u16>& idx = mb->Indices;
  // Indices have 16 bits, so vOffset + 3 must not exceed 65535. With vOffset 4 the triangles are
  // 4, 7, 5 and 4, 6, 7, which share a diagonal and a winding.
  const irr::u16 b = static_cast<irr::u16>(vOffset);
  idx[iOffset + 0] = b + 0;
  idx[iOffset + 1] = b + 3;
  idx[iOffset + 2] = b + 1;
  idx[iOffset + 3] = b + 0;
  idx[iOffset + 4] = b + 2;
  idx[iOffset + 5] = b + 3;
}

double calcTriangleArea(const vector2df& a, const vector2df& b, const vector2df& c) {
  return std::fabs(0.5 * (double(a.X) * (double(b.Y) - c.Y) + double(b.X) * (double(c.Y) - a.Y) +
                          double(c.X) * (double(a.Y) - b.Y)));
}

bool mustRemoveB(const vector2df& a, const vector2df& b, const vector2df& c, double cutoffArea) {
  const double abx = double(a.X) - b.X, aby = double(a.Y) - b.Y;
  const double cbx = double(c.X) - b.X, cby = double(c.Y) - b.Y;
  const double P = std::sqrt(abx * abx + aby * aby) * std::sqrt(cbx * cbx + cby * cby);
  // The second test also guards the division by P when b coincides with a neighbour.
  if (0.001 * cutoffArea > P || P < 1e-6) return true;
  const double alpha = std::acos(Clamp((abx * cbx + aby * cby) / P, -1.0, 1.0));
  // Two edges of length 10 at a right angle give about 1 * 50, so b goes once cutoffArea is above
  // 50.
  return cutoffArea > std::tan(alpha / 2.0) * calcTriangleArea(a, b, c);
}

// The point i lands at i - removed, which never passes i, so points still to be tested are not
// overwritten. A closed polygon may shrink below three points, even to none, so callers must check
// the size.
void optimizePolygon(irr::core::array<vector2df>& polygon, double cutoffArea,
                     bool isClosedPolygon) {
  const irr::u32 n = polygon.size();
  if (n < 3) return;
  const irr::s32 first = isClosedPolygon ? 0 : 1;
  const irr::s32 lastCandidate = isClosedPolygon ? irr::s32(n) - 1 : irr::s32(n) - 2;
  irr::s32 removed = 0;
  for (irr::s32 i = first; i <= lastCandidate; i++) {
    const irr::u32 next = (irr::u32(i) + 1) % n;
    const irr::s32 j = i - removed;
    const irr::u32 prev = j == 0 ? n - 1 : irr::u32(j - 1);
    if (mustRemoveB(polygon[prev], polygon[i], polygon[next], cutoffArea)) {
      removed++;
      // The kept point before may now be the needle: step back over the kept points.
      for (irr::s32 k = i - removed; k >= first; k = i - removed) {
        const irr::u32 kPrev = k == 0 ? n - 1 : irr::u32(k - 1);
        if (!mustRemoveB(polygon[kPrev], polygon[k], polygon[next], cutoffArea)) break;
        removed++;
      }
    } else if (removed > 0) {
      polygon[j] = polygon[i];
    }
  }
  // The end point was no candidate, so it is moved up behind the kept points here.
  if (!isClosedPolygon) polygon[n - 1 - removed] = polygon[n - 1];
  polygon.set_used(n - removed);
}

void thinOutline(irr::core::array<irr::core::vector2df>& points, float minDistance) {
  const irr::u32 n = points.size();
  if (n < 3) return;
  const float limit = minDistance * minDistance;
  irr::u32 kept = 1;
  for (irr::u32 i = 1; i + 1 < n; ++i) {
    if (points[i].getDistanceFromSQ(points[kept - 1]) >= limit) points[kept++] = points[i];
  }
  // Added without a distance test. Points at 0, 1, 2, 3 and 3.5 with minDistance 2 become 0, 2 and
  // 3.5.
  points[kept++] = points[n - 1];
  points.set_used(kept);
}
