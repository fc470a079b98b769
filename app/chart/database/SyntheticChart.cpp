/*
 * Fills a box with random waypoints and then airspaces, all drawn from one seeded generator. Each
 * element is written as ini keys, read through its own setFromIni and lent to the callback as a
 * local object. The draws share one stream, so adding or reordering one shifts the values of what
 * follows.
 */
#include "SyntheticChart.h"

#include "AirspaceElement.h"
#include "ChartIni.h"
#include "IniFile.h"
#include "WaypointElement.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

void SyntheticChart::make(const std::function<void(const IChartElement&)>& take) const {
  std::mt19937 rng(params.seed);
  std::uniform_real_distribution<double> lon(params.west, params.east);
  std::uniform_real_distribution<double> lat(params.south, params.north);
  // Elements are filled through their user ini form, so they are what a description would give.
  for (int i = 0; i < params.waypoints; ++i) {
    IniFile ini;
    ini.set("", "Ident", "XX" + std::to_string(i));
    setIniCoordinate(ini, "", "Long", lon(rng));
    setIniCoordinate(ini, "", "Lat", lat(rng));
    ini.set("", "pub", "1");
    WaypointElement waypoint;
    waypoint.setFromIni(&ini);
    take(waypoint);
  }
  const double kPi = std::acos(-1.0);
  std::uniform_int_distribution<int> vertexCount(4, 8);
  std::uniform_real_distribution<double> radiusKm(1.0, 7.5);
  for (int j = 0; j < getAirspaceCount(); ++j) {
    IniFile ini;
    // Declarators are evaluated left to right, so longitude is drawn before latitude on every
    // compiler.
    const double centreLon = lon(rng), centreLat = lat(rng);
    const double radius = radiusKm(rng);
    const int vertices = vertexCount(rng);
    ini.set("", "Class", j % 2 ? "CTR" : "RAS");
    ini.set("", "name", "XXA" + std::to_string(j));
    ini.set("", "Top", std::to_string(2500 + 500 * (j % 8)));
    ini.set("", "mslReferenceTop", "1");
    ini.set("", "VCount", std::to_string(vertices));
    const double degreesLat = radius / 111.32;
    // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees the cosine is
    // 0.5, so the same radius spans twice as many degrees. The floor of 0.01 keeps the divisor
    // away from zero near a pole.
    const double degreesLon = degreesLat / std::max(0.01, std::cos(centreLat * kPi / 180.0));
    for (int v = 0; v < vertices; ++v) {
      // Angle 0 points north and the angles run clockwise: 4 vertices lie north, east, south and
      // west of the centre.
      const double angle = 2.0 * kPi * v / vertices;
      const std::string section = std::to_string(v);
      setIniCoordinate(ini, section, "Long", centreLon + degreesLon * std::sin(angle));
      setIniCoordinate(ini, section, "Lat", centreLat + degreesLat * std::cos(angle));
    }
    AirspaceElement airspace;
    airspace.setFromIni(&ini);
    take(airspace);
  }
}
