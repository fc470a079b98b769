/*
 * Draws what lies under the map's symbols: map tiles, then raster charts, then a terrain picture
 * shaded on the graphics card. Each background image that gets drawn sets a flag, and the terrain
 * pass reads it to choose between full colours and a translucent hill shade, so the backgrounds
 * have to come first. The terrain picture arrives separately: a request hands one reusable image
 * to the terrain manager, and the result call turns it into a texture with its own corners and
 * height range. Requests are filed under the panel that made them and are withdrawn when the panel
 * changes or the layers are destroyed.
 */
#include "Map2DLayers.h"

#include "AreaNode.h"
#include "Drawer2D.h"
#include "Geodesy.h"
#include "IChart.h"
#include "IPanel.h"
#include "MaterialManager.h"
#include "MathUtils.h"
#include "OGLTerrain2DCB.h"
#include "OSMTileIndex.h"
#include "TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>

using irr::core::vector2df;
using irr::video::SColor;

namespace {

// The limit keeps later conversions to int in range, and the check also drops points that are not
// numbers.
bool drawablePoint(const vector2df& p) {
  return std::isfinite(p.X) && std::isfinite(p.Y) && std::fabs(p.X) < 1e8f && std::fabs(p.Y) < 1e8f;
}

}  // namespace

Map2DLayers::Materials Map2DLayers::materialsOf(const MaterialManager* manager) {
  Materials m;
  if (!manager) return m;
  m.vertexAlpha = manager->getMaterialType("VertexAlpha");
  m.terrain2D = manager->getMaterialType("Terrain2D");
  m.terrain2DForRasterChart = manager->getMaterialType("Terrain2DForRasterChart");
  m.terrain2DCallback = manager->terrain2DCallback;
  m.terrain2DForRasterChartCallback = manager->terrain2DForRasterChartCallback;
  return m;
}

int Map2DLayers::terrainImageSide(int terrainDetailLevel) {
  // Any level other than 1 and 2 gets the smallest side, 256.
  return terrainDetailLevel == 2 ? 1024 : terrainDetailLevel == 1 ? 512 : 256;
}

Map2DLayers::Map2DLayers(MapView& view, const Map2DOptions& options, const Services& services,
                         int terrainDetailLevel)
    : view(view), options(options), services(services) {
  if (services.driver) {
    const irr::u32 side = irr::u32(terrainImageSide(terrainDetailLevel));
    // Created once and handed out with every request. Without a driver it stays unset and
    // requestTerrainImage does nothing.
    terrainImage = services.driver->createImage(irr::video::ECF_A8R8G8B8, {side, side});
  }
  quad = new irr::scene::SMeshBuffer();
  // The vertices are rewritten for each draw, so a hardware buffer would gain nothing.
  quad->setHardwareMappingHint(irr::scene::EHM_NEVER);
  // Matches the corner order in drawQuad: top left, top right, bottom left, bottom right. The two
  // triangles share the diagonal from 1 to 2.
  const irr::u16 indices[6] = {0, 1, 2, 1, 3, 2};
  for (irr::u16 i : indices) quad->Indices.push_back(i);
}

Map2DLayers::~Map2DLayers() {
  // Goes first, because pending requests refer to the image that is dropped below.
  forgetTerrainRequests();
  if (terrainTexture && services.driver) services.driver->removeTexture(terrainTexture);
  if (terrainImage) terrainImage->drop();
  quad->drop();
}

// Does nothing if no request was made. The requester is cleared even when the manager is already
// gone.
void Map2DLayers::forgetTerrainRequests() {
  if (!requester) return;
  if (TerrainManager* manager = services.terrainManager ? services.terrainManager() : nullptr)
    manager->deleteTerrainImageRequestsFromCaller(requester);
  requester = nullptr;
}

void Map2DLayers::frame(ChartPosition& nw, ChartPosition& se) const {
  // View mode 3 turns the map, so it takes the rotated corners; the other modes take the extended
  // ones.
  if (view.viewMode == 3) {
    nw = view.rotatedNW;
    se = view.rotatedSE;
  } else {
    nw = view.extendedNW;
    se = view.extendedSE;
  }
}

void Map2DLayers::renderBackgroundAndTerrain(const FrameInputs& inputs) {
  // Reset for each frame; drawImage sets it and drawTerrain relies on it.
  backgroundDrawn = false;
  style2D = inputs.style2D;
  Drawer2D* drawer = services.drawer;
  irr::video::E_MATERIAL_TYPE savedMaterial = irr::video::EMT_SOLID;
  if (transparentMap && drawer) {
    savedMaterial = drawer->getMaterialType();
    drawer->setMaterialType(services.materials.vertexAlpha);
    // The map's transparency goes in as the alpha of the draw colour. Clamping comes before the
    // unsigned conversion, where a negative value would wrap: -5 gives 0 and 300 gives 255.
    drawer->setColor(SColor(irr::u32(std::min(255, std::max(0, mapAlpha))), 255, 255, 255));
  }

  if (IChart* chart = services.chart ? services.chart() : nullptr) {
    ChartPosition nw, se;
    frame(nw, se);
    // Asks with the corners as the view gives them; only the tile and overlap steps below work
    // with the converted ones.
    const std::vector<int> areas = chart->getBestFittingAreaList(nw, se, 0.5);
    nw = ChartPosition(Angle0to360(nw.longitude), Latitudinize(nw.latitude));
    se = ChartPosition(Angle0to360(se.longitude), Latitudinize(se.latitude));
    // Tiles go first so that the area charts lie over them.
    if (map2dStyle(inputs.style2D).tiles) drawTileBackgrounds(chart, nw, se);
    // How many levels drawAreaBackgrounds may go down from each fitting area.
    const int depth = view.viewMode == 3 ? 2 : 1;
    for (int area : areas) drawAreaBackgrounds(chart, area, nw, se, false, depth);
  }

  // Undone before the terrain pass, which brings a material and alphas of its own.
  if (transparentMap && drawer) {
    drawer->setMaterialType(savedMaterial);
    drawer->setColor(SColor(255, 255, 255, 255));
  }
  // Cleared here so that a frame without terrain does not report the previous pass; drawTerrain
  // replaces the record once it gets through.
  lastTerrainPass.drawn = false;
  if (terrainTexture && inputs.terrainEnable && !terrainImageFlag) drawTerrain(inputs);
}

void Map2DLayers::drawTerrain(const FrameInputs& inputs) {
  const Materials& m = services.materials;
  // The shader callback has to belong to the material chosen below, and both depend on whether a
  // background was drawn.
  OGLTerrain2DCB* callback =
      backgroundDrawn ? m.terrain2DForRasterChartCallback : m.terrain2DCallback;
  if (!callback || !services.drawer) return;
  // The picture is placed by its own corners, not the view's, so an older one still sits correctly
  // on the map until the next arrives.
  const vector2df p0 = view.calcScreenCoordinatesf32(terrainNW, false);
  const vector2df p1 = view.calcScreenCoordinatesf32(terrainSE, false);
  if (!drawablePoint(p0) || !drawablePoint(p1)) return;

  TerrainPass pass;
  pass.overBackground = backgroundDrawn;
  if (backgroundDrawn) {
    // A hill shade over the chart or tiles, which must stay readable through it.
    pass.material = m.terrain2DForRasterChart;
    pass.secondTexture = services.white;
    pass.normalAlpha = 0.5f;
    pass.warnAlpha = 0.85f;
  } else {
    pass.material = m.terrain2D;
    pass.secondTexture = services.terrainGradient;
    pass.normalAlpha = 1.f;
    pass.warnAlpha = 1.f;
  }
  // Without a known ground speed the warning colours stay on; with one they need more than the
  // threshold.
  pass.warningColours = !inputs.hasGroundSpeed || inputs.groundSpeed > kWarningGroundSpeed;
  // The callback comes from the material manager and can be shared, so all its values are set
  // again before each draw.
  callback->setAlpha(pass.normalAlpha, pass.warnAlpha);
  const Map2DStyle& style = map2dStyle(inputs.style2D);
  callback->setAmbientLight(style.ambientLight1, style.ambientLight2);
  callback->setWaterColor(style.waterColor);
  callback->setMinColor(style.lowestColor);
  callback->setHeightLimits(terrainMinElevation, terrainAverageElevation, terrainMaxElevation,
                            float(inputs.altitude));
  callback->setWarningColorsEnabled(pass.warningColours);
  // The light circles once every 40 s.
  const double a = inputs.seconds * 0.1570796327;
  callback->setLightDirection(irr::core::vector3df(float(std::cos(a)), -1.f, float(std::sin(a))));

  irr::video::SMaterial material;
  set2DMaterialParams(material, irr::video::ETC_CLAMP_TO_EDGE, irr::video::ETC_CLAMP_TO_EDGE,
                      pass.material);
  material.setTexture(0, terrainTexture);
  material.setTexture(1, pass.secondTexture);
  // The texels carry a height split over two bytes: blending neighbours would make false
  // heights where the low byte wraps.
  material.TextureLayer[0].BilinearFilter = false;
  material.TextureLayer[0].TrilinearFilter = false;
  material.TextureLayer[0].AnisotropicFilter = 0;

  // One pixel is added so that the last one is covered as well: corners at 100 and 300 give a
  // width of 201.
  const vector2df size(p1.X - p0.X + 1.f, p1.Y - p0.Y + 1.f);
  if (view.viewMode == 3) {
    // Only the north-west corner is turned about the panel; drawQuad then turns the rest about
    // that corner. The size is cut to whole pixels here but rounded in the other branch: 200.7
    // gives 200 here and 201 there.
    const vector2df at = view.rotatePanelPoint(p0);
    drawQuad(
        material,
        vector2df(float(roundHalfAwayFromZero<int>(at.X)), float(roundHalfAwayFromZero<int>(at.Y))),
        vector2df(float(int(size.X)), float(int(size.Y))), float(view.topTrack));
  } else {
    drawQuad(
        material,
        vector2df(float(roundHalfAwayFromZero<int>(p0.X)), float(roundHalfAwayFromZero<int>(p0.Y))),
        vector2df(float(roundHalfAwayFromZero<int>(size.X)),
                  float(roundHalfAwayFromZero<int>(size.Y))),
        0.f);
  }
  pass.drawn = true;
  lastTerrainPass = pass;
}

void Map2DLayers::drawQuad(const irr::video::SMaterial& material, const vector2df& position,
                           const vector2df& size, float rotation) {
  // Negated so that sizes that are not numbers are dropped together with empty and reversed ones.
  if (!(size.X > 1e-4f) || !(size.Y > 1e-4f)) return;
  const double rad = rotation * M_PI / 180.0;
  const float c = float(std::cos(rad)), s = float(std::sin(rad));
  const vector2df corners[4] = {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}};
  const SColor white(255, 255, 255, 255);
  quad->Vertices.set_used(0);
  // Turns each corner counter-clockwise on the screen about `position`. At 90 degrees the top
  // right corner of a quad 200 wide lands 200 pixels above it. The unit corners also serve as
  // texture coordinates, so the whole texture is shown.
  for (const vector2df& corner : corners) {
    const vector2df d = corner * size;
    quad->Vertices.push_back(irr::video::S3DVertex(position.X + d.X * c + d.Y * s,
                                                   position.Y - d.X * s + d.Y * c, 1.f, 0.f, 0.f,
                                                   -1.f, white, corner.X, corner.Y));
  }
  // Only the vertices have changed; the indices stay as the constructor set them.
  quad->setDirty(irr::scene::EBT_VERTEX);
  quad->Material = material;
  services.drawer->draw2DMeshBuffer(quad);
}

void Map2DLayers::drawTileBackgrounds(IChart* chart, const ChartPosition& nw,
                                      const ChartPosition& se) {
  if (!chart) return;
  const double screenArea = double(view.screenWidth) * view.screenHeight;
  if (!(screenArea > 0.0)) return;
  // The panel's share of the screen: 960 x 540 on 1920 x 1080 gives 0.25, doubled to 0.5 in view
  // mode 3.
  double share = double(view.panelWidth) * view.panelHeight / screenArea;
  if (view.viewMode == 3) share *= 2.0;
  std::list<OSMTileIndex> tiles;
  addBestResolutionTileIndices(tiles, nw, se, share, 921600.0, 11);
  for (const OSMTileIndex& tile : tiles) {
    irr::video::ITexture* texture = nullptr;
    // Content 0 has a picture of its own from the chart; 1 to 3 share one texture each for water,
    // land and ice. A tile whose texture is null is skipped, which leaves the flag for the terrain
    // pass untouched.
    switch (tile.getContent()) {
      case 0:
        texture = chart->getTileTexture(tile);
        break;
      case 1:
        texture = services.osmWater;
        break;
      case 2:
        texture = services.osmLand;
        break;
      case 3:
        texture = services.osmIce;
        break;
      default:
        break;
    }
    if (texture) drawImage(texture, tile.getNWEdge(), tile.getSEEdge(), false);
  }
}

void Map2DLayers::drawAreaBackgrounds(IChart* chart, int area, const ChartPosition& nw,
                                      const ChartPosition& se, bool rtt, int depth) {
  IArea* a = chart ? chart->getArea(area) : nullptr;
  if (!a) return;
  // A node is replaced by its children until `depth` is used up or a leaf is reached. With depth 1
  // the children are drawn, with depth 2 the grandchildren where there are any.
  if (depth > 0 && !a->isLeaf()) {
    if (const auto* node = dynamic_cast<const AreaNode*>(a)) {
      for (int child : node->getChildren())
        drawAreaBackgrounds(chart, child, nw, se, rtt, depth - 1);
      return;
    }
  }
  // Tested only for areas that are about to be drawn, so no chart texture is asked for outside the
  // frame.
  if (!frameOverlapsArea(nw, se, a->getNWEdge(), a->getSEEdge())) return;
  irr::video::ITexture* texture = nullptr;
  if (options.bgType == IArea::AUTO) {
    // Automatic raster charts only over the map tiles' style; the first kind the area has.
    if (style2D == 2) {
      for (IArea::BgType kind : {IArea::VFR, IArea::IFR, IArea::IFRH}) {
        texture = chart->getTexture(kind, area);
        if (texture) break;
      }
    }
  } else {
    // A fixed chart type has no fallback: an area without that kind stays empty.
    texture = chart->getTexture(options.bgType, area);
  }
  if (texture) drawImage(texture, a->getNWEdge(), a->getSEEdge(), rtt);
}

void Map2DLayers::drawImage(irr::video::ITexture* texture, const ChartPosition& nw,
                            const ChartPosition& se, bool rtt) {
  if (!texture || !services.drawer) return;
  // Set before the corner check, so an image that cannot be placed still makes the terrain pass
  // use its translucent form.
  backgroundDrawn = true;
  const vector2df p0 = view.calcScreenCoordinatesf32(nw, rtt);
  const vector2df p1 = view.calcScreenCoordinatesf32(se, rtt);
  if (!drawablePoint(p0) || !drawablePoint(p1)) return;
  Drawer2D* drawer = services.drawer;
  // Clamping keeps an image's edge from blending with its opposite edge, which would show as seams
  // between neighbours. Repeat is set again afterwards for the drawer's other users.
  drawer->setTextureWrap(irr::video::ETC_CLAMP, irr::video::ETC_CLAMP);
  if (view.viewMode == 3 && !rtt)
    drawer->draw(texture, view.rotatePanelPoint(p0), p1 - p0, float(view.topTrack));
  else
    drawer->draw(texture, p0, p1 - p0);
  drawer->setTextureWrap(irr::video::ETC_REPEAT, irr::video::ETC_REPEAT);
}

void Map2DLayers::requestTerrainImage(IPanel* panel, bool atOnce) {
  TerrainManager* manager = services.terrainManager ? services.terrainManager() : nullptr;
  if (!manager || !terrainImage || !panel) return;
  // Requests are deleted by panel, so those of the old one must go before its pointer is
  // overwritten.
  if (requester && requester != panel) forgetTerrainRequests();
  ChartPosition nw, se;
  frame(nw, se);
  // The latitude is held within the poles, as the view's frame can reach past them: 95 becomes 90.
  const ChartPosition northWest(Angle0to360(nw.longitude),
                                std::min(90.0, std::max(-90.0, nw.latitude)));
  const ChartPosition southEast(Angle0to360(se.longitude),
                                std::min(90.0, std::max(-90.0, se.latitude)));
  requester = panel;
  manager->requestTerrainImage(panel, northWest, southEast, terrainImage, atOnce);
}

void Map2DLayers::OnTerrainImageResult(const ChartPosition& northWest,
                                       const ChartPosition& southEast, irr::video::IImage* image,
                                       bool allVoid, float minimum, float average, float maximum) {
  irr::video::IVideoDriver* driver = services.driver;
  // The old texture goes in any case. If the result has no image, none is left and
  // needsTerrainImage asks again.
  if (terrainTexture && driver) driver->removeTexture(terrainTexture);
  terrainTexture = nullptr;
  terrainMinElevation = minimum;
  terrainAverageElevation = average;
  terrainMaxElevation = maximum;
  terrainNW = northWest;
  terrainSE = southEast;
  // A picture without any heights still gets its texture and corners but is not drawn. As it
  // counts as covering the view, it is not requested over and over.
  terrainImageFlag = allVoid;
  if (!image || !driver) return;
  char name[32];
  std::snprintf(name, sizeof name, "%p", static_cast<void*>(image));
  // Smaller levels would average texels whose height is split over two bytes. The flag applies to
  // all textures the driver creates, so its old value is put back.
  const bool mipMaps = driver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS);
  driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
  terrainTexture = driver->addTexture(name, image);
  driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, mipMaps);
}

bool Map2DLayers::needsTerrainImage() const {
  // Zooming out or moving beyond the corners of the last picture is enough to need a new one.
  return !terrainTexture || !view.doesCoverScreen(terrainNW, terrainSE);
}
