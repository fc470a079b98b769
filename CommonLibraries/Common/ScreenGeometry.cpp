#include "ScreenGeometry.h"

#include <cmath>
#include <cstdint>

using irr::s32;
using irr::core::rect;
using irr::core::vector2df;

ButtonSize recommendedButtonSize(irr::u32 screenWidth, irr::u32 screenHeight) {
  // The area in double: a huge screen's product does not fit 32 bits.
  const double s = std::sqrt(double(screenWidth) * double(screenHeight));
  return ButtonSize{s32(std::floor(0.12649 * s + 0.5)), s32(std::floor(0.049410625 * s + 0.5))};
}

s32 recommendedDialogWidth(irr::u32 screenWidth, irr::u32 screenHeight) {
  const double s = std::sqrt(double(screenWidth) * double(screenHeight));
  return s32(std::floor(0.37947 * s + 0.5));
}

rect<s32> makeQuadratic(const rect<s32>& viewPort) {
  const s32 w = viewPort.getWidth();
  const s32 h = viewPort.getHeight();
  const s32 m = w < h ? w : h;
  const s32 dx = w / 2 - m / 2;
  const s32 dy = h / 2 - m / 2;
  return rect<s32>(viewPort.UpperLeftCorner.X + dx, viewPort.UpperLeftCorner.Y + dy,
                   viewPort.LowerRightCorner.X - dx, viewPort.LowerRightCorner.Y - dy);
}

rect<s32> makeXic(const rect<s32>& viewPort, float widthPerHeight) {
  if (!(widthPerHeight > 0.0f) || std::isinf(widthPerHeight)) return viewPort;
  const float w = float(viewPort.getWidth());
  const float h = float(viewPort.getHeight());
  const float r = widthPerHeight;
  const int64_t left = viewPort.UpperLeftCorner.X;
  const int64_t top = viewPort.UpperLeftCorner.Y;
  const int64_t right = viewPort.LowerRightCorner.X;
  const int64_t bottom = viewPort.LowerRightCorner.Y;
  if (w < h * r) {
    const s32 half = s32((w / r) / 2.0f);
    const s32 cy = s32((top + bottom) / 2);
    return rect<s32>(s32(left), cy - half, s32(right), cy + half);
  }
  const s32 half = s32((h * r) / 2.0f);
  const s32 cx = s32((left + right) / 2);
  return rect<s32>(cx - half, s32(top), cx + half, s32(bottom));
}

namespace {

// True when p1 and p2 lie clearly on the same side of the line through a and b.
bool sameSide(const vector2df& p1, const vector2df& p2, const vector2df& a, const vector2df& b) {
  const vector2df d = b - a;
  const vector2df n(d.Y, -d.X);
  const float d1 = n.dotProduct(p1 - a);
  const float d2 = n.dotProduct(p2 - a);
  constexpr float band = 0.0001f;
  return (d1 >= band && d2 >= band) || (d1 <= -band && d2 <= -band);
}

}  // namespace

bool isPointInTriangle(const vector2df& p, const vector2df& a, const vector2df& b,
                       const vector2df& c) {
  return sameSide(p, c, a, b) && sameSide(p, a, b, c) && sameSide(p, b, c, a);
}

int ComputeOutCode(int x, int y, int xmin, int xmax, int ymin, int ymax) {
  int code = OutCode::INSIDE;
  if (x < xmin) {
    code |= OutCode::LEFT;
  } else if (x > xmax) {
    code |= OutCode::RIGHT;
  }
  if (y < ymin) {
    code |= OutCode::BOTTOM;
  } else if (y > ymax) {
    code |= OutCode::TOP;
  }
  return code;
}

bool clipline(int& x0, int& y0, int& x1, int& y1, int xmin, int xmax, int ymin, int ymax) {
  // An empty rectangle would make the end points jump between opposite edges for ever.
  if (xmin > xmax || ymin > ymax) return false;

  // Wide intermediates: the products of coordinates far off-screen overflow 32 (and, at the
  // extremes of int, 64) bits.
  int64_t ax = x0, ay = y0, bx = x1, by = y1;
  int code0 = ComputeOutCode(x0, y0, xmin, xmax, ymin, ymax);
  int code1 = ComputeOutCode(x1, y1, xmin, xmax, ymin, ymax);

  // Each step moves one end point onto an edge line it was beyond; a handful always suffices.
  for (int step = 0; step < 16; ++step) {
    if ((code0 | code1) == 0) {
      x0 = int(ax);
      y0 = int(ay);
      x1 = int(bx);
      y1 = int(by);
      return true;
    }
    if (code0 & code1) return false;

    const int out = code0 ? code0 : code1;
    // The other end point is not beyond the same edge, so no divisor below is zero.
    int64_t x, y;
    if (out & (OutCode::TOP | OutCode::BOTTOM)) {
      y = (out & OutCode::TOP) ? ymax : ymin;
      x = ax + int64_t(__int128(bx - ax) * (y - ay) / (by - ay));
    } else {
      x = (out & OutCode::RIGHT) ? xmax : xmin;
      y = ay + int64_t(__int128(by - ay) * (x - ax) / (bx - ax));
    }
    // The new point lies between the old end points, so it fits in an int.
    if (out == code0) {
      ax = x;
      ay = y;
      code0 = ComputeOutCode(int(ax), int(ay), xmin, xmax, ymin, ymax);
    } else {
      bx = x;
      by = y;
      code1 = ComputeOutCode(int(bx), int(by), xmin, xmax, ymin, ymax);
    }
  }
  return false;
}
