#include "AreaBounds.h"

#include "Geodesy.h"

#include <cstdio>

bool AreaBounds::isInside(const ChartPosition& position) const {
  constexpr double kTolerance = 0.0001;
  const double lon = Angle0to360(position.longitude);
  const double lat = Latitudinize(position.latitude);
  const double west = nwEdge.longitude;
  const double east = seEdge.longitude;
  // Relative to the west edge, so an area that ends at 360 also takes positions just east of
  // 0; the root's relative width folds to 0, and the plain range test below accepts for it.
  const double d = transformLongitude(lon, west);
  const double width = transformLongitude(east, west) + kTolerance;
  const bool lonInside = (d >= -kTolerance && d <= width) || (west <= lon && lon < east);
  return lonInside && lat >= seEdge.latitude - kTolerance && lat <= nwEdge.latitude + kTolerance;
}

void AreaBounds::printEdges() const {
  std::printf("NWEdge Long: %f, Lat: %f\n", nwEdge.longitude, nwEdge.latitude);
  std::printf("SEEdge Long: %f, Lat: %f\n", seEdge.longitude, seEdge.latitude);
}
