#ifndef WEATHERRENDERERSTANDIN_H_INCLUDED
#define WEATHERRENDERERSTANDIN_H_INCLUDED

// Stands in for the weather symbols on the map until weather reports are fetched: no airport
// has a report to show. The real renderer is also the map's label callback that draws the
// symbol; the airport renderer finds that role through a cast, so this class stays polymorphic.
class WeatherRenderer {
 public:
  virtual ~WeatherRenderer() = default;
  // Whether current weather is held for the element of that chart index.
  bool hasRenderableWeather(int index) const {
    (void)index;
    return false;
  }
};

#endif
