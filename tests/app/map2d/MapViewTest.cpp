// The 2D map's view maths without the engine: frames across the antimeridian and near the
// poles, zoom limits, pixel conversions and their rounding, containment margins, the direction
// point, the screen metrics, the settle delays, a panel of no size and the pointer speed.
#include "MapView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A 1280 x 800 screen with a panel of the given size, centred on (lon, lat) at a zoom that
// makes the panel `lonDegrees` wide, both parameter updates done.
MapView viewAt(double lon, double lat, int width, int height, double lonDegrees) {
  MapView view(1280, 800, 40);
  view.aircraftPosition = ChartPosition(lon, lat);
  view.setPanelRect(0, 0, width, height);
  // A degree of longitude shrinks with the cosine of the latitude, so the zoom in pixels per metre
  // is the panel width over its width on the ground. At the equator, 1000 px for 1 degree make
  // each pixel 0.001 degrees in both directions.
  view.zoom = width / (std::cos(lat / 57.29577950560105) * MapView::kMetresPerDegree * lonDegrees);
  // The order matters: the spans come from zoom and panel size, the frame's edges from the spans,
  // and the level of detail from the finished spans.
  view.calculateResolutionParameters();
  view.calculateViewPortParameters();
  view.calculateDegAreaOverScreenArea();
  return view;
}

bool finite(const ChartPosition& p) {
  return std::isfinite(p.longitude) && std::isfinite(p.latitude);
}

}  // namespace

TEST(MapView, FrameAcrossTheAntimeridianProjectsBothSides) {
  // Half a degree either side of 179.9 gives 179.4 and 180.4, and the east edge is stored wrapped
  // as -179.6. East is then numerically smaller than west, so code that uses the edges cannot
  // simply subtract or compare them.
  const MapView view = viewAt(179.9, 0.0, 1000, 500, 1.0);
  EXPECT_NEAR(view.lonSpan, 1.0, 1e-9);
  EXPECT_NEAR(view.viewNW.longitude, 179.4, 1e-9);
  EXPECT_NEAR(view.viewSE.longitude, -179.6, 1e-9);

  // At 1000 px per degree, 179.95 lies 0.05 degrees right of the centre, at 500 + 50. The position
  // -179.95 counts as 180.05, 0.15 degrees to the right, at 500 + 150.
  const auto east = view.calcScreenCoordinatesf32(179.95, 0.0, false);
  const auto west = view.calcScreenCoordinatesf32(-179.95, 0.0, false);
  EXPECT_NEAR(east.X, 550.0, 1e-3);
  EXPECT_NEAR(west.X, 650.0, 1e-3);
  EXPECT_NEAR(east.Y, 250.0, 1e-3);
  EXPECT_TRUE(view.isInside(ChartPosition(179.95, 0.0), 0, 0, false));
  EXPECT_TRUE(view.isInside(ChartPosition(-179.95, 0.0), 0, 0, false));
  EXPECT_FALSE(view.isInside(ChartPosition(178.0, 0.0), 0, 0, false));

  // The way back from pixel 650 must give the wrapped -179.95 and not 180.05, so that results stay
  // in the range of the stored positions.
  const ChartPosition back = view.calcChartPositionFromScreenCoordinates({650.0f, 250.0f}, false);
  EXPECT_NEAR(back.longitude, -179.95, 1e-6);
  EXPECT_NEAR(back.latitude, 0.0, 1e-6);

  // The level of detail measures the 1 degree shown, not the 359 between the stored edges.
  EXPECT_NEAR(view.currentDegAreaOverScreenArea,
              1.0 * view.latSpan / (1000.0 * 500.0 / (1280.0 * 800.0)), 1e-9);
}

TEST(MapView, ZoomOutsideTheLimitsOrNotFiniteIsRefused) {
  // A relative value multiplies the current zoom, an absolute one replaces it. The limits 0.00125
  // and 1.25 are themselves accepted. A result beyond them is refused and not clamped: 1.0 times
  // 1.5 leaves 1.0, and 0.0015 times two thirds, 0.001, leaves 0.0015.
  struct Case {
    double start, value;
    bool relative, accepted;
    double result;
  } cases[] = {
      {1.0, 1.5, true, false, 1.0},          {0.0015, 0.6666666666666666, true, false, 0.0015},
      {0.01, 1.5, true, true, 0.015},        {0.01, 1.25, false, true, 1.25},
      {0.01, 0.00125, false, true, 0.00125}, {0.01, 1.2500001, false, false, 0.01},
      {0.01, kNaN, false, false, 0.01},      {0.01, kInf, true, false, 0.01},
      {0.01, -kInf, false, false, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.value << " relative " << c.relative);
    MapView view = viewAt(9.1, 48.52, 1280, 800, 1.0);
    view.zoom = c.start;
    view.calculateResolutionParameters();
    view.calculateViewPortParameters();
    // The corner is kept from before the call, to show that a refused zoom leaves the frame
    // exactly as it was.
    const ChartPosition nw = view.viewNW;
    EXPECT_EQ(view.modifyZoom(c.value, c.relative), c.accepted);
    EXPECT_DOUBLE_EQ(view.zoom, c.result);
    if (c.accepted) {
      // No calculation is called after modifyZoom, so an accepted zoom must have updated the spans
      // by itself.
      EXPECT_NEAR(view.latSpan, 800.0 / c.result / MapView::kMetresPerDegree, 1e-12);
    } else {
      EXPECT_EQ(view.viewNW, nw);
    }
  }
}

TEST(MapView, PoleGuardStopsTheFrameAndMovesTheOffsetBeingChanged) {
  // Worked for the first row: 88.9 + 0.5 puts the centre at 89.4 and the edge at 89.65, which is
  // 0.65 beyond the limit of 89. The frame moves back by 0.65, so the offset becomes 0.5 - 0.65 =
  // -0.15 and the south edge 88.5. The southern rows mirror this.
  struct Case {
    const char* name;
    double lat, offset;
    int viewMode;
    double north, south, offsetAfter;
  } cases[] = {
      // latSpan 0.5: the centre at 89.4 would put the north edge at 89.65.
      {"pan north", 88.9, 0.5, 2, 89.0, 88.5, -0.15},
      {"drag north", 88.9, 0.5, 1, 89.0, 88.5, -0.15},
      {"pan south", -88.9, -0.5, 3, -88.5, -89.0, 0.15},
      {"drag south", -88.9, -0.5, 1, -88.5, -89.0, 0.15},
      {"inside", 10.0, 0.5, 1, 10.75, 10.25, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapView view(1280, 800, 40);
    view.aircraftPosition = ChartPosition(10.0, c.lat);
    view.viewMode = c.viewMode;
    // Mode 1 is corrected through dragOffset, modes 2 and 3 through panOffset. The pointers lead
    // into the view's own arrays, so after the calculation they show the corrected values. Index 1
    // is the latitude.
    double* changed = c.viewMode == 1 ? view.dragOffset : view.panOffset;
    const double* other = c.viewMode == 1 ? view.panOffset : view.dragOffset;
    changed[1] = c.offset;
    view.setPanelRect(0, 0, 500, 400);
    // 400 px of height for 0.5 degrees of latitude. No cosine is needed in this direction.
    view.zoom = 400 / (0.5 * MapView::kMetresPerDegree);
    view.calculateResolutionParameters();
    view.calculateViewPortParameters();
    EXPECT_NEAR(view.viewNW.latitude, c.north, 1e-9);
    EXPECT_NEAR(view.viewSE.latitude, c.south, 1e-9);
    EXPECT_NEAR(changed[1], c.offsetAfter, 1e-9);
    EXPECT_EQ(other[1], 0.0);
    // The extended frame is larger than the visible one and would pass the limit when the view
    // just touches it, so its edges have to be held at 89 as well.
    EXPECT_LE(view.extendedNW.latitude, 89.0);
    EXPECT_GE(view.extendedSE.latitude, -89.0);
    // The stored offset now matches what is shown: the next frame is the same.
    view.calculateResolutionParameters();
    // If only the frame had been held back and the offset left at 0.5, later dragging would first
    // have to use up the hidden 0.65 degrees before the map moved.
    view.calculateViewPortParameters();
    EXPECT_NEAR(view.viewNW.latitude, c.north, 1e-9);
    EXPECT_NEAR(changed[1], c.offsetAfter, 1e-9);
  }
}

TEST(MapView, IsInsideAppliesTheMarginsOnBothSidesInclusively) {
  MapView view = viewAt(10.0, 0.0, 1000, 500, 1.0);
  // The edges are taken from the extended frame because isInside measures against it, not against
  // the visible one. A position on the corner itself is inside even without a margin.
  const double west = view.extendedNW.longitude, east = view.extendedSE.longitude;
  const double north = view.extendedNW.latitude, south = view.extendedSE.latitude;
  struct Case {
    double lon, lat, lonMargin, latMargin;
    bool inside;
  } cases[] = {
      {west - 0.5, 0.0, 1.0, 0.0, true},     {east + 0.5, 0.0, 1.0, 0.0, true},
      {west - 0.5, 0.0, 0.0, 0.0, false},    {east + 1.5, 0.0, 1.0, 0.0, false},
      {west, north, 0.0, 0.0, true},         {east, south, 0.0, 0.0, true},
      {10.0, north + 0.25, 0.0, 0.5, true},  {10.0, south - 0.25, 0.0, 0.5, true},
      {10.0, north + 0.25, 0.0, 0.0, false}, {10.0 + 360.0, 0.0, 0.0, 0.0, true},
      {10.0 - 720.0, 0.0, 0.0, 0.0, true},   {kNaN, 0.0, 0.0, 0.0, false},
  };
  // Longitudes that differ by whole turns are the same place: 370 and -710 both count as 10. A NaN
  // longitude is never inside.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lon << " " << c.lat);
    EXPECT_EQ(view.isInside(ChartPosition(c.lon, c.lat), c.lonMargin, c.latMargin, false),
              c.inside);
  }
}

TEST(MapView, IntegerPixelsRoundHalfAwayFromZero) {
  MapView view(1280, 800, 40);
  // With true as the last argument the conversions use the tile's corners and rttSize instead of
  // the panel, so none of the calculate methods has to run first.
  view.tileNW = ChartPosition(10.0, 50.0);
  view.tileSE = ChartPosition(11.0, 49.0);
  view.rttSize = 256;
  struct Case {
    double pixel;
    int rounded;
  } cases[] = {{-0.5, -1}, {0.5, 1}, {-1.5, -2}, {1.5, 2}, {0.25, 0}, {-0.25, 0}, {255.5, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixel);
    // Dividing by 256 is exact in binary, so the halves reach the rounding as true halves.
    // Truncation would turn -0.5 into 0, and rounding to even would too; -1 is expected. The
    // latitude is subtracted because pixel rows count downwards.
    const double lon = 10.0 + c.pixel / 256.0;
    const double lat = 50.0 - c.pixel / 256.0;
    EXPECT_FLOAT_EQ(view.calcScreenCoordinatesf32(lon, lat, true).X, float(c.pixel));
    EXPECT_EQ(view.calcScreenCoordinates(lon, lat, true),
              irr::core::vector2d<irr::s32>(c.rounded, c.rounded));
  }
}

TEST(MapView, DirectionPointLiesOneDiagonalTowardsATargetOutside) {
  const MapView view = viewAt(10.0, 0.0, 1000, 500, 1.0);
  const ChartPosition centre(10.0, 0.0);
  const auto p = view.calcClosestVisibleScreenCoordinates(ChartPosition(20.0, 0.0), centre, false);
  // The target is 10 degrees away, 10000 px at this zoom. The point returned keeps its direction
  // but lies only one panel diagonal, about 1118 px, from the centre at 500. That is outside the
  // panel from any direction, so a line drawn to it reaches the edge.
  EXPECT_NEAR(p.X, 500.0 + std::sqrt(1000.0 * 1000.0 + 500.0 * 500.0), 0.05);
  EXPECT_NEAR(p.Y, 250.0, 0.05);
  // A target in view is its own screen point.
  const auto q = view.calcClosestVisibleScreenCoordinates(ChartPosition(10.25, 0.0), centre, false);
  // 0.25 degrees east at 1000 px per degree: 500 + 250.
  EXPECT_NEAR(q.X, 750.0, 1e-3);
  EXPECT_NEAR(q.Y, 250.0, 1e-3);
}

TEST(MapView, ScreenMetricsOf1280By800) {
  MapView view(1280, 800, 40);
  EXPECT_NEAR(view.screenScale, std::sqrt(1280.0 * 800.0), 1e-9);
  EXPECT_EQ(view.symbolSize, 40);
  EXPECT_NEAR(view.snapRadius, 25.298f, 1e-3f);
  // The screen height spans 0.75 degrees at the initial zoom.
  view.setPanelRect(0, 0, 1280, 800);
  // The share is already right after setPanelRect, before any calculation: the panel fills the
  // whole screen.
  EXPECT_DOUBLE_EQ(view.screenAreaShare, 1.0);
  view.calculateResolutionParameters();
  EXPECT_NEAR(view.latSpan, 0.75, 1e-9);
  EXPECT_NEAR(view.metresPerPixel, 1.0 / view.zoom, 1e-6);
  // The extended frame adds a tenth to the height here: 0.75 x 1.1 = 0.825 degrees.
  EXPECT_NEAR(view.extendedLatSpan, 0.75 * 880.0 / 800.0, 1e-9);
}

TEST(MapView, SettleDelayFollowsTheLevelOfDetail) {
  // Three ranges: below 3 the result is -1, from 3 to 100 inclusive 0.25, and above 100 it is
  // 0.35. Both limits belong to the middle range.
  struct Case {
    double ratio, delay;
  } cases[] = {{100.0, 0.25}, {100.0001, 0.35}, {2.9999, -1.0}, {3.0, 0.25}, {1e6, 0.35}};
  MapView view(1280, 800, 40);
  for (const Case& c : cases) {
    // The level of detail is set directly, since settleDelay needs no frame to be calculated.
    view.currentDegAreaOverScreenArea = c.ratio;
    EXPECT_EQ(view.settleDelay(), c.delay) << c.ratio;
  }
}

// A panel of no width or height has a frame of no extent at the view centre: per-pixel
// steps are 0, every pixel maps to the centre and back to pixel 0, metresPerPixel is 1/zoom
// and the level of detail reads 0. Nothing is NaN.
TEST(MapView, PanelOfNoSizeGivesFiniteResults) {
  // Each side is zero once on its own and once together with the other, so a division by width,
  // height or area would show up separately.
  const int sizes[][2] = {{0, 0}, {300, 0}, {0, 300}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
    MapView view(1280, 800, 40);
    view.setPanelRect(10, 20, size[0], size[1]);
    view.calculateResolutionParameters();
    view.calculateViewPortParameters();
    view.calculateDegAreaOverScreenArea();
    EXPECT_TRUE(std::isfinite(view.metresPerPixel));
    EXPECT_TRUE(std::isfinite(view.lonSpan) && std::isfinite(view.latSpan));
    for (const ChartPosition& p : {view.viewNW, view.viewSE, view.extendedNW, view.extendedSE,
                                   view.rotatedNW, view.rotatedSE}) {
      EXPECT_TRUE(finite(p));
    }
    EXPECT_TRUE(std::isfinite(view.viewAreaSquareMetres));
    // One span of 0 makes the degree area 0, and the panel's share is 0 too. The quotient of the
    // two would be NaN, so an exact 0 has to be chosen for this case.
    EXPECT_EQ(view.currentDegAreaOverScreenArea, 0.0);
    const auto p = view.calcScreenCoordinatesf32(9.2, 48.6, false);
    EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
    // Reads as an implication: if the width is 0, X must be exactly 0. The axis that has a size
    // only needs to be finite.
    EXPECT_TRUE(size[0] != 0 || p.X == 0.0f);
    EXPECT_TRUE(size[1] != 0 || p.Y == 0.0f);
    EXPECT_TRUE(finite(view.calcChartPositionFromScreenCoordinates({5.0f, 5.0f}, false)));
    const auto q = view.calcClosestVisibleScreenCoordinates(ChartPosition(20.0, 0.0),
                                                            view.aircraftPosition, false);
    EXPECT_TRUE(std::isfinite(q.X) && std::isfinite(q.Y));
  }
  // A tile of no size likewise.
  MapView view(1280, 800, 40);
  // The tile's corners and rttSize are left as the constructor set them.
  EXPECT_TRUE(finite(view.calcChartPositionFromScreenCoordinates({5.0f, 5.0f}, true)));
  const auto t = view.calcScreenCoordinatesf32(1.0, 1.0, true);
  EXPECT_TRUE(std::isfinite(t.X) && std::isfinite(t.Y));
}

TEST(MapView, PointerSpeedIgnoresSamplesCloserThan10Ms) {
  MapView view(1280, 800, 40);
  // The first sample is measured from position 0 at time 0: 10 and 20 px within 1 s.
  view.updateMouseSpeed(10, 20, 1.0);
  EXPECT_DOUBLE_EQ(view.mouseSpeed[0], 10.0);
  EXPECT_DOUBLE_EQ(view.mouseSpeed[1], 20.0);
  // This sample comes 5 ms after the last one. It must not replace the stored position or time
  // either, or the next speed would be measured from the wrong point.
  view.updateMouseSpeed(110, 120, 1.005);
  EXPECT_DOUBLE_EQ(view.mouseSpeed[0], 10.0);
  EXPECT_DOUBLE_EQ(view.mouseSpeed[1], 20.0);
  EXPECT_EQ(view.lastMousePosition[0], 10);
  EXPECT_DOUBLE_EQ(view.lastMouseSpeedTime, 1.0);
  // Measured from the last accepted sample, (10, 20) at 1.0: 20 px and -20 px in 0.02 s give 1000
  // and -1000 px/s.
  view.updateMouseSpeed(30, 0, 1.02);
  EXPECT_NEAR(view.mouseSpeed[0], 1000.0, 1e-6);
  EXPECT_NEAR(view.mouseSpeed[1], -1000.0, 1e-6);
}

TEST(MapView, TrackUpOnlyInViewMode3) {
  // In mode 3 the point 100 px right of the centre (200, 100) turns to 100 px above it and then
  // moves down a quarter of the panel height: 100 - 100 + 50 = 50. In the other modes the track of
  // 90 is set but getTopTrack still returns 0.
  struct Case {
    int viewMode;
    double topTrack;
    float x, y;
  } cases[] = {
      // Panel 400 x 200: the point 100 px right of the centre.
      {0, 0.0, 300.0f, 100.0f},
      {1, 0.0, 300.0f, 100.0f},
      {2, 0.0, 300.0f, 100.0f},
      {3, 90.0, 200.0f, 50.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewMode);
    MapView view(1280, 800, 40);
    view.setPanelRect(0, 0, 400, 200);
    view.setTrack(90.0);
    view.viewMode = c.viewMode;
    EXPECT_EQ(view.getTopTrack(), c.topTrack);
    const auto p = view.rotatePanelPoint({300.0f, 100.0f});
    EXPECT_NEAR(p.X, c.x, 1e-3);
    EXPECT_NEAR(p.Y, c.y, 1e-3);
  }
  MapView view(1280, 800, 40);
  // Resetting the pointer ends a drag, so mode 1 falls back to 0. Mode 3 is not a pointer state
  // and has to survive.
  view.viewMode = 1;
  view.resetMouseStates();
  EXPECT_EQ(view.viewMode, 0);
  view.viewMode = 3;
  view.resetMouseStates();
  EXPECT_EQ(view.viewMode, 3);
}

TEST(MapView, CoverageIsStrict) {
  const MapView view = viewAt(10.0, 0.0, 1000, 500, 1.0);
  const ChartPosition nw = view.viewNW, se = view.viewSE;
  EXPECT_TRUE(view.doesCoverScreen(ChartPosition(nw.longitude - 0.01, nw.latitude + 0.01),
                                   ChartPosition(se.longitude + 0.01, se.latitude - 0.01)));
  // An area with exactly the edges of the view does not cover it; each edge must lie beyond.
  EXPECT_FALSE(view.doesCoverScreen(nw, se));
  // Three edges lie beyond the view here, but the west edge is 0.01 degrees inside it, and one is
  // enough to fail.
  EXPECT_FALSE(view.doesCoverScreen(ChartPosition(nw.longitude + 0.01, nw.latitude + 0.01),
                                    ChartPosition(se.longitude + 0.01, se.latitude - 0.01)));
}

TEST(MapView, CalcOrthoIsOrthogonalAndFinite) {
  // The axis vectors have one component of 0, where dividing by it would give infinity. The zero
  // vector has no direction, yet the result must still be finite and longer than 0.
  const irr::core::vector2d<irr::f32> vectors[] = {{3, 4}, {4, 3}, {-2, 0}, {0, 5}, {0, 0}};
  for (const auto& v : vectors) {
    const auto o = calcOrtho(v);
    EXPECT_TRUE(std::isfinite(o.X) && std::isfinite(o.Y));
    EXPECT_NEAR(o.X * v.X + o.Y * v.Y, 0.0f, 1e-5f);
    EXPECT_GT(o.getLength(), 0.0f);
  }
}

TEST(FrameOverlapsArea, ClosedIntervalsAndTheSeam) {
  // A frame whose west edge is numerically larger than its east edge runs across 0 degrees: 359.5
  // to 0.5 is 1 degree wide and meets areas on both sides. Touching counts as overlap, even at a
  // single corner. A west edge of -0.5 means the same as 359.5, so an area ending at 359.5 touches
  // it.
  struct Case {
    const char* name;
    ChartPosition nw, se, areaNW, areaSE;
    bool overlaps;
  } cases[] = {
      {"seam, west leaf", {359.5, 1.0}, {0.5, 0.0}, {359.0, 1.0}, {360.0, 0.0}, true},
      {"seam, east leaf", {359.5, 1.0}, {0.5, 0.0}, {0.0, 1.0}, {1.0, 0.0}, true},
      {"seam, shared edge", {359.5, 1.0}, {0.5, 0.0}, {0.5, 1.0}, {1.0, 0.0}, true},
      {"seam, further", {359.5, 1.0}, {0.5, 0.0}, {1.5, 1.0}, {2.0, 0.0}, false},
      {"negative west", {-0.5, 1.0}, {0.5, 0.0}, {359.0, 1.0}, {359.5, 0.0}, true},
      {"shared corner", {10.0, 50.0}, {10.5, 49.5}, {9.5, 50.5}, {10.0, 50.0}, true},
      {"band inside", {8.0, 52.0}, {12.0, 48.0}, {10.0, 50.5}, {10.5, 50.0}, true},
      {"north of it", {8.0, 52.0}, {12.0, 48.0}, {10.0, 53.0}, {10.5, 52.5}, false},
      {"west of it", {8.0, 52.0}, {12.0, 48.0}, {7.0, 50.5}, {7.5, 50.0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frameOverlapsArea(c.nw, c.se, c.areaNW, c.areaSE), c.overlaps) << c.name;
  }
}
