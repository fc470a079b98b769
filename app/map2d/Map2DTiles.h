#ifndef MAP2DTILES_H_INCLUDED
#define MAP2DTILES_H_INCLUDED

#include "ChartPosition.h"
#include "MapView.h"

#include <irrlicht.h>

#include <functional>

// The maths of the 2D map's render-to-texture tiles: the tile size and grid for a screen and
// panel, the grid's frame around the view, each tile's frame, the growing render budget and
// the triggers of a re-render. Values only; the panel claims the textures and draws.
class Map2DTiles {
 public:
  // The frame the whole grid covers, fixed when a full re-render starts.
  struct Grid {
    int size = 0;  // tile edge, pixels
    int columns = 1, rows = 1;
    ChartPosition nw{0.0, 0.0}, se{0.0, 0.0};
    double lonPerPixel = 0.0, latPerPixel = 0.0;
    double tileLonSpan = 0.0, tileLatSpan = 0.0;
  };

  // Aircraft altitude change (m) above which altitude-dependent symbols are checked: 250 ft.
  static constexpr double kAltitudeCheckMetres = 76.2;

  // 2 to the power of the integer part of log2(x); 1 for x below 2.
  static int powerOfTwoBelow(double x);
  // The tile edge for a screen: large enough for the screen's diagonal and twice its longer
  // side, a power of two within the driver's maximum texture size.
  static int tileSize(int screenWidth, int screenHeight, int maxTextureWidth, int maxTextureHeight);
  // Columns and rows for a panel: about twice the panel, and at least enough to cover it in
  // every rotation of the track-up view. A tile size below 1 gives 1 x 1.
  static void gridSize(int panelWidth, int panelHeight, int size, int& columns, int& rows);
  // The grid centred on the view (the view's parameter updates done), latitudes within +-89.
  static Grid gridAroundView(const MapView& view, int size, int columns, int rows);
  // Puts the tile's frame, and the frame widened by the symbol size, into the view, for the
  // projection and the queries of the tile's render pass.
  static void setTileFrame(const Grid& grid, int row, int column, MapView& view);
  // The budget of the n-th frame of continued rendering: 0.03 s + 0.004 s per frame, at most
  // 0.15 s.
  static double continueBudget(int continueCount);
  // Whether the altitude has moved far enough, with the map zoomed in far enough, to check
  // the altitude-dependent symbols.
  static bool isAltitudeCheckDue(double degAreaRatio, double rttAltitude, double altitude);
  // The frame of that check: the grid widened by half a tile at the current zoom; west and
  // east in 0..360.
  static void altitudeCheckFrame(const Grid& grid, const MapView& view, ChartPosition& nw,
                                 ChartPosition& se);
  // Whether the grid's corners on the panel (north-west p0, south-east p1) still cover it.
  static bool coversPanel(const irr::core::vector2df& p0, const irr::core::vector2df& p1,
                          int panelWidth, int panelHeight);

  // What a frame does after drawing the tiles: ask for a full re-render at the next frame, and
  // draw the flight plan over the tiles because they do not show it (yet).
  struct AfterDrawing {
    bool restart = false;
    bool drawProcedures = false;
  };
  // ratio over areaLimit: no chart elements, no re-render, the flight plan drawn directly; a
  // two-finger gesture waits; a grid that waits to settle (zoomPending) or no longer fits is
  // re-rendered once now has passed refreshTime. fitting is asked only when nothing else
  // decides (it confirms the altitude as it checks).
  static AfterDrawing afterDrawing(double ratio, double areaLimit, bool twoFingers,
                                   bool zoomPending, const std::function<bool()>& fitting,
                                   bool finished, double now, double refreshTime);
};

#endif
