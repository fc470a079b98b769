#include "Map2DTileGrid.h"

#include "AreaLeaf.h"
#include "AreaNode.h"
#include "Drawer2D.h"
#include "Geodesy.h"
#include "IChartElement.h"
#include "IChartElementRenderer.h"
#include "IChartElementSource.h"
#include "IrrCompat.h"
#include "Map2DRenderQueue.h"
#include "MapView.h"
#include "PanelManager.h"

#include <cmath>
#include <string>

using irr::core::recti;
using irr::core::vector2df;

namespace {

// The smallest tile worth a render target, and the most tiles a panel claims: a driver that
// reports a tiny texture limit would otherwise ask for thousands of them.
constexpr int kMinTileSize = 64;
constexpr int kMaxTiles = 64;
// The first part of a full re-render, in seconds.
constexpr double kFirstBudget = 0.03;
// Elements on the frame's edge are judged by the neighbouring check.
constexpr double kInsideMargin = 1e-8;

bool usable(const vector2df& p) {
  return std::isfinite(p.X) && std::isfinite(p.Y) && std::fabs(p.X) < 1e7f &&
         std::fabs(p.Y) < 1e7f;
}

// Keeps the drawer's blend and the driver's viewport and gives them back, and the screen as
// the render target, whatever path leaves the tile work.
class TargetGuard {
 public:
  TargetGuard(irr::video::IVideoDriver* driver, Drawer2D* drawer)
      : driver(driver), drawer(drawer), viewPort(driver->getViewPort()),
        blend(drawer ? drawer->getBlend() : Drawer2D::Blend::OVER) {}
  ~TargetGuard() {
    compat::setRenderTarget(driver, nullptr, compat::ECBF_NONE);
    driver->setViewPort(viewPort);
    if (drawer) drawer->setBlend(blend);
  }
  TargetGuard(const TargetGuard&) = delete;
  TargetGuard& operator=(const TargetGuard&) = delete;

 private:
  irr::video::IVideoDriver* driver;
  Drawer2D* drawer;
  recti viewPort;
  Drawer2D::Blend blend;
};

}  // namespace

Map2DTileGrid::Map2DTileGrid(MapView& view, const Services& services)
    : view(view), services(services) {}

Map2DTileGrid::~Map2DTileGrid() { release(); }

void Map2DTileGrid::release() {
  for (irr::video::ITexture* tile : tiles)
    if (owner) owner->removeRequest(tile, this, page);
  tiles.clear();
  owner = nullptr;
}

bool Map2DTileGrid::createRTTs() {
  release();
  PanelManager* pool = services.pool ? services.pool() : nullptr;
  if (!pool || !services.driver) return false;
  page = pool->getCurrentPage();
  const irr::core::dimension2du most = services.driver->getMaxTextureSize();
  size = Map2DTiles::tileSize(view.screenWidth, view.screenHeight, int(most.Width),
                              int(most.Height));
  if (services.log) services.log("rttSize: " + std::to_string(size) + "\n");
  Map2DTiles::gridSize(view.panelWidth, view.panelHeight, size, columns, rows);
  if (size < kMinTileSize || columns * rows > kMaxTiles) return false;
  owner = pool;
  for (int i = 0; i < columns * rows; ++i) {
    irr::video::ITexture* tile = pool->requestRTT(this, page, size);
    if (!tile) {
      release();
      return false;
    }
    tiles.push_back(tile);
  }
  row = column = 0;
  tileFresh = true;
  return true;
}

void Map2DTileGrid::bindTile(int tileRow, int tileColumn, bool clear) {
  irr::video::ITexture* tile = tiles[std::size_t(tileRow * columns + tileColumn)];
  // Cleared to transparent black: the tiles hold their colour premultiplied by its alpha, so
  // that drawn over the backgrounds (the LAYER blend) they give the pixels of drawing directly.
  compat::setRenderTarget(services.driver, tile, clear ? compat::ECBF_COLOR : compat::ECBF_NONE,
                          irr::video::SColor(0, 0, 0, 0));
  services.driver->setViewPort(recti(0, 0, size, size));
}

bool Map2DTileGrid::renderIntoRTTs(Map2DRenderQueue& queue) {
  if (tiles.empty()) return true;
  view.calculateResolutionParameters();
  view.calculateViewPortParameters();
  grid = Map2DTiles::gridAroundView(view, size, columns, rows);
  queue.notifyPreRTTRender();
  {
    TargetGuard guard(services.driver, services.drawer);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) bindTile(r, c, true);
  }
  row = column = 0;
  tileFresh = true;
  return continueRTTRender(queue, kFirstBudget);
}

bool Map2DTileGrid::continueRTTRender(Map2DRenderQueue& queue, double budget) {
  if (tiles.empty()) return true;
  TargetGuard guard(services.driver, services.drawer);
  double mark = services.clock();
  double remaining = budget;
  // Every call goes on with at least one tile, so that a busy machine still gets them done.
  bool first = true;
  while (row < rows) {
    if (!first && services.clock() - mark > remaining) return false;
    first = false;
    Map2DTiles::setTileFrame(grid, row, column, view);
    bindTile(row, column, false);
    // Drawn over transparent black, the colour lands premultiplied by its alpha. The exact
    // coverage (the INTO_LAYER blend) takes a second pass per draw and made a rebuild six
    // times slower on a software driver; only translucent fills come out a little lighter.
    if (services.drawer) services.drawer->setBlend(Drawer2D::Blend::OVER);
    if (tileFresh) {
      queue.prepareRender(true);
      tileFresh = false;
    }
    const double before = services.clock();
    const bool complete = queue.continueRender(true, remaining);
    mark = services.clock();
    remaining -= mark - before;
    if (!complete) return false;
    // The renderers' closing step and the flight plan go into the tile too.
    queue.finishRender(true);
    tileFresh = true;
    if (++column >= columns) {
      column = 0;
      ++row;
    }
  }
  row = 0;
  return true;
}

vector2df Map2DTileGrid::gridCorner(bool southEast) const {
  return view.calcScreenCoordinatesf32(southEast ? grid.se : grid.nw, false);
}

void Map2DTileGrid::drawRTTs() {
  Drawer2D* drawer = services.drawer;
  if (tiles.empty() || !drawer) return;
  vector2df p0 = gridCorner(false);
  const vector2df p1 = gridCorner(true);
  if (!usable(p0) || !usable(p1)) return;
  const float tw = (p1.X - p0.X) / float(columns), th = (p1.Y - p0.Y) / float(rows);
  if (!(tw > 0.f) || !(th > 0.f)) return;
  const bool trackUp = view.viewMode == 3;
  // Unstretched and unturned, the tiles lie on whole pixels and are copied one to one.
  if (!trackUp && std::fabs(tw - float(size)) < 1e-3f && std::fabs(th - float(size)) < 1e-3f)
    p0 = vector2df(std::round(p0.X), std::round(p0.Y));
  const Drawer2D::Blend blend = drawer->getBlend();
  drawer->setBlend(Drawer2D::Blend::LAYER);
  drawer->setColor(irr::video::SColor(0xffffffff));
  drawer->setTextureCoordinates();
  const bool mirror = owner && owner->shallMirrorRTTsVertically();
  if (mirror) drawer->setMirroring(false, true);
  const float rotation = trackUp ? float(view.topTrack) : 0.f;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      vector2df corner(p0.X + float(c) * tw, p0.Y + float(r) * th);
      if (trackUp) corner = view.rotatePanelPoint(corner);
      drawer->draw(tiles[std::size_t(r * columns + c)], corner, vector2df(tw, th), rotation,
                   vector2df(0.f, 0.f));
    }
  }
  if (mirror) drawer->setMirroring(false, true);
  drawer->setBlend(blend);
}

bool Map2DTileGrid::areRTTsFitting(double altitude, IChartElementSource* chart,
                                   Map2DRenderQueue& queue) {
  if (Map2DTiles::isAltitudeCheckDue(view.currentDegAreaOverScreenArea, rttAltitude, altitude)) {
    ChartPosition nw, se;
    Map2DTiles::altitudeCheckFrame(grid, view, nw, se);
    const std::vector<int> areas =
        chart ? chart->getBestFittingAreaList(nw, se, 0.5) : std::vector<int>();
    for (int area : areas) {
      if (checkChange(chart, area, nw, se, altitude, queue)) {
        rttAltitude = altitude;
        return false;
      }
    }
    rttAltitude = altitude;
  }
  return Map2DTiles::coversPanel(gridCorner(false), gridCorner(true), view.panelWidth,
                                 view.panelHeight);
}

bool Map2DTileGrid::checkChange(IChartElementSource* chart, int areaIndex, const ChartPosition& nw,
                                const ChartPosition& se, double newAltitude,
                                Map2DRenderQueue& queue) {
  IArea* area = chart ? chart->getArea(areaIndex) : nullptr;
  if (!area) {
    if (services.log) services.log("Error in worldwide Area Tree.\n");
    return false;
  }
  if (!areaOverlaps(*area, nw, se)) return false;
  if (!area->isLeaf()) {
    const auto* node = dynamic_cast<const AreaNode*>(area);
    if (!node) return false;
    for (int child : node->getChildren())
      if (checkChange(chart, child, nw, se, newAltitude, queue)) return true;
    return false;
  }
  const auto* leaf = dynamic_cast<const AreaLeaf*>(area);
  if (!leaf) return false;
  const double east = transformLongitude(se.longitude, nw.longitude);
  const std::vector<int32_t>& elements = leaf->getElements();
  // Judged on the static bytes first: most elements never change with the altitude.
  const std::vector<uint8_t>& mayChange =
      queue.mayPotentiallyChangeMap(*leaf, rttAltitude, newAltitude);
  for (std::size_t i = 0; i < mayChange.size(); ++i) {
    if (!mayChange[i]) continue;
    IChartElement* element = chart->getChartElement(elements[i]);
    if (!element) continue;
    const ChartPosition p = element->getPosition();
    const double lon = transformLongitude(p.longitude, nw.longitude);
    const bool inside = lon >= kInsideMargin && lon <= east - kInsideMargin &&
                        p.latitude >= se.latitude + kInsideMargin &&
                        p.latitude <= nw.latitude - kInsideMargin;
    IChartElementRenderer* renderer = rendererOfType(services.renderers, element->getType());
    if (inside && renderer &&
        renderer->will2DMapChange(services.map, element, rttAltitude, newAltitude))
      return true;
  }
  return false;
}
