/*
 * Turns the aircraft's position and a range into a box in degrees and tests positions against it.
 * The edges set by around feed the corner methods and isInside, which bring longitudes to 0..360
 * before using them. correctPFDRect is independent of the box and fits a screen rectangle into a
 * panel.
 */
#include "Map3DViewArea.h"

#include "Geodesy.h"
#include "MathUtils.h"

#include <cmath>

namespace {
constexpr double kMetresPerDegree = 111194.940345393;
}

Map3DViewArea Map3DViewArea::around(const ChartPosition& aircraft, double range) {
  Map3DViewArea area;
  const double lat = aircraft.latitude;
  area.latitudeExtent = 2.0 * range / kMetresPerDegree;
  // A degree of longitude shrinks with the cosine of the latitude: at 60° a range of 46300 m gives
  // 0.833° of latitude but 1.666° of longitude. The fixed value, the cosine of about 89.9°, keeps
  // the divisor away from zero at the poles.
  const double c =
      (lat >= -89.9 && lat <= 89.9) ? std::cos(lat / 57.29577950560105) : 0.0017453281610231236;
  area.longitudeExtent = (2.0 * range / c) / kMetresPerDegree;
  area.west = Angle180(aircraft.longitude - area.longitudeExtent / 2.0);
  area.east = Angle180(aircraft.longitude + area.longitudeExtent / 2.0);
  area.north = lat + area.latitudeExtent / 2.0;
  area.south = lat - area.latitudeExtent / 2.0;
  return area;
}

ChartPosition Map3DViewArea::northWest() const {
  return ChartPosition(Angle0to360(west), Latitudinize(north));
}

ChartPosition Map3DViewArea::southEast() const {
  return ChartPosition(Angle0to360(east), Latitudinize(south));
}

bool Map3DViewArea::isInside(const ChartPosition& position) const {
  const double w = Angle0to360(west);
  double e = Angle0to360(east);
  double x = Angle0to360(position.longitude);
  // Angle0to360 leaves both below w + 360, so one step each unfolds them.
  if (e <= w) e += 360.0;
  // With west 359 and east 1, e becomes 361 and a longitude of 0.5 becomes 360.5, which is inside.
  if (x <= w) x += 360.0;
  return x <= e && position.latitude >= south && position.latitude <= north;
}

void correctPFDRect(irr::core::rect<int>& rect, int margin, int panelY, int panelHeight,
                    double pfdVertRatio) {
  const int top = panelY + margin;
  const int bottom = panelY + panelHeight - margin;
  const auto shrink = [&](int d) {
    // A ratio that is not a number leaves the width alone rather than giving a wild one.
    const double shift = d * pfdVertRatio;
    const int q =
        std::isfinite(shift) && std::fabs(shift) < 1e6 ? roundHalfAwayFromZero<int>(shift) : 0;
    rect.UpperLeftCorner.X += q;
    rect.LowerRightCorner.X -= q;
  };
  if (rect.UpperLeftCorner.Y < top) {
    const int d = top - rect.UpperLeftCorner.Y;
    rect.UpperLeftCorner.Y = top;
    rect.LowerRightCorner.Y -= d;
    shrink(d);
  }
  // Works on the rectangle as the first correction left it: -10..90 within 0..60 becomes 0..80,
  // then 20..60, still centred on 40.
  if (rect.LowerRightCorner.Y > bottom) {
    const int d = rect.LowerRightCorner.Y - bottom;
    rect.LowerRightCorner.Y = bottom;
    rect.UpperLeftCorner.Y += d;
    shrink(d);
  }
}
