#ifndef SKYCONDITION_H_INCLUDED
#define SKYCONDITION_H_INCLUDED

#include <cstdint>

// What a station symbol on the map shows of one METAR: the cloud layer that matters, the wind,
// day or night and the kinds of weather. A plain value; every Metar keeps one, computed from
// its tokens on first use (Metar::getSkyCondition).
struct SkyCondition {
  // The height of `ceiling` when no layer was reported.
  static constexpr int32_t kNoLayer = 1000000000;

  // Cover of the chosen layer (Ceiling::Type): 0 clear, 1 few, 2 scattered, 3 broken,
  // 4 overcast.
  int32_t cover = 0;
  // Feet above ground of the chosen layer; kNoLayer without one, -1 after a clear-sky group.
  int32_t ceiling = kNoLayer;
  // Degrees the wind comes from, and its speed in knots.
  float windDirection = 0.0f;
  float windSpeed = 0.0f;
  // The local solar time of the report lies before 08:00 or after 20:00.
  bool night = false;
  // At most 4999 m visibility, or fog, smoke, volcanic ash, dust or sand.
  bool reducedVisibility = false;
  // Heavy precipitation or showers.
  bool intense = false;
  bool freezing = false;
  // Drizzle or rain.
  bool rain = false;
  // Snow, snow grains, ice crystals, ice pellets, hail or small hail.
  bool snow = false;
  bool thunderstorm = false;
};

#endif
