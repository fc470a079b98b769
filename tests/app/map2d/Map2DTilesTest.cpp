// The maths of the 2D map's tiles: tile size and grid, the grid's frame around the view and
// each tile's frame (with the pole clamp), the growing budget and the re-render triggers.
#include "Map2DTiles.h"

#include "IChartElementSource.h"
#include "Map2DRenderQueue.h"
#include "Map2DSettings.h"
#include "Map2DTileGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

MapView viewAt(double lon, double lat, int width, int height, double metresPerPixel) {
  MapView view(1280, 800, 40);
  view.aircraftPosition = ChartPosition(lon, lat);
  view.setPanelRect(0, 0, width, height);
  view.zoom = 1.0 / metresPerPixel;
  view.calculateResolutionParameters();
  view.calculateViewPortParameters();
  view.calculateDegAreaOverScreenArea();
  return view;
}

}  // namespace

TEST(Map2DTiles, TileSizeAndGrid) {
  struct SizeCase {
    int sw, sh, maxW, maxH, size;
  } sizes[] = {
      {1280, 800, 4096, 4096, 2048}, {1280, 800, 1000, 1000, 512},  {1280, 800, 4096, 1024, 1024},
      {800, 480, 8192, 8192, 2048},  {1024, 600, 8192, 8192, 2048}, {0, 0, 4096, 4096, 2},
  };
  for (const SizeCase& c : sizes) {
    EXPECT_EQ(Map2DTiles::tileSize(c.sw, c.sh, c.maxW, c.maxH), c.size) << c.sw << "x" << c.sh;
  }
  struct GridCase {
    int w, h, size, columns, rows;
  } grids[] = {
      {800, 480, 1024, 2, 2}, {1280, 800, 2048, 1, 1}, {1280, 200, 512, 5, 3},
      {0, 0, 1024, 1, 1},     {800, 480, 0, 1, 1},
  };
  for (const GridCase& c : grids) {
    int columns = 0, rows = 0;
    Map2DTiles::gridSize(c.w, c.h, c.size, columns, rows);
    EXPECT_EQ(columns, c.columns) << c.w << "x" << c.h << " " << c.size;
    EXPECT_EQ(rows, c.rows) << c.w << "x" << c.h << " " << c.size;
  }
}

TEST(Map2DTiles, GridCentredOnTheViewAndTileFrames) {
  MapView view = viewAt(11.25, 47.5, 800, 480, 20.0);
  const Map2DTiles::Grid grid = Map2DTiles::gridAroundView(view, 1024, 2, 2);
  // The grid is 2048 px square about the view: its corners project 624 and 784 px beyond.
  const irr::core::vector2df p0 = view.calcScreenCoordinatesf32(grid.nw, false);
  const irr::core::vector2df p1 = view.calcScreenCoordinatesf32(grid.se, false);
  EXPECT_NEAR(p0.X, -624.0, 0.01);
  EXPECT_NEAR(p0.Y, -784.0, 0.01);
  EXPECT_NEAR(p1.X, 1424.0, 0.01);
  EXPECT_NEAR(p1.Y, 1264.0, 0.01);
  EXPECT_TRUE(Map2DTiles::coversPanel(p0, p1, 800, 480));

  // Tile (1, 1) starts at the grid's middle and is widened by a symbol on each side.
  Map2DTiles::setTileFrame(grid, 1, 1, view);
  EXPECT_NEAR(view.tileNW.longitude, grid.nw.longitude + grid.tileLonSpan, 1e-9);
  EXPECT_NEAR(view.tileNW.latitude, grid.nw.latitude - grid.tileLatSpan, 1e-9);
  EXPECT_NEAR(view.tileSE.longitude, grid.se.longitude, 1e-9);
  EXPECT_NEAR(view.tileSE.latitude, grid.se.latitude, 1e-9);
  EXPECT_NEAR(view.extendedTileNW.longitude,
              view.tileNW.longitude - view.symbolSize * grid.lonPerPixel, 1e-9);
  EXPECT_EQ(view.rttSize, 1024);

  // Near the pole the tiles keep their height and stay within 89 degrees.
  Map2DTiles::Grid polar = grid;
  polar.nw.latitude = 89.5;
  Map2DTiles::setTileFrame(polar, 0, 0, view);
  EXPECT_DOUBLE_EQ(view.tileNW.latitude, 89.0);
  EXPECT_NEAR(view.tileNW.latitude - view.tileSE.latitude, grid.tileLatSpan, 1e-9);
  EXPECT_LE(view.extendedTileNW.latitude, 89.0);

  // Across the antimeridian the longitudes stay in -180..180.
  MapView east = viewAt(179.9, 0.0, 800, 480, 200.0);
  const Map2DTiles::Grid wrapped = Map2DTiles::gridAroundView(east, 1024, 2, 2);
  EXPECT_LT(wrapped.se.longitude, wrapped.nw.longitude);
  Map2DTiles::setTileFrame(wrapped, 0, 1, east);
  EXPECT_GE(east.tileSE.longitude, -180.0);
  EXPECT_LE(east.tileNW.longitude, 180.0);
}

TEST(Map2DTiles, BudgetAndReRenderTriggers) {
  struct BudgetCase {
    int count;
    double budget;
  } budgets[] = {{0, 0.03}, {1, 0.034}, {2, 0.038}, {30, 0.15}, {1000, 0.15}};
  for (const BudgetCase& c : budgets) {
    EXPECT_NEAR(Map2DTiles::continueBudget(c.count), c.budget, 1e-12) << c.count;
  }

  struct AltitudeCase {
    double ratio, from, to;
    bool due;
  } altitudes[] = {{1.0, 1000, 1080, true}, {1.0, 1000, 1070, false}, {1.0, 1000, 920, true},
                   {15.0, 0, 80, true},     {15.01, 0, 80, false},    {1.0, 0, 76.2, false}};
  for (const AltitudeCase& c : altitudes) {
    EXPECT_EQ(Map2DTiles::isAltitudeCheckDue(c.ratio, c.from, c.to), c.due)
        << c.ratio << " " << c.from << " -> " << c.to;
  }

  struct CoverCase {
    float x0, y0, x1, y1;
    bool covers;
  } covers[] = {{0, 0, 800, 480, true},
                {1, -10, 900, 500, false},
                {-10, -10, 799, 500, false},
                {-10, -10, 900, 479.9f, false},
                {-5, -5, 805, 485, true}};
  for (const CoverCase& c : covers) {
    EXPECT_EQ(Map2DTiles::coversPanel({c.x0, c.y0}, {c.x1, c.y1}, 800, 480), c.covers)
        << c.x0 << "," << c.y0;
  }

  // The altitude check looks half a tile beyond the grid, west and east in 0..360.
  const MapView view = viewAt(-121.8, 37.6, 800, 480, 20.0);
  const Map2DTiles::Grid grid = Map2DTiles::gridAroundView(view, 1024, 2, 2);
  ChartPosition nw, se;
  Map2DTiles::altitudeCheckFrame(grid, view, nw, se);
  EXPECT_NEAR(nw.longitude, 360.0 + grid.nw.longitude - 0.5 * grid.tileLonSpan, 1e-9);
  EXPECT_NEAR(se.longitude, 360.0 + grid.se.longitude + 0.5 * grid.tileLonSpan, 1e-9);
  EXPECT_NEAR(nw.latitude, grid.nw.latitude + 0.5 * grid.tileLatSpan, 1e-9);
  EXPECT_NEAR(se.latitude, grid.se.latitude - 0.5 * grid.tileLatSpan, 1e-9);
}

TEST(Map2DTiles, WhatAFrameDoesAfterDrawingTheTiles) {
  // ratio, twoFingers, zoomPending, fits, finished, now, refreshTime -> restart, procedures, and
  // whether the grid's fit was asked (it confirms the altitude as it checks).
  struct Case {
    double ratio;
    bool twoFingers, zoomPending, fits, finished;
    double now, refreshTime;
    bool restart, procedures, asked;
  } cases[] = {
      // Complete and fitting: the tiles show everything.
      {5.0, false, false, true, true, 10.0, 0.0, false, false, true},
      {5.0, false, false, true, false, 10.0, 0.0, false, true, true},
      // Zoom pending: re-rendered once the settle time has passed, not before and not at it.
      {5.0, false, true, true, true, 10.0, 9.9, true, false, false},
      {5.0, false, true, true, true, 10.0, 10.0, false, true, false},
      {5.0, false, true, true, false, 10.0, 9.9, true, true, false},
      // No longer covering the panel (or an altitude-dependent element changed).
      {5.0, false, false, false, true, 10.0, 9.9, true, false, true},
      {5.0, false, false, false, true, 10.0, 11.0, false, true, true},
      // Over the element limit nothing restarts, the legs are drawn directly.
      {10000.5, false, true, false, true, 10.0, 0.0, false, true, false},
      {10000.0, false, true, false, true, 10.0, 0.0, true, false, false},
      // A two-finger gesture waits.
      {5.0, true, true, false, true, 10.0, 0.0, false, false, false},
      {5.0, true, true, false, false, 10.0, 0.0, false, true, false},
  };
  for (const Case& c : cases) {
    bool asked = false;
    const Map2DTiles::AfterDrawing next = Map2DTiles::afterDrawing(
        c.ratio, 10000.0, c.twoFingers, c.zoomPending,
        [&] {
          asked = true;
          return c.fits;
        },
        c.finished, c.now, c.refreshTime);
    const std::string label = std::to_string(c.ratio) + (c.zoomPending ? " pending" : "") +
                              (c.fits ? " fits" : "") + (c.finished ? " finished" : "") + " at " +
                              std::to_string(c.now) + "/" + std::to_string(c.refreshTime);
    EXPECT_EQ(next.restart, c.restart) << label;
    EXPECT_EQ(next.drawProcedures, c.procedures) << label;
    EXPECT_EQ(asked, c.asked) << label;
  }
}

TEST(Map2DTiles, WithoutAPoolOrAKnownAreaTheGridClaimsNothingAndSeesNoChange) {
  struct NoAreas : IChartElementSource {
    IChartElement* getChartElement(int) override { return nullptr; }
    IArea* getArea(int) override { return nullptr; }
  } chart;
  MapView view = viewAt(11.25, 47.5, 800, 480, 20.0);
  std::vector<std::string> log;
  Map2DTileGrid::Services services;
  services.log = [&](const std::string& line) { log.push_back(line); };
  Map2DTileGrid grid(view, services);
  // No render-target pool: no tiles, and the map draws directly.
  EXPECT_FALSE(grid.createRTTs());
  EXPECT_FALSE(grid.hasTiles());
  DisplaySettings settings;
  Map2DRenderQueue queue(&chart, nullptr, view, settings, nullptr);
  EXPECT_FALSE(grid.checkChange(&chart, 431576, ChartPosition(11.0, 48.0),
                                ChartPosition(12.0, 47.0), 2000.0, queue));
  EXPECT_EQ(log, std::vector<std::string>{"Error in worldwide Area Tree.\n"});
}
