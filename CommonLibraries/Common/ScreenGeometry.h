#ifndef SCREENGEOMETRY_H_INCLUDED
#define SCREENGEOMETRY_H_INCLUDED

// Rectangles, triangles and line clipping in screen pixels.

#include <rect.h>
#include <vector2d.h>

// The standard button of a screen, the one size every dialog and the skin start from: with
// s = sqrt(width * height), round(0.12649 s) wide and round(0.049410625 s) high (halves away
// from zero). At 800x480 it is 78 x 31.
struct ButtonSize {
  irr::s32 width;
  irr::s32 height;
};
ButtonSize recommendedButtonSize(irr::u32 screenWidth, irr::u32 screenHeight);

// The width of dialogs and wide elements: round(0.37947 s), halves away from zero.
irr::s32 recommendedDialogWidth(irr::u32 screenWidth, irr::u32 screenHeight);

// Outcodes of ComputeOutCode, or-ed together.
namespace OutCode {
constexpr int INSIDE = 0;
constexpr int LEFT = 1;
constexpr int RIGHT = 2;
constexpr int BOTTOM = 4;
constexpr int TOP = 8;
}  // namespace OutCode

// The viewport shrunk to a centred square.
irr::core::rect<irr::s32> makeQuadratic(const irr::core::rect<irr::s32>& viewPort);

// The largest rectangle of the given width/height ratio centred in the viewport. A ratio that is
// not a positive number returns the viewport unchanged.
irr::core::rect<irr::s32> makeXic(const irr::core::rect<irr::s32>& viewPort, float widthPerHeight);

// True only when p lies strictly inside the triangle: vertices, edges and a 0.0001 band along
// them count as outside.
bool isPointInTriangle(const irr::core::vector2df& p, const irr::core::vector2df& a,
                       const irr::core::vector2df& b, const irr::core::vector2df& c);

// LEFT or RIGHT, or-ed with BOTTOM or TOP, for a point outside the rectangle; INSIDE within it.
int ComputeOutCode(int x, int y, int xmin, int xmax, int ymin, int ymax);

// Clips the segment in place to the rectangle (Cohen-Sutherland); true when something remains.
// A rejected segment is left untouched; so is every segment against an empty rectangle
// (xmin > xmax or ymin > ymax), which is rejected.
bool clipline(int& x0, int& y0, int& x1, int& y1, int xmin, int xmax, int ymin, int ymax);

#endif
