#ifndef SKYCONDITION_H_INCLUDED
#define SKYCONDITION_H_INCLUDED

#include <cstdint>

// A METAR condensed for the map's station symbol (computed by Metar::getSkyCondition).
struct SkyCondition {
  // Ceiling value meaning no cloud layer was reported.
  static constexpr int32_t kNoLayer = 1000000000;

  int32_t cover = 0;  // Ceiling::Type of the chosen layer: 0 clear ... 4 overcast
  int32_t ceiling = kNoLayer;  // feet above ground; -1 after a clear-sky group
  float windDirection = 0;     // degrees the wind comes from
  float windSpeed = 0;         // knots
  bool night = false;
  bool reducedVisibility = false;
  bool intense = false;
  bool freezing = false;
  bool rain = false;
  bool snow = false;
  bool thunderstorm = false;
};

#endif
