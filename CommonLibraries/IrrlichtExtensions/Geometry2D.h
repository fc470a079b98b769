#ifndef GEOMETRY2D_H_INCLUDED
#define GEOMETRY2D_H_INCLUDED

// Screen-space geometry of the 2D drawer: polyline preparation, mitre intersections,
// arc points, quads and polygon thinning. Pixels, y downwards.

#include <S3DVertex.h>
#include <irrArray.h>
#include <rect.h>
#include <vector2d.h>

namespace irr {
namespace scene {
template <class T>
class CMeshBuffer;
typedef CMeshBuffer<video::S3DVertex> SMeshBuffer;
}  // namespace scene
}  // namespace irr

// The left normal (y, -x): on a y-down screen it points to the left of someone moving
// along v.
inline irr::core::vector2df leftSide(const irr::core::vector2df& v) {
  return irr::core::vector2df(v.Y, -v.X);
}

// Rounds half away from zero; NaN gives 0, values beyond the int range the nearest end.
int rd(double x);
inline int rd(float x) { return rd(static_cast<double>(x)); }

// Intersection of the lines P0 + s*D0 and P1 + t*D1; fallback when their directions are
// parallel within eps (|D0 x D1| <= eps).
irr::core::vector2df calcLineIntersection(const irr::core::vector2df& P0,
                                          const irr::core::vector2df& D0,
                                          const irr::core::vector2df& P1,
                                          const irr::core::vector2df& D1,
                                          const irr::core::vector2df& fallback, float eps);

// The point of a circle at angle degrees: 0 left of the centre, 90 above it, 180 right
// of it; increasing angles run clockwise on the screen.
irr::core::vector2df calcArcPoint(const irr::core::vector2df& center, float radius, float angle);

// The prepared copy of a polyline for band building: points closer than 1 % of the line
// thickness to the last kept point are dropped, and a corner sharper than 90 degrees gets
// a point before and after it where the inner edges of the band meet, so the band's
// mitre stays short. lineHandle (the band's share left of the line) is limited to
// 0.01 .. 0.99. outP keeps its memory between calls.
void preprocessPoly(const irr::core::array<irr::core::vector2df>& inP,
                    irr::core::array<irr::core::vector2df>& outP, float lineThickness,
                    float lineHandle, bool closed);

// Writes the quad (left, top), (right, top), (left, bottom), (right, bottom) with the
// matching corners of uvCoords at vertex vOffset and its two triangles at index iOffset.
// The buffer's arrays must already hold those slots.
void fillRect(irr::scene::SMeshBuffer* mb, irr::u32 vOffset, irr::u32 iOffset,
              const irr::core::rectf& rectangle, const irr::core::rectf& uvCoords,
              const irr::video::SColor& color);

// Unsigned area of the triangle a, b, c.
double calcTriangleArea(const irr::core::vector2df& a, const irr::core::vector2df& b,
                        const irr::core::vector2df& c);

// Whether b, between a and c, goes when thinning a polygon: at needle-sharp turns and
// between very short edges it goes; on a nearly straight run it stays.
bool mustRemoveB(const irr::core::vector2df& a, const irr::core::vector2df& b,
                 const irr::core::vector2df& c, double cutoffArea);

// Removes, in place, the points mustRemoveB rejects; the end points of an open polyline
// always stay. Fewer than three points are left as they are.
void optimizePolygon(irr::core::array<irr::core::vector2df>& polygon, double cutoffArea,
                     bool isClosedPolygon);

// Drops, in place, every point closer than minDistance to the last point kept; the last
// point always stays, so an open line keeps both ends.
void thinOutline(irr::core::array<irr::core::vector2df>& points, float minDistance);

#endif
