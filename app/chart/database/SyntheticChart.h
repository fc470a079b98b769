#ifndef SYNTHETICCHART_H_INCLUDED
#define SYNTHETICCHART_H_INCLUDED

#include <cstdint>
#include <functional>

class IChartElement;

// Chart elements made up for benchmarks and load tests, as no chart data can be packaged:
// waypoints spread evenly at random over a box and, for every hundred of them, an airspace (a
// polygon of 4 to 8 vertices, 2 to 15 km across the middle). The same seed gives the same
// elements.
class SyntheticChart {
 public:
  struct Params {
    int waypoints = 1000;
    uint32_t seed = 1;
    double west = 8.0;
    double south = 48.0;
    double east = 12.0;
    double north = 50.0;
  };

  explicit SyntheticChart(const Params& params) : params(params) {}

  // The number of elements make() hands out: the waypoints, then the airspaces.
  int getElementCount() const { return params.waypoints + getAirspaceCount(); }
  int getAirspaceCount() const { return params.waypoints / 100; }

  // Hands each element to `take` in turn (waypoint i is named "XX" and i, airspace j "XXA"
  // and j); the element is valid for that call only.
  void make(const std::function<void(const IChartElement&)>& take) const;

 private:
  Params params;
};

#endif
