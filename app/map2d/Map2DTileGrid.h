#ifndef MAP2DTILEGRID_H_INCLUDED
#define MAP2DTILEGRID_H_INCLUDED

#include "Map2DTiles.h"

#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

class Drawer2D;
class IChartElementRenderer;
class IChartElementSource;
class Map2D;
class Map2DRenderQueue;
class MapView;
class PanelManager;

// The 2D map's chart content rendered once into a grid of square render-target tiles from the
// panel manager's pool, a few at a time within a budget, and drawn every frame as textured
// quads: stretched after a zoom, moved after a pan, turned in track-up. The panel keeps the
// state flags (restart pending, settle pending, finished); this grid holds the textures, the
// grid's frame and the cursor of the tile being rendered. Main thread only.
class Map2DTileGrid {
 public:
  struct Services {
    irr::video::IVideoDriver* driver = nullptr;
    Drawer2D* drawer = nullptr;
    // The pool of render targets; null: no tiles.
    std::function<PanelManager*()> pool;
    // Seconds of a monotonic clock (getSecs, so that tests can hold it).
    std::function<double()> clock;
    // What the altitude check asks: the renderers (table of ten, may be null) with the map
    // they draw.
    IChartElementRenderer** renderers = nullptr;
    Map2D* map = nullptr;
    // The log file and standard output.
    std::function<void(const std::string&)> log;
  };

  Map2DTileGrid(MapView& view, const Services& services);
  ~Map2DTileGrid();
  Map2DTileGrid(const Map2DTileGrid&) = delete;
  Map2DTileGrid& operator=(const Map2DTileGrid&) = delete;

  // Hands the old tiles back and claims a grid for the screen and the view's panel size under
  // the pool's current page; false (and no tiles) when the pool or a render target is missing.
  bool createRTTs();
  // Hands every tile back to the pool.
  void release();
  bool hasTiles() const { return !tiles.empty(); }

  // Starts a full re-render: the grid is placed about the view, every tile cleared, and the
  // first 0.03 s of content rendered. True when the grid is complete already.
  bool renderIntoRTTs(Map2DRenderQueue& queue);
  // Renders tiles from the cursor on until the budget (seconds) is spent, at least one tile's
  // step per call; true once the last tile is complete. The render target and the viewport are restored before it returns.
  bool continueRTTRender(Map2DRenderQueue& queue, double budget);
  // The grid on the panel (the viewport is the panel's).
  void drawRTTs();
  // Whether the grid still covers the panel and no altitude-dependent element changed since the
  // altitude last confirmed (the check looks at the chart only when it is due); the confirmed
  // altitude follows the given one.
  bool areRTTsFitting(double altitude, IChartElementSource* chart, Map2DRenderQueue& queue);
  // Whether an element of the area (a node recursively) strictly inside the frame looks
  // different at the new altitude than at the confirmed one.
  bool checkChange(IChartElementSource* chart, int area, const ChartPosition& nw,
                   const ChartPosition& se, double newAltitude, Map2DRenderQueue& queue);

  const Map2DTiles::Grid& getGrid() const { return grid; }
  int getColumns() const { return columns; }
  int getRows() const { return rows; }
  int getPage() const { return page; }
  // The aircraft altitude (m) at which the altitude-dependent content was last confirmed.
  double rttAltitude = 0.0;

 private:
  irr::core::vector2df gridCorner(bool southEast) const;
  void bindTile(int row, int column, bool clear);

  MapView& view;
  Services services;
  std::vector<irr::video::ITexture*> tiles;  // row by row from the north-west
  PanelManager* owner = nullptr;              // the pool the tiles came from
  int page = 0;
  int size = 0;
  int columns = 1, rows = 1;
  Map2DTiles::Grid grid;
  int row = 0, column = 0;
  bool tileFresh = true;
};

#endif
