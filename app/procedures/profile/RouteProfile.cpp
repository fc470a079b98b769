#include "RouteProfile.h"

#include "Geodesy.h"
#include "IProcedure.h"
#include "PointCall.h"
#include "TerrainColor.h"

#include <algorithm>
#include <cmath>

namespace {

// Below the deepest and above the highest ground: a height outside is a fault of the data.
constexpr float kLowestTerrain = -12000.0f;
constexpr float kHighestTerrain = 12000.0f;
// How far a sample may miss its segment's ends (metres).
constexpr double kSegmentTolerance = 1.0;
// The shortest route that gets a profile (metres).
constexpr double kShortestRoute = 1.0;
// The painting's aircraft stands this far above the highest terrain, so that no warning
// colours appear.
constexpr float kPaintAircraftAbove = 1000.0f;

struct RoutePoint {
  ChartPosition position;
  double altitude;
  bool entry;
  double distance;  // metres from the first point along the route
  IProcedure* leg;
};

bool finite(const ChartPosition& p) {
  return std::isfinite(p.longitude) && std::isfinite(p.latitude);
}

}  // namespace

unsigned profileSampleCount(int screenWidth) {
  unsigned n = kMinProfileSamples;
  while (screenWidth > 0 && n <= unsigned(screenWidth) / 2) n *= 2;
  return n;
}

std::unique_ptr<PointCall> buildRouteProfile(const std::vector<IProcedure*>& legs, unsigned n,
                                             ITerrainPointCallback* callback) {
  n = std::max(n, kMinProfileSamples);
  std::vector<RoutePoint> route;
  std::list<PointCall::Label> marks;
  for (IProcedure* leg : legs) {
    if (!leg) continue;
    for (const CourseElement& e : leg->getCourseList()) {
      // A point that is nowhere has no distance along the route.
      if (!finite(e.position) || !std::isfinite(e.altitude)) continue;
      const double distance =
          route.empty() ? 0.0
                        : route.back().distance + calcDistance2(route.back().position, e.position);
      route.push_back({e.position, e.altitude, e.entry, distance, leg});
    }
    if (leg->getLocationType() == 2)
      marks.push_back({route.empty() ? 0.0 : route.back().distance, leg->getLocationChartIndex()});
  }
  if (route.size() < 2) return nullptr;
  const double length = route.back().distance;
  if (!(length >= kShortestRoute) || !std::isfinite(length)) return nullptr;

  const double spacingKm = length / 1000.0 / double(n - 1);
  auto profile = std::make_unique<PointCall>(callback, n, (0.5 * spacingKm) * (0.5 * spacingKm),
                                             length);
  profile->labels = std::move(marks);

  const size_t last = route.size() - 1;
  size_t segment = 0;  // index of P; the search never goes back
  IProcedure* handleLeg = route.front().leg;
  for (unsigned k = 0; k < n; ++k) {
    const double a = double(k) / double(n - 1) * length;
    while (segment < last && !(route[segment].distance < a + kSegmentTolerance &&
                               route[segment + 1].distance > a - kSegmentTolerance))
      ++segment;
    if (segment >= last) segment = last - 1;  // beyond the end by rounding: the last segment
    const RoutePoint& p = route[segment];
    const RoutePoint& q = route[segment + 1];
    const double span = q.distance - p.distance;
    const double t = span < kSegmentTolerance ? 0.5 : (a - p.distance) / span;

    const irr::core::vector3d<double> vp =
        calcVectorFromChartPositionf64(p.position.longitude, p.position.latitude);
    const irr::core::vector3d<double> vq =
        calcVectorFromChartPositionf64(q.position.longitude, q.position.latitude);
    irr::core::vector3d<double> mixed = vp * (1.0 - t) + vq * t;
    // Opposite points mix to nothing: the sample stays on P.
    if (mixed.getLengthSQ() < 1e-24) mixed = vp;
    ChartPosition& position = profile->positions[k];
    calcChartPositionFromVector(mixed, position.longitude, position.latitude);
    profile->courseFlags[k] = p.entry ? 1 : 0;
    profile->plannedAltitudes[k] = float((1.0 - t) * p.altitude + t * q.altitude);

    if (q.leg != handleLeg) {
      if (handleLeg->isLocationAltitudeMutable())
        profile->altitudeMarks.push_back({int(k), handleLeg, handleLeg->getLocationAltitude()});
      handleLeg = q.leg;
    }
  }
  if (handleLeg->isLocationAltitudeMutable())
    profile->altitudeMarks.push_back({int(n - 1), handleLeg, handleLeg->getLocationAltitude()});
  return profile;
}

unsigned dropBadTerrainHeights(PointCall& profile) {
  unsigned bad = 0;
  float lowest = kHighestTerrain, highest = kLowestTerrain;
  for (float& h : profile.terrainHeights) {
    if (std::isfinite(h) && h >= kLowestTerrain && h <= kHighestTerrain) {
      lowest = std::min(lowest, h);
      highest = std::max(highest, h);
    } else {
      h = NAN;
      ++bad;
    }
  }
  if (lowest > highest) lowest = highest = 0.0f;
  for (float& h : profile.terrainHeights) {
    if (std::isnan(h)) h = lowest;
  }
  profile.minimumHeight = lowest;
  profile.maximumHeight = highest;
  return bad;
}

void paintRouteProfile(const PointCall& profile, uint32_t* pixels, unsigned width) {
  if (!pixels || width == 0) return;
  std::fill(pixels, pixels + size_t(width) * kProfileRows, 0u);
  const float lowest = profile.minimumHeight, highest = profile.maximumHeight;
  if (!std::isfinite(lowest) || !std::isfinite(highest)) return;
  const float range = std::max(1.0f, highest - lowest);
  const float middle = (lowest + highest) / 2.0f;
  const float aircraft = highest + kPaintAircraftAbove;
  // One colour per row: every column shares the rows' elevations.
  uint32_t rowColour[kProfileRows];
  for (unsigned j = 0; j < kProfileRows; ++j) {
    const float elevation = lowest + range * float(kProfileRows - 1 - j) / float(kProfileRows);
    rowColour[j] = calcTerrainColor(aircraft, elevation, middle, highest, true, false);
  }
  const unsigned columns =
      std::min<size_t>(width, std::min(profile.terrainHeights.size(), size_t(profile.getSampleCount())));
  for (unsigned i = 0; i < columns; ++i) {
    const float h = profile.terrainHeights[i];
    if (!std::isfinite(h)) continue;
    const float y = (h - lowest) / range * float(kProfileRows);
    // Row j lies below the surface when y - (255 - j) > 0.
    for (unsigned j = 0; j < kProfileRows; ++j) {
      if (y - float(kProfileRows - 1 - j) > 0.0f) pixels[size_t(j) * width + i] = rowColour[j];
    }
  }
}
