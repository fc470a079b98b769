/*
 * Works out the altitude axis, grid, labels, shades and boxes of a vertical profile, with no state
 * kept between calls. The upper edge of the axis is meant to pass through automaticTop or
 * manualTop first and boundedTop last, since the first two can still leave it outside the limits.
 * Label numbers go through rnd, because converting a double that is out of range or not a number
 * to int is undefined in C++.
 */
#include "SideViewGeometry.h"

#include "IProcedure.h"
#include "UnitConverter.h"
#include "UnitFactors.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace sideview {

namespace {
}

int rnd(double x) {
  // Not a number is the one value unequal to itself; the range tests below would let it through to
  // the cast.
  if (!(x == x)) return 0;
  if (x >= double(INT_MAX)) return INT_MAX;
  if (x <= double(INT_MIN)) return INT_MIN;
  // The negative side is mirrored, so -2.5 becomes -3 just as 2.5 becomes 3.
  return x >= 0.0 ? int(x + 0.5) : -int(0.5 - x);
}

int truncated(double x) {
  if (!(x == x)) return 0;
  if (x >= double(INT_MAX)) return INT_MAX;
  if (x <= double(INT_MIN)) return INT_MIN;
  return int(x);
}

double automaticTop(double top, float lowest, float highest, bool hasAltitude, double altitude) {
  // Ground from 200 m to 600 m asks for 600 + 200 = 800 m.
  const float terrain = highest + 0.5f * (highest - lowest);
  top = std::max(top, double(terrain));
  if (hasAltitude && std::isfinite(altitude)) top = std::max(top, altitude + 300.0);
  return top;
}

double manualTop(double top, float lowest) {
  if (top > kHighestTop) return top / 1.5;
  if (top < double(lowest) + 20.0) return top * 1.5;
  return top;
}

double boundedTop(double top, float lowest) {
  // This lower bound wins over kHighestTop if the two ever conflict, which keeps the range
  // positive.
  const double least = double(lowest) + kLeastRange;
  if (!(top == top)) return least;
  return std::max(least, std::min(top, kHighestTop));
}

long gridStepFeet(double range) {
  // A range of 3048 m is 10,000 ft; a fifth of it is 2000 ft, the step. The fraction of a thousand
  // is cut off.
  const double thousands = range / METRES_PER_FOOT / 5.0 / 1000.0;
  if (!(thousands >= 1.0)) return 1000;
  return long(std::min(thousands, 1e6)) * 1000;
}

long firstGridFeet(double lowest) {
  const double feet = std::max(-1e9, std::min(lowest / METRES_PER_FOOT, 1e9));
  // Ground at 1640 ft gives 2000. Ground exactly at 1000 ft also gives 2000, so no line falls on
  // the bottom edge.
  return (long(feet) / 1000 + 1) * 1000;
}

std::wstring gridLabel(long feet, uint32_t altitudeUnit) {
  if (altitudeUnit == units::FEET) return std::to_wstring(feet / 1000);
  // An unknown unit would index past the factor table, so it counts as metres.
  if (altitudeUnit >= units::LENGTH_UNIT_COUNT) altitudeUnit = units::METER;
  return std::to_wstring(
      rnd(double(feet) * units::UnitConverter::lengthFactors[altitudeUnit][units::FEET]));
}

std::wstring handleLabel(double metres, uint32_t altitudeUnit) {
  if (metres == IProcedure::AUTO_ALTITUDE) return L"Auto";
  if (altitudeUnit >= units::LENGTH_UNIT_COUNT) altitudeUnit = units::METER;
  return std::to_wstring(
      rnd(metres * units::UnitConverter::lengthFactors[altitudeUnit][units::METER]));
}

double snapAltitude(double metres, uint32_t altitudeUnit) {
  // 1000 m is about 3281 ft, or 13.1 steps; 13 steps are 3250 ft, returned as 990.6 m.
  if (altitudeUnit == units::FEET) return rnd(metres / METRES_PER_FOOT / 250.0) * 250.0 * METRES_PER_FOOT;
  if (altitudeUnit == units::METER) return rnd(metres / 100.0) * 100.0;
  return metres;
}

irr::video::SColor aircraftShade(double distance) {
  const double v = 1.0 - distance / kFadeDistance;
  // Written negated so that a distance that is not a number also gives black; an infinite one does
  // too.
  if (!(v >= 0.0)) return irr::video::SColor(0xff000000);
  if (v > 1.0) return irr::video::SColor(0xffffffff);
  const irr::u32 grey = irr::u32(v * 255.0);
  return irr::video::SColor(255, grey, grey, grey);
}

irr::core::recti handleLabelBox(const irr::core::recti& panel, int x, int y, int handleSize,
                                irr::core::dimension2du size) {
  const int h = int(size.Height);
  const int left0 = panel.UpperLeftCorner.X + x - int(size.Width / 2);
  const int right0 = panel.UpperLeftCorner.X + x + int(size.Width / 2);
  int top, bottom;
  if (y > panel.getHeight() / 2) {
    bottom = panel.UpperLeftCorner.Y + y - handleSize / 2;
    top = bottom - h;
  } else {
    top = panel.UpperLeftCorner.Y + y + handleSize / 2;
    bottom = top + h;
  }
  irr::core::recti box(left0, top, right0, bottom);
  if (box.UpperLeftCorner.X < panel.UpperLeftCorner.X) {
    box += irr::core::vector2di(panel.UpperLeftCorner.X - box.UpperLeftCorner.X, 0);
  } else if (box.LowerRightCorner.X > panel.LowerRightCorner.X) {
    box -= irr::core::vector2di(box.LowerRightCorner.X - panel.LowerRightCorner.X, 0);
  }
  return box;
}

irr::core::recti busyBox(const irr::core::recti& panel, int buttonWidth) {
  const int w = int(1.25 * buttonWidth);
  // The height follows from the width in a fixed ratio: a button width of 100 gives 125 by 41.
  const int h = int(w / 3.0476190476190474);
  const int cx = panel.UpperLeftCorner.X + panel.getWidth() / 2;
  const int cy = panel.UpperLeftCorner.Y + panel.getHeight() / 2;
  return irr::core::recti(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
}

irr::core::recti widenedRect(const irr::core::recti& rect, unsigned screenWidth,
                             unsigned screenHeight, int topLimit, int bottomLimit) {
  irr::core::recti r = rect;
  if (r.UpperLeftCorner.X != 0 || r.LowerRightCorner.X != int(screenWidth)) {
    r.UpperLeftCorner.X = 0;
    r.LowerRightCorner.X = int(screenWidth);
    return r;
  }
  const int grow = int(screenHeight / 5);
  // Never past the bars, and never smaller than the slot.
  r.UpperLeftCorner.Y = std::min(r.UpperLeftCorner.Y, std::max(r.UpperLeftCorner.Y - grow, topLimit));
  // The outer max keeps a slot that already reaches past the limit as it is.
  r.LowerRightCorner.Y =
      std::max(r.LowerRightCorner.Y, std::min(r.LowerRightCorner.Y + grow, bottomLimit));
  return r;
}

}  // namespace sideview
