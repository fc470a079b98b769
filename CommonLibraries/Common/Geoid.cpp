#include "Geoid.h"

#include "Geodesy.h"

#include <cmath>

namespace {

double cell(int row, int column) {
  return undulations[row * GEOID_COLUMNS + column] / 64.0 - 500.0;
}

}  // namespace

double getInterpolatedUndulation(double longitude, double latitude) {
  // No cell is read for a position that is not a number.
  if (!std::isfinite(longitude) || !std::isfinite(latitude)) return 0.0;
  const double lambda = Angle0to360(longitude);  // [0, 360)
  const double phi = Latitudinize(latitude);     // [-90, 90]
  const int c0 = int(std::floor(2.0 * lambda));  // 0..719
  const int c1 = c0 + 1;
  const double southEdge = std::floor(2.0 * phi);  // twice the cell's south latitude
  const int rs = int(180.0 - southEdge);           // 0..360
  const double fx = 2.0 * lambda - c0;
  const double fy = 2.0 * phi - southEdge;
  const double south = cell(rs, c0) * (1.0 - fx) + cell(rs, c1) * fx;
  // At 90 N the cell has no row north of row 0 (and fy is 0).
  if (rs == 0) return south;
  const int rn = rs - 1;
  const double north = cell(rn, c0) * (1.0 - fx) + cell(rn, c1) * fx;
  return north * fy + south * (1.0 - fy);
}

double calcMSLFromWGS84Ellipsoid(double height, double longitude, double latitude) {
  return height - getInterpolatedUndulation(longitude, latitude);
}

double calcWGS84EllipsoidFromMSL(double height, double longitude, double latitude) {
  return height + getInterpolatedUndulation(longitude, latitude);
}
