#ifndef IWEATHERSYMBOLS_H_INCLUDED
#define IWEATHERSYMBOLS_H_INCLUDED

// The station symbols of the map's airports as the airport renderer asks for them. The weather
// library, which lies above the renderers, implements it; its symbol renderer is also the map's
// label callback (Map2D::IRGDCallback) that draws the symbol, which the airport renderer finds
// through a cast.
class IWeatherSymbols {
 public:
  virtual ~IWeatherSymbols() = default;
  // Whether the airport of that chart index has a current report the symbol can show. The
  // look-up counts as a use of the weather cache's entry.
  virtual bool hasRenderableWeather(int chartIndex) = 0;
};

#endif
