#ifndef WEATHERRENDERER_H_INCLUDED
#define WEATHERRENDERER_H_INCLUDED

#include "IWeatherSymbols.h"
#include "Map2DLabels.h"

#include <irrlicht.h>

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
  void render(const Map2DLabels::RGDContent& content, Map2D* map,
              const irr::core::recti* clip) override;

  // Draws the symbol of one airport into rect (screen pixels), clipped to clip where the
  // drawing takes one; mapAngle is the negative of the map's track-up rotation (degrees).
  void renderCurrentWeather(int chartIndex, const irr::core::recti& rect,
                            const irr::core::recti* clip, float mapAngle);

  // The barb for a wind speed in knots (WIND0 ... WIND50, WIND_ANY from 55 kt on).
  static Texture barbFor(float knots);

  irr::video::ITexture* texture(Texture which) const { return textures[which]; }
  // Width over height of every barb: that of "media/windAny.png", 1 without it.
  float getBarbAspect() const { return barbAspect; }

 private:
  void drawWind(float speed, float direction, const irr::core::recti& rect,
                const irr::core::recti* clip, float mapAngle);
  void drawCeiling(int ceiling, bool lowered, const irr::core::recti& rect,
                   const irr::core::recti* clip);

  ICommonAppContext* context;
  FISDataManager* cache;
  PanelManager* panels;
  irr::video::ITexture* textures[TEXTURE_COUNT] = {};
  float barbAspect = 1.0f;
};

#endif
