#ifndef WEATHERRENDERER_H_INCLUDED
#define WEATHERRENDERER_H_INCLUDED

#include "IWeatherSymbols.h"
#include "Map2DLabels.h"

#include <irrlicht.h>

#include <vector>

class FISDataManager;
class ICommonAppContext;
class Map2D;
class PanelManager;

// The station symbols beside the map's airports: sun or moon, cloud cover, rain, snow, fog,
// thunderstorm, the ceiling in hundreds of feet and a wind barb, drawn from the airport's
// current METAR in the weather cache. The airport renderer queues a symbol with the map's label
// placement when hasRenderableWeather says so; the map then calls render with the placed
// rectangle. Owned by the panel manager's weather part; main thread only.
class WeatherRenderer : public IWeatherSymbols, public Map2DLabels::IRGDCallback {
 public:
  // The symbol textures in the order they are loaded; a file that does not load stays null and
  // its symbol is not drawn.
  enum Texture {
    SUN, MOON, FEW, SCATTERED, BROKEN, OVERCAST, LIGHT_RAIN, HEAVY_RAIN, SNOW, LIGHTNING, FOG,
    WIND_ANY, WIND0, WIND5, WIND10, WIND15, WIND20, WIND25, WIND30, WIND35, WIND40, WIND50,
    TEXTURE_COUNT
  };
  static const char* const kTextureFiles[TEXTURE_COUNT];

  // Loads the textures from the program's "media/". The cache and the panel manager (its chart
  // database and font) are not owned and outlive the renderer.
  WeatherRenderer(ICommonAppContext* context, FISDataManager* cache, PanelManager* panels);

  // True when the cache holds a METAR for the airport (a use of its cache entry).
  bool hasRenderableWeather(int chartIndex) override;

  // The map's call for a placed label item: callback items only; the key is the chart index.
  // The symbol is gathered into the frame's meshes, which flush draws.
  void render(const Map2DLabels::RGDContent& content, Map2D* map,
              const irr::core::recti* clip) override;
  // Draws what render gathered: one mesh per texture and one per text size, in the layer
  // order of a single symbol, all clipped to clip.
  void flush(Map2D* map, const irr::core::recti* clip) override;

  // Draws the symbol of one airport into rect (screen pixels) at once, clipped to clip;
  // mapAngle is the negative of the map's track-up rotation (degrees).
  void renderCurrentWeather(int chartIndex, const irr::core::recti& rect,
                            const irr::core::recti* clip, float mapAngle);

  // The barb for a wind speed in knots (WIND0 ... WIND50, WIND_ANY from 55 kt on).
  static Texture barbFor(float knots);

  irr::video::ITexture* texture(Texture which) const { return textures[which]; }
  // Width over height of every barb: that of "media/windAny.png", 1 without it.
  float getBarbAspect() const { return barbAspect; }

 private:
  // Texts are drawn in two layers: the wind speed beyond the barb, the ceiling over the cover.
  enum TextLayer { SPEED_TEXT, CEILING_TEXT, TEXT_LAYER_COUNT };
  // The texts of one layer at one scale: the font's smoothing follows the scale.
  struct TextBatch {
    irr::core::vector2df scale;
    irr::scene::SMeshBuffer mesh;
  };

  // Gathers the symbol of the airport whose position has that longitude.
  void queueSymbol(int chartIndex, double longitude, const irr::core::recti& rect,
                   const irr::core::recti* clip, float mapAngle);
  void queueWind(float speed, float direction, const irr::core::recti& rect,
                 const irr::core::recti* clip, float mapAngle);
  void queueCeiling(int ceiling, bool lowered, const irr::core::recti& rect,
                    const irr::core::recti* clip);
  // A quad of the texture with its origin point (in units of size) at position, turned
  // counter-clockwise by rotation degrees about it, in screen pixels.
  void queueQuad(Texture which, const irr::core::vector2df& position,
                 const irr::core::vector2df& size, float rotation,
                 const irr::core::vector2df& origin, irr::video::SColor colour,
                 const irr::core::recti* clip);
  void queueQuad(Texture which, const irr::core::recti& rect, irr::video::SColor colour,
                 const irr::core::recti* clip);
  // The text centred or left-aligned in box as the font's draw would place it at its
  // default scale.
  void queueText(TextLayer layer, const wchar_t* text, const irr::core::recti& box, bool hcenter,
                 const irr::core::recti* clip);
  // Where the texts' mesh is drawn: the clip within the viewport.
  irr::core::recti textArea(const irr::core::recti* clip) const;
  bool queued() const;

  ICommonAppContext* context;
  FISDataManager* cache;
  PanelManager* panels;
  irr::video::ITexture* textures[TEXTURE_COUNT] = {};
  float barbAspect = 1.0f;
  irr::scene::SMeshBuffer quads[TEXTURE_COUNT];
  std::vector<TextBatch> texts[TEXT_LAYER_COUNT];
};

#endif
