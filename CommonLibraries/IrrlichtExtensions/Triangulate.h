#ifndef TRIANGULATE_H_INCLUDED
#define TRIANGULATE_H_INCLUDED

#include <irrArray.h>
#include <vector2d.h>

// A contour of 2D points, or a list of triangle corners, three per triangle.
typedef irr::core::array<irr::core::vector2df> Vector2dVector;

// Ear-clipping triangulation of a simple polygon (no holes, no self-intersections). The ear
// test looks only at the reflex corners in the cells of a grid the ear's triangle crosses, so
// outlines of many thousand corners triangulate within a frame.
class Triangulate {
 public:
  // Appends three corners per triangle to result, counter-clockwise (positive area),
  // and returns true when the whole polygon was cut. result is never enlarged: the
  // caller reserves room (3 * (n - 2) points for n corners); triangles that do not fit
  // are not appended and the result is false. Fewer than three distinct corners, a
  // degenerate or self-intersecting contour also give false, keeping the triangles
  // found so far. Consecutive repeated corners (also a last corner repeating the first)
  // are skipped, so a closed ring from a data file is filled like the same ring without
  // its closing point.
  static bool Process(const Vector2dVector& contour, Vector2dVector& result);

  // Signed area; positive for a counter-clockwise contour in a y-up system.
  static float Area(const Vector2dVector& contour);

  // Whether P lies inside the counter-clockwise triangle A, B, C or on its boundary.
  static bool InsideTriangle(float Ax, float Ay, float Bx, float By, float Cx, float Cy,
                             float Px, float Py);
};

#endif
