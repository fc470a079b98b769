/*
 * Works out how the map is cut into square texture tiles and when those tiles must be drawn again.
 * The tile edge and the column and row counts feed the grid frame, whose fixed degrees per pixel
 * then place each tile in the view. The later checks compare that grid with the current view. No
 * state is kept here, so the caller holds the grid between frames.
 */
#include "Map2DTiles.h"

#include "Geodesy.h"

#include <algorithm>
#include <cmath>

namespace {

// Equals the frame limit in MapView; if the two differed, grid and view would stop at different
// latitudes near a pole.
constexpr double kLatitudeLimit = 89.0;

double clampLatitude(double lat) {
  return std::min(kLatitudeLimit, std::max(-kLatitudeLimit, lat));
}

}  // namespace

int Map2DTiles::powerOfTwoBelow(double x) {
  // The negated test also sends NaN to 1; below, the exponent stops at 30 because 2 to the 31st
  // does not fit an int.
  if (!(x >= 2.0)) return 1;
  const int e = std::min(30, int(std::floor(std::log2(x))));
  return 1 << e;
}

int Map2DTiles::tileSize(int screenWidth, int screenHeight, int maxTextureWidth,
                         int maxTextureHeight) {
  const double sw = screenWidth, sh = screenHeight;
  const int a = 2 * powerOfTwoBelow(int(std::sqrt(sw * sw + sh * sh)));
  const double v = 2.0 * std::max(sw, sh);
  const int low = powerOfTwoBelow(v);
  const int high = 2 * low;
  // A tie takes the larger power. For a 1900 x 100 screen the diagonal gives a = 2048, but v =
  // 3800 is nearer to 4096, so s is 4096 before the texture limits cut it.
  const int nearer = v - low < high - v ? low : high;
  int s = std::max(a, nearer);
  s = std::min({s, powerOfTwoBelow(maxTextureWidth), powerOfTwoBelow(maxTextureHeight)});
  return s;
}

void Map2DTiles::gridSize(int panelWidth, int panelHeight, int size, int& columns, int& rows) {
  if (size < 1 || panelWidth < 0 || panelHeight < 0) {
    columns = rows = 1;
    return;
  }
  const double w = panelWidth, h = panelHeight, s = size;
  columns = std::max(1, int(2.0 * w / s + 0.5));
  rows = std::max(1, int(2.0 * h / s + 0.5));
  // Track-up turns the panel and shifts its centre down by a quarter of the height, so both
  // directions must span the diagonal plus that shift. A 1000 x 600 panel with 512 pixel tiles
  // starts as 4 x 2; m = ceil(1316.2 / 512) = 3 makes it 4 x 3.
  const int m = int(std::ceil((std::sqrt(w * w + h * h) + 0.25 * h) / s));
  columns = std::max(columns, m);
  rows = std::max(rows, m);
}

Map2DTiles::Grid Map2DTiles::gridAroundView(const MapView& view, int size, int columns, int rows) {
  Grid g;
  g.size = size;
  g.columns = columns;
  g.rows = rows;
  // A panel of no size has no scale: the grid then covers nothing.
  g.lonPerPixel = view.panelWidth > 0 ? view.lonSpan / view.panelWidth : 0.0;
  g.latPerPixel = view.panelHeight > 0 ? view.latSpan / view.panelHeight : 0.0;
  const double s = size;
  const double west =
      Angle180(view.viewNW.longitude - g.lonPerPixel * (s * columns - view.panelWidth) * 0.5);
  const double north =
      clampLatitude(view.viewNW.latitude + (s * rows - view.panelHeight) * 0.5 * g.latPerPixel);
  g.nw = ChartPosition(west, north);
  // South is counted from the clamped north, so near the north pole the grid moves down and keeps
  // its full height.
  g.se =
      ChartPosition(Angle180(west + columns * s * g.lonPerPixel), north - s * rows * g.latPerPixel);
  g.tileLonSpan = g.lonPerPixel * s;
  g.tileLatSpan = g.latPerPixel * s;
  return g;
}

void Map2DTiles::setTileFrame(const Grid& grid, int row, int column, MapView& view) {
  const double s = grid.size;
  double north = grid.nw.latitude - s * row * grid.latPerPixel;
  double south = grid.nw.latitude - (row + 1) * s * grid.latPerPixel;
  if (north > kLatitudeLimit) {
    south -= north - kLatitudeLimit;
    north = kLatitudeLimit;
  }
  // The tile slides instead of shrinking, which keeps its degrees per pixel: -88.5 to -89.5
  // becomes -88 to -89.
  if (south < -kLatitudeLimit) {
    north += -kLatitudeLimit - south;
    south = -kLatitudeLimit;
  }
  view.tileNW = ChartPosition(Angle180(column * s * grid.lonPerPixel + grid.nw.longitude), north);
  view.tileSE =
      ChartPosition(Angle180(s * (column + 1) * grid.lonPerPixel + grid.nw.longitude), south);
  view.tileLonSpan = grid.tileLonSpan;
  view.tileLatSpan = grid.tileLatSpan;
  view.rttSize = grid.size;
  const double margin = view.symbolSize;
  view.extendedTileNW = ChartPosition(Angle180(view.tileNW.longitude - margin * grid.lonPerPixel),
                                      clampLatitude(north + grid.latPerPixel * margin));
  view.extendedTileSE = ChartPosition(Angle180(view.tileSE.longitude + margin * grid.lonPerPixel),
                                      clampLatitude(south - margin * grid.latPerPixel));
}

double Map2DTiles::continueBudget(int continueCount) {
  return std::min(0.03 + continueCount * 0.12 / 30.0, 0.15);
}

bool Map2DTiles::isAltitudeCheckDue(double degAreaRatio, double rttAltitude, double altitude) {
  return degAreaRatio <= 15.0 && std::fabs(rttAltitude - altitude) > kAltitudeCheckMetres;
}

void Map2DTiles::altitudeCheckFrame(const Grid& grid, const MapView& view, ChartPosition& nw,
                                    ChartPosition& se) {
  // Half a tile is converted with the view's present spans, while the grid's own extent keeps the
  // scale it was built with.
  const double half = 0.5 * grid.size;
  const double hx = view.panelWidth > 0 ? view.lonSpan * half / view.panelWidth : 0.0;
  const double hy = view.panelHeight > 0 ? view.latSpan * half / view.panelHeight : 0.0;
  nw = ChartPosition(Angle360(grid.nw.longitude - hx), clampLatitude(grid.nw.latitude + hy));
  se = ChartPosition(Angle360(grid.nw.longitude + grid.columns * grid.tileLonSpan + hx),
                     clampLatitude(grid.nw.latitude - grid.rows * grid.tileLatSpan - hy));
}

bool Map2DTiles::coversPanel(const irr::core::vector2df& p0, const irr::core::vector2df& p1,
                             int panelWidth, int panelHeight) {
  return p0.X <= 0.0f && p0.Y <= 0.0f && p1.X >= panelWidth && p1.Y >= panelHeight;
}

Map2DTiles::AfterDrawing Map2DTiles::afterDrawing(double ratio, double areaLimit, bool twoFingers,
                                                  bool zoomPending,
                                                  const std::function<bool()>& fitting,
                                                  bool finished, double now, double refreshTime) {
  AfterDrawing next;
  if (ratio > areaLimit) {
    next.drawProcedures = true;
  } else if (twoFingers || (!zoomPending && fitting && fitting())) {
    next.drawProcedures = !finished;
  } else if (now > refreshTime) {
    next.restart = true;
    next.drawProcedures = !finished;
  } else {
    // Here the tiles no longer fit or a zoom is settling, so even a finished grid gets the flight
    // plan drawn over it until the refresh time passes.
    next.drawProcedures = true;
  }
  return next;
}
