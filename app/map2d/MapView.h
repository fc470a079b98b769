#ifndef MAPVIEW_H_INCLUDED
#define MAPVIEW_H_INCLUDED

#include "ChartPosition.h"

#include <irrlicht.h>

// The view geometry of one 2D map panel: zoom, centre and pan offsets, the frames in degrees
// that the map shows and queries, the conversions between map positions and pixels, the
// visibility tests and the pointer speed. A plain value without the engine, so that its maths
// is tested alone; the panel fills the inputs each frame and calls the two parameter updates.
//
// Frames are pairs of corners, north-west and south-east; stored frames keep longitudes in
// -180..180. Pixels are relative to the panel's (or the tile's) upper-left corner, y down.
class MapView {
 public:
  // Metres per degree of latitude.
  static constexpr double kMetresPerDegree = 111194.940345393;
  static constexpr double kMinZoom = 0.00125;
  static constexpr double kMaxZoom = 1.25;

  // Screen size and the recommended button height are fixed at construction. The initial zoom
  // makes the screen height span 0.75 degrees of latitude.
  MapView(int screenWidth, int screenHeight, int recommendedButtonHeight);

  // --- Inputs, set by the panel before the parameter updates
  double zoom;                               // pixels per metre, 0.00125..1.25
  ChartPosition aircraftPosition{9.1, 48.52};
  double topTrack = 0.0;                     // degrees
  double topTrackCos = 1.0, topTrackSin = 0.0;
  int viewMode = 2;                          // 0 free, 1 dragged, 2 north-up, 3 track-up
  double panOffset[2] = {0.0, 0.0};          // longitude, latitude degrees
  double dragOffset[2] = {0.0, 0.0};
  int panelOrigin[2] = {0, 0};
  int panelWidth = 0, panelHeight = 0;
  double panelCentre[2] = {0.0, 0.0};
  int screenWidth, screenHeight;
  double screenScale;                        // sqrt(screenWidth * screenHeight)
  int symbolSize;                            // (int)(screenScale * 0.79057 * 0.05)
  float snapRadius;                          // 0.025 * screenScale
  double screenAreaShare = 1.0;              // panel area / screen area
  int recommendedButtonHeight;

  // --- Results of the parameter updates
  double latSpan = 0.5, lonSpan = 0.5;
  double extendedLatSpan = 0.6, extendedLonSpan = 0.6;
  double metresPerPixel = 0.0;
  ChartPosition viewNW, viewSE;
  ChartPosition extendedNW, extendedSE;
  ChartPosition rotatedNW, rotatedSE;
  double viewAreaSquareMetres = 0.0;
  // Square degrees of the view per share of the screen: the renderers' level of detail.
  double currentDegAreaOverScreenArea = 1.0;

  // --- The render-to-texture tile being drawn (set by the tile grid); rtt conversions use it
  ChartPosition tileNW, tileSE;
  double tileLonSpan = 0.0, tileLatSpan = 0.0;
  int rttSize = 0;
  // The tile frame widened by symbolSize pixels, for isInside with rtt.
  ChartPosition extendedTileNW, extendedTileSE;

  // --- Pointer speed
  int lastMousePosition[2] = {0, 0};
  double lastMouseSpeedTime = 0.0;  // seconds
  double mouseSpeed[2] = {0.0, 0.0};  // pixels per second

  // Panel size and place; also refreshes panelCentre and screenAreaShare. A panel of no width
  // or height gets a frame of no extent: per-pixel steps 0, metresPerPixel 1/zoom and
  // currentDegAreaOverScreenArea 0, nothing divided by zero.
  void setPanelRect(int x, int y, int width, int height);
  void setTrack(double degrees);

  void calculateResolutionParameters();
  // Keeps the frame within +-89 degrees, moving the pan (or, while dragging, the drag) offset.
  void calculateViewPortParameters();
  // From viewNW/viewSE and screenAreaShare.
  void calculateDegAreaOverScreenArea();

  irr::core::vector2d<irr::f32> calcScreenCoordinatesf32(double lon, double lat, bool rtt) const;
  irr::core::vector2d<irr::f32> calcScreenCoordinatesf32(const ChartPosition& p, bool rtt) const {
    return calcScreenCoordinatesf32(p.longitude, p.latitude, rtt);
  }
  // Rounded half away from zero.
  irr::core::vector2d<irr::s32> calcScreenCoordinates(double lon, double lat, bool rtt) const;
  irr::core::vector2d<irr::s32> calcScreenCoordinates(const ChartPosition& p, bool rtt) const {
    return calcScreenCoordinates(p.longitude, p.latitude, rtt);
  }
  ChartPosition calcChartPositionFromScreenCoordinates(const irr::core::vector2d<irr::f32>& p,
                                                       bool rtt) const;
  bool isInside(const ChartPosition& pos, double lonMargin, double latMargin, bool rtt) const;
  bool doesCoverScreen(const ChartPosition& nw, const ChartPosition& se) const;
  irr::core::vector2d<irr::f32> calcClosestVisibleScreenCoordinates(const ChartPosition& target,
                                                                    const ChartPosition& from,
                                                                    bool rtt) const;
  // Sets the zoom (a factor of the old one when relative); false, with the old zoom and
  // frames kept, for a value outside the limits or not finite. The panel does the animated
  // side effects when this returns true.
  bool modifyZoom(double value, bool relative);
  // Settle delay of the degree-area ratio: 0.35 s above 100, -1 s below 3, else 0.25 s.
  double settleDelay() const;
  // nowSeconds: the monotonic clock.
  void updateMouseSpeed(int x, int y, double nowSeconds);
  // viewMode 1 becomes 0; the panel clears its own pointer state.
  void resetMouseStates();
  double getTopTrack() const { return viewMode == 3 ? topTrack : 0.0; }

  // Track-up placement of an unrotated panel point (x, y): identity unless viewMode is 3.
  irr::core::vector2d<irr::f32> rotatePanelPoint(const irr::core::vector2d<irr::f32>& p) const;
};

// A vector orthogonal to v (not normalised).
irr::core::vector2d<irr::f32> calcOrtho(const irr::core::vector2d<irr::f32>& v);

// The overlap of a frame (nw, se; any longitudes) with an area's stored edges (longitudes
// 0..360), inclusive and wrap-aware: the test of the render queue, the layers, the tiles and
// the selection.
bool frameOverlapsArea(const ChartPosition& nw, const ChartPosition& se,
                       const ChartPosition& areaNW, const ChartPosition& areaSE);

#endif
