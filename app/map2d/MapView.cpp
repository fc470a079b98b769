#include "MapView.h"

#include "Geodesy.h"
#include "IArea.h"
#include "IChartElementSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

using irr::f32;
using irr::s32;
using irr::core::vector2d;

namespace {

constexpr double kDegreesPerRadian = 57.29577950560105;
// Metres per degree as the vertical scale reads it (metresPerPixel).
constexpr double kMetresPerDegreeScale = 111194.9403599124;
// The initial zoom puts 0.75 degrees of latitude on the screen height.
constexpr double kScreenHeightOverZoom = 83396.20525904474;
// The centre latitude whose cosine stretches the longitudes stays this far from the poles.
constexpr double kCentreLatitudeLimit = 89.9;
// Frames stop this far from the poles.
constexpr double kFrameLatitudeLimit = 89.0;

// span / size, or 0 for a panel or tile of no size: its frame has no extent and every pixel
// maps to its corner, so that nothing divides by zero.
double perPixel(double span, double size) {
  return size > 0.0 ? span / size : 0.0;
}

// part / whole, or 0 where the whole is 0 (a frame of no extent).
double share(double part, double whole) {
  return whole != 0.0 ? part / whole : 0.0;
}

// The east edge folded into 0..360 and raised past the west edge, as projections and
// containment compare them.
double unfoldedEast(double west0, double east) {
  double east0 = Angle0to360(east);
  while (east0 < west0) east0 += 360.0;
  return east0;
}

s32 roundHalfAway(f32 v) {
  // Far beyond any screen; keeps the conversion defined for wild inputs (and NaN reads 0).
  constexpr double kLimit = 1.0e9;
  if (!(std::fabs(v) <= kLimit)) return std::isnan(v) ? 0 : (v > 0 ? s32(kLimit) : -s32(kLimit));
  return static_cast<s32>(std::lround(static_cast<double>(v)));
}

}  // namespace

MapView::MapView(int screenWidth_, int screenHeight_, int recommendedButtonHeight_)
    : zoom(screenHeight_ / kScreenHeightOverZoom),
      screenWidth(screenWidth_),
      screenHeight(screenHeight_),
      screenScale(std::sqrt(std::max(0.0, double(screenWidth_) * double(screenHeight_)))),
      symbolSize(static_cast<int>(screenScale * 0.79057 * 0.05)),
      snapRadius(static_cast<float>(0.025 * screenScale)),
      recommendedButtonHeight(recommendedButtonHeight_) {
  // A zero-height screen (a headless device) still gets a zoom inside the limits.
  zoom = std::min(kMaxZoom, std::max(kMinZoom, zoom));
}

void MapView::setPanelRect(int x, int y, int width, int height) {
  panelOrigin[0] = x;
  panelOrigin[1] = y;
  panelWidth = std::max(0, width);
  panelHeight = std::max(0, height);
  panelCentre[0] = 0.5 * panelWidth;
  panelCentre[1] = 0.5 * panelHeight;
  screenAreaShare =
      share(double(panelWidth) * panelHeight, double(screenWidth) * double(screenHeight));
}

void MapView::setTrack(double degrees) {
  topTrack = degrees;
  topTrackCos = std::cos(degrees / kDegreesPerRadian);
  topTrackSin = std::sin(degrees / kDegreesPerRadian);
}

void MapView::calculateResolutionParameters() {
  const double W = panelWidth, H = panelHeight, B = symbolSize;
  const double M = kMetresPerDegree;
  latSpan = H / zoom / M;
  extendedLatSpan = (2.0 * B + H) / zoom / M;

  double centreLat = aircraftPosition.latitude + panOffset[1] + dragOffset[1];
  const double low = 0.5 * latSpan - kCentreLatitudeLimit;
  const double high = kCentreLatitudeLimit - 0.5 * latSpan;
  if (centreLat < low) {
    centreLat = low;
  } else if (centreLat > high) {
    centreLat = high;
  }
  const double c = std::cos(centreLat / kDegreesPerRadian);

  // Equals 1/zoom up to rounding; a panel of no height has no span to divide.
  metresPerPixel = H > 0.0 ? latSpan * kMetresPerDegreeScale / H : 1.0 / zoom;
  lonSpan = std::min(180.0, W / zoom / c / M);
  extendedLonSpan = (2.0 * B + W) / zoom / c / M;
}

void MapView::calculateViewPortParameters() {
  const double W = panelWidth, H = panelHeight, B = symbolSize;
  const double lambda = aircraftPosition.longitude + panOffset[0] + dragOffset[0];
  const double phi = aircraftPosition.latitude + panOffset[1] + dragOffset[1];

  viewNW = ChartPosition(Angle180(lambda - 0.5 * lonSpan), phi + 0.5 * latSpan);
  viewSE = ChartPosition(Angle180(lambda + 0.5 * lonSpan), phi - 0.5 * latSpan);

  const irr::core::vector3d<double> extent =
      ChartPosition2Vector3df64(viewNW, viewSE, 0.0, 10000.0);
  viewAreaSquareMetres = std::fabs(extent.X * extent.Z);

  // The pole guard moves the offset that is being changed, so that what is stored matches
  // what is shown and a new drag continues from there.
  double* offset = viewMode == 1 ? dragOffset : panOffset;
  if (viewNW.latitude > kFrameLatitudeLimit) {
    const double excess = viewNW.latitude - kFrameLatitudeLimit;
    viewNW.latitude -= excess;
    viewSE.latitude -= excess;
    offset[1] -= excess;
  }
  if (viewSE.latitude < -kFrameLatitudeLimit) {
    const double shortfall = -kFrameLatitudeLimit - viewSE.latitude;
    viewNW.latitude += shortfall;
    viewSE.latitude += shortfall;
    offset[1] += shortfall;
  }

  const double lonBorder = perPixel(lonSpan, W) * B;
  const double latBorder = perPixel(latSpan, H) * B;
  auto clampLat = [](double lat) {
    return std::min(kFrameLatitudeLimit, std::max(-kFrameLatitudeLimit, lat));
  };
  extendedNW =
      ChartPosition(Angle180(viewNW.longitude - lonBorder), clampLat(viewNW.latitude + latBorder));
  extendedSE =
      ChartPosition(Angle180(viewSE.longitude + lonBorder), clampLat(viewSE.latitude - latBorder));

  // A square about the panel centre that covers the panel in every rotation, with room for the
  // track-up centre shift and a button row.
  const double s = 0.25 * H + 0.5 * std::sqrt(W * W + H * H) + recommendedButtonHeight;
  rotatedNW = calcChartPositionFromScreenCoordinates(
      vector2d<f32>(f32(0.5 * W - s), f32(0.5 * H - s)), false);
  rotatedSE = calcChartPositionFromScreenCoordinates(
      vector2d<f32>(f32(0.5 * W + s), f32(0.5 * H + s)), false);
}

void MapView::calculateDegAreaOverScreenArea() {
  // The width folded into 0..360, so that a view across the antimeridian (west 179.4, east
  // -179.6) measures its 1 degree and not 359.
  const double width = Angle0to360(viewSE.longitude - viewNW.longitude);
  const double height = viewNW.latitude - viewSE.latitude;
  // A panel of no size shows nothing; 0 rather than a division by zero.
  currentDegAreaOverScreenArea =
      screenAreaShare > 0.0 ? std::fabs(width * height) / screenAreaShare : 0.0;
}

vector2d<f32> MapView::calcScreenCoordinatesf32(double lon, double lat, bool rtt) const {
  const ChartPosition& nw = rtt ? tileNW : viewNW;
  const ChartPosition& se = rtt ? tileSE : viewSE;
  const double width = rtt ? rttSize : panelWidth;
  const double height = rtt ? rttSize : panelHeight;

  const double w0 = Angle0to360(nw.longitude);
  const double e0 = unfoldedEast(w0, se.longitude);
  const double middle = 0.5 * (w0 + e0);
  double d = Angle0to360(lon);
  while (std::fabs(d + 360.0 - middle) < std::fabs(d - middle)) d += 360.0;

  const double x = width * share(Angle180(d - w0), Angle180(e0 - w0));
  const double y = height * share(nw.latitude - lat, nw.latitude - se.latitude);
  return vector2d<f32>(f32(x), f32(y));
}

vector2d<s32> MapView::calcScreenCoordinates(double lon, double lat, bool rtt) const {
  const vector2d<f32> p = calcScreenCoordinatesf32(lon, lat, rtt);
  return vector2d<s32>(roundHalfAway(p.X), roundHalfAway(p.Y));
}

ChartPosition MapView::calcChartPositionFromScreenCoordinates(const vector2d<f32>& p,
                                                              bool rtt) const {
  if (rtt) {
    return ChartPosition(Angle180(p.X * perPixel(tileLonSpan, rttSize) + tileNW.longitude),
                         tileNW.latitude - p.Y * perPixel(tileLatSpan, rttSize));
  }
  return ChartPosition(Angle180(p.X * perPixel(lonSpan, panelWidth) + viewNW.longitude),
                       viewNW.latitude - p.Y * perPixel(latSpan, panelHeight));
}

bool MapView::isInside(const ChartPosition& pos, double lonMargin, double latMargin,
                       bool rtt) const {
  const ChartPosition& nw = rtt ? extendedTileNW : extendedNW;
  const ChartPosition& se = rtt ? extendedTileSE : extendedSE;
  if (!(se.latitude - latMargin <= pos.latitude && pos.latitude <= nw.latitude + latMargin)) {
    return false;
  }
  const double low = Angle0to360(nw.longitude) - lonMargin;
  const double high = unfoldedEast(Angle0to360(nw.longitude), se.longitude) + lonMargin;
  // The copy of the longitude at or above the low bound, then the next one up is too far.
  double lon = Angle0to360(pos.longitude);
  if (!std::isfinite(lon) || !std::isfinite(low) || !std::isfinite(high)) return false;
  lon += 360.0 * std::ceil((low - lon) / 360.0);
  return lon <= high;
}

bool MapView::doesCoverScreen(const ChartPosition& nw, const ChartPosition& se) const {
  ChartPosition targetNW = viewNW, targetSE = viewSE;
  if (viewMode == 3) {
    const double W = panelWidth, H = panelHeight;
    const double s = 0.5 * std::sqrt(W * W + H * H) + 0.25 * H;
    targetNW = calcChartPositionFromScreenCoordinates(
        vector2d<f32>(f32(0.5 * W - s), f32(0.5 * H - s)), false);
    targetSE = calcChartPositionFromScreenCoordinates(
        vector2d<f32>(f32(0.5 * W + s), f32(0.5 * H + s)), false);
  }
  return transformLongitude(nw.longitude, targetNW.longitude) < 0.0 &&
         nw.latitude > targetNW.latitude &&
         transformLongitude(se.longitude, targetSE.longitude) > 0.0 &&
         se.latitude < targetSE.latitude;
}

vector2d<f32> MapView::calcClosestVisibleScreenCoordinates(const ChartPosition& target,
                                                           const ChartPosition& from,
                                                           bool rtt) const {
  if (isInside(target, 0.0, 0.0, rtt)) return calcScreenCoordinatesf32(target, rtt);
  const double b = calcBearing2(from, target) / kDegreesPerRadian;
  const vector2d<f32> p = calcScreenCoordinatesf32(from, rtt);
  const double W = panelWidth, H = panelHeight;
  const double diagonal = rtt ? rttSize * std::sqrt(2.0) : std::sqrt(W * W + H * H);
  return vector2d<f32>(f32(p.X + std::sin(b) * diagonal), f32(p.Y - std::cos(b) * diagonal));
}

bool MapView::modifyZoom(double value, bool relative) {
  const double oldZoom = zoom;
  const double newZoom = relative ? value * oldZoom : value;
  if (!std::isfinite(newZoom) || newZoom < kMinZoom || newZoom > kMaxZoom) {
    // Refused: the frames stay those of the old zoom.
    return false;
  }
  zoom = newZoom;
  calculateResolutionParameters();
  calculateViewPortParameters();
  return true;
}

double MapView::settleDelay() const {
  if (currentDegAreaOverScreenArea > 100.0) return 0.35;
  if (currentDegAreaOverScreenArea < 3.0) return -1.0;
  return 0.25;
}

void MapView::updateMouseSpeed(int x, int y, double nowSeconds) {
  const double elapsed = nowSeconds - lastMouseSpeedTime;
  // Samples closer together than 10 ms would make the speed jump.
  if (!(elapsed > 0.01)) return;
  mouseSpeed[0] = (x - lastMousePosition[0]) / elapsed;
  mouseSpeed[1] = (y - lastMousePosition[1]) / elapsed;
  lastMousePosition[0] = x;
  lastMousePosition[1] = y;
  lastMouseSpeedTime = nowSeconds;
}

void MapView::resetMouseStates() {
  if (viewMode == 1) viewMode = 0;
}

vector2d<f32> MapView::rotatePanelPoint(const vector2d<f32>& p) const {
  if (viewMode != 3) return p;
  const double W = panelWidth, H = panelHeight;
  const double dx = p.X - 0.5 * W, dy = p.Y - 0.5 * H;
  // The view centre sits three quarters down the panel: more map ahead than behind.
  return vector2d<f32>(f32(topTrackCos * dx + topTrackSin * dy + 0.5 * W),
                       f32(topTrackCos * dy - topTrackSin * dx + 0.5 * H + 0.25 * H));
}

vector2d<f32> calcOrtho(const vector2d<f32>& v) {
  if (std::fabs(v.Y) > std::fabs(v.X)) return vector2d<f32>(1.0f, -v.X / v.Y);
  // The zero vector: any direction is orthogonal to it; (0, 1) keeps the result finite.
  if (v.X == 0.0f) return vector2d<f32>(0.0f, 1.0f);
  return vector2d<f32>(-v.Y / v.X, 1.0f);
}

namespace {

// The stored edges of an area as an IArea, so that the one overlap test of the area queries
// serves frames against edges too.
class EdgeArea : public IArea {
 public:
  EdgeArea(const ChartPosition& nw, const ChartPosition& se) : nw_(nw), se_(se) {}
  bool isInside(const ChartPosition&) const override { return false; }
  bool isLeaf() const override { return true; }
  ChartPosition getNWEdge() const override { return nw_; }
  ChartPosition getSEEdge() const override { return se_; }
  void print() const override {}
  int getParentIndex() const override { return -1; }

 private:
  ChartPosition nw_, se_;
};

}  // namespace

bool frameOverlapsArea(const ChartPosition& nw, const ChartPosition& se,
                       const ChartPosition& areaNW, const ChartPosition& areaSE) {
  return areaOverlaps(EdgeArea(areaNW, areaSE), nw, se);
}
