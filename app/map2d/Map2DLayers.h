#ifndef MAP2DLAYERS_H_INCLUDED
#define MAP2DLAYERS_H_INCLUDED

#include "ChartPosition.h"
#include "Map2DSettings.h"
#include "MapView.h"

#include <irrlicht.h>

#include <functional>

class Drawer2D;
class IChart;
class IPanel;
class MaterialManager;
class OGLTerrain2DCB;
class TerrainManager;

// The layers of the 2D map under the chart elements, drawn in this order: map tiles (images, or
// flat water, land and ice where the tile index knows a tile is uniform), the raster chart
// backgrounds of the area tree, and the terrain relief image that the terrain thread computes
// for the panel. Each layer is a texture between two map positions, so it follows the view's
// projection and, in track-up, its rotation.
//
// The layers own the terrain image the requests fill and the texture made from the last result.
// Main thread only.
class Map2DLayers {
 public:
  // Material types and shader callbacks of the layers (the material manager's "VertexAlpha",
  // "Terrain2D", "Terrain2DForRasterChart"); without callbacks no terrain is drawn.
  struct Materials {
    irr::video::E_MATERIAL_TYPE vertexAlpha = irr::video::EMT_TRANSPARENT_VERTEX_ALPHA;
    irr::video::E_MATERIAL_TYPE terrain2D = irr::video::EMT_SOLID;
    irr::video::E_MATERIAL_TYPE terrain2DForRasterChart = irr::video::EMT_SOLID;
    OGLTerrain2DCB* terrain2DCallback = nullptr;
    OGLTerrain2DCB* terrain2DForRasterChartCallback = nullptr;
  };
  // The manager's materials; the defaults above for a null manager.
  static Materials materialsOf(const MaterialManager* manager);

  struct Services {
    irr::video::IVideoDriver* driver = nullptr;
    Drawer2D* drawer = nullptr;
    // The panel manager's chart database and its terrain service, asked at each use; either
    // may give null, and its layer is then skipped.
    std::function<IChart*()> chart;
    std::function<TerrainManager*()> terrainManager;
    Materials materials;
    // "media/terrainGradient.png" (the relief's colour ramp), "media/white.png",
    // "media/osmWater.png", "media/osmLand.png", "media/osmIce.png"; null ones are not drawn.
    irr::video::ITexture* terrainGradient = nullptr;
    irr::video::ITexture* white = nullptr;
    irr::video::ITexture* osmWater = nullptr;
    irr::video::ITexture* osmLand = nullptr;
    irr::video::ITexture* osmIce = nullptr;
  };

  // What the panel reads for a frame from its sensors and the context.
  struct FrameInputs {
    double altitude = 0.0;  // metres; 0 without a record
    bool hasGroundSpeed = false;
    double groundSpeed = 0.0;   // knots
    int style2D = 0;            // the context's 2D chart style
    double seconds = 0.0;       // the monotonic clock (getSecs)
    bool terrainEnable = true;  // the display setting of the same name
  };

  // How the terrain was drawn in the last frame that drew it, for the panel's tests.
  struct TerrainPass {
    bool drawn = false;
    bool overBackground = false;  // a tile or raster image lay under it
    irr::video::E_MATERIAL_TYPE material = irr::video::EMT_SOLID;
    irr::video::ITexture* secondTexture = nullptr;
    float normalAlpha = 0.f, warnAlpha = 0.f;
    bool warningColours = false;
  };

  // Ground speeds above this many knots (or none known) switch the terrain's warning colours on:
  // on the ground the terrain around is no warning.
  static constexpr double kWarningGroundSpeed = 15.0;

  // The terrain image's side in pixels for the panel manager's terrain detail level: 1024 for 2
  // (high), 512 for 1 (medium), else 256.
  static int terrainImageSide(int terrainDetailLevel);

  // The view and the options (bgType) stay the panel's and must outlive the layers.
  Map2DLayers(MapView& view, const Map2DOptions& options, const Services& services,
              int terrainDetailLevel);
  // Forgets the terrain requests still out (forgetTerrainRequests) and frees the image and the
  // texture.
  ~Map2DLayers();
  Map2DLayers(const Map2DLayers&) = delete;
  Map2DLayers& operator=(const Map2DLayers&) = delete;

  // Translucent backgrounds and tiles: drawn in white with alpha mapAlpha.
  bool transparentMap = false;
  int mapAlpha = 128;

  // The three layers for the view's current frame.
  void renderBackgroundAndTerrain(const FrameInputs& inputs);
  // The map tiles of the frame (corners normalised: longitudes 0..360).
  void drawTileBackgrounds(IChart* chart, const ChartPosition& nw, const ChartPosition& se);
  // The raster background of an area, or of its descendants `depth` levels down.
  void drawAreaBackgrounds(IChart* chart, int area, const ChartPosition& nw,
                           const ChartPosition& se, bool rtt, int depth);
  // The texture stretched between two map positions.
  void drawImage(irr::video::ITexture* texture, const ChartPosition& nw, const ChartPosition& se,
                 bool rtt);

  // Asks the terrain service for an image of the current frame; the result comes to the
  // requester's OnTerrainImageResult, which hands it to OnTerrainImageResult here.
  void requestTerrainImage(IPanel* requester, bool atOnce = false);
  // Takes a finished image over as the terrain texture (allVoid: no terrain to show).
  void OnTerrainImageResult(const ChartPosition& northWest, const ChartPosition& southEast,
                            irr::video::IImage* image, bool allVoid, float minimum, float average,
                            float maximum);
  // No terrain texture yet, or the last result no longer covers the panel.
  bool needsTerrainImage() const;
  // Forgets every terrain request of the requester; the panel calls it before it goes, the
  // destructor again. The image may then be freed.
  void forgetTerrainRequests();

  bool wasBackgroundDrawn() const { return backgroundDrawn; }
  irr::video::IImage* getTerrainImage() const { return terrainImage; }
  irr::video::ITexture* getTerrainTexture() const { return terrainTexture; }
  const TerrainPass& getLastTerrainPass() const { return lastTerrainPass; }
  const Services& getServices() const { return services; }
  void setServices(const Services& s) { services = s; }

 private:
  // The frame the layers and the terrain requests cover: the rotation-safe square in track-up,
  // else the extended frame.
  void frame(ChartPosition& nw, ChartPosition& se) const;
  void drawTerrain(const FrameInputs& inputs);
  // A quad from the upper-left corner, turned by rotation degrees about it, with the material.
  void drawQuad(const irr::video::SMaterial& material, const irr::core::vector2df& position,
                const irr::core::vector2df& size, float rotation);

  MapView& view;
  const Map2DOptions& options;
  Services services;
  int style2D = 0;
  bool backgroundDrawn = false;

  irr::video::IImage* terrainImage = nullptr;
  irr::video::ITexture* terrainTexture = nullptr;
  ChartPosition terrainNW, terrainSE;
  bool terrainImageFlag = false;
  float terrainMinElevation = 0.f, terrainAverageElevation = 0.f, terrainMaxElevation = 0.f;
  IPanel* requester = nullptr;
  irr::scene::SMeshBuffer* quad = nullptr;
  TerrainPass lastTerrainPass;
};

#endif
