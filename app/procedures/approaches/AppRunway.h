#ifndef APPRUNWAY_H_INCLUDED
#define APPRUNWAY_H_INCLUDED

#include <cstdint>

// The runway end an approach is flown to: the airport by its chart index, the runway by its
// position in the airport's runway list, the landing course of that end (degrees true, as
// selectRunwayDirection gives it) and which end. end0 true: the end named by the runway's first
// name, landed on in the runway's stated direction; false: the opposite end.
struct AppRunway {
  int32_t airportChartIndex = 0;
  int32_t runwayIndex = 0;
  double runwayCourse = 0.0;
  bool end0 = true;
};

#endif
