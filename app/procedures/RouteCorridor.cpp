/*
 * Searches the chart for airports along a route in two passes. The first is coarse: it gathers the
 * leaves under boxes around neighbouring course points and keeps those of their elements that are
 * airports of a wanted kind. The second measures each kept airport against the segments of the
 * legs, drops what lies too far off and sorts the rest by a counter taken at the closest approach.
 * The boxes may let in distant airports, so only the second pass decides on distance.
 */
#include "RouteCorridor.h"

#include "AirportElement.h"
#include "AreaLeaf.h"
#include "Geodesy.h"
#include "IChartElement.h"
#include "IChartElementSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <unordered_set>

std::vector<int> findAirportsAlongRoute(IChartElementSource& chart,
                                        const std::vector<const CourseList*>& route, double width,
                                        const AirportKinds& kinds) {
  if (!std::isfinite(width) || width <= 0.0) return {};
  // Candidate leaves: the box around each pair of consecutive course points, each widened by
  // the corridor; pairs run across leg boundaries here.
  std::vector<int> leaves;
  // The first point only fills the previous box, so a route of one single point looks up no leaves
  // and gives an empty result.
  bool havePrevious = false;
  ChartPosition previousNW, previousSE;
  for (const CourseList* list : route) {
    for (const CourseElement& point : *list) {
      ChartPosition nw, se;
      calcRectangleAround(nw, se, point.position, width);
      if (havePrevious) {
        double west = nw.longitude, east = se.longitude;
        double north = nw.latitude, south = se.latitude;
        // Longitudes wrap at 180 degrees, so plain min and max, as used for the latitudes, would
        // fail there; the sign of transformLongitude tells whether a corner lies beyond the limit
        // found so far.
        for (double lon : {nw.longitude, se.longitude, previousNW.longitude, previousSE.longitude}) {
          if (transformLongitude(lon, west) < 0.0) west = lon;
          if (transformLongitude(lon, east) > 0.0) east = lon;
        }
        north = std::max({north, previousNW.latitude, previousSE.latitude, se.latitude});
        south = std::min({south, previousNW.latitude, previousSE.latitude, nw.latitude});
        const std::vector<int> found =
            chart.getOverlappingLeafes(ChartPosition(west, north), ChartPosition(east, south));
        leaves.insert(leaves.end(), found.begin(), found.end());
      }
      previousNW = nw;
      previousSE = se;
      havePrevious = true;
    }
  }
  // Neighbouring boxes overlap and report the same leaves; unique removes only adjacent
  // duplicates, hence the sort first.
  std::sort(leaves.begin(), leaves.end());
  leaves.erase(std::unique(leaves.begin(), leaves.end()), leaves.end());

  struct AirportRecord {
    int index;
    double distance;
    uint64_t order;
    ChartPosition position;  // taken once: the distance pass visits every record per segment
  };
  std::vector<AirportRecord> records;
  std::unordered_set<int> seen;  // an airport registered in two leaves is one candidate
  for (int leafIndex : leaves) {
    const auto* leaf = dynamic_cast<const AreaLeaf*>(chart.getArea(leafIndex));
    if (!leaf) continue;
    const std::vector<int32_t>& elements = leaf->getElements();
    for (size_t e = 0; e < elements.size(); ++e) {
      // Static bytes not there yet: the loaded element decides.
      const int typeByte = leaf->getStaticTypeByte(e);
      // Only the low six bits are compared. A match is not final: the loaded element's type is
      // checked below, before the cast relies on it.
      if (typeByte >= 0 && (typeByte & 0x3F) != IChartElement::AIRPORT) continue;
      const int index = elements[e];
      if (seen.count(index)) continue;
      IChartElement* element = chart.getChartElement(index);
      if (!element || element->getType() != IChartElement::AIRPORT) continue;
      auto* airport = static_cast<AirportElement*>(element);
      if ((!kinds.withoutIdentifier && airport->ident.empty()) ||
          (!kinds.heliports && airport->heliport) || (!kinds.closed && airport->closed) ||
          (!kinds.privateFields && airport->isPrivate) || (!kinds.gliderSites && airport->glider))
        continue;
      seen.insert(index);
      // The starting distance lies beyond the final limit, so an airport that no segment comes
      // near drops out. With a width of 10000 it starts at 20000 and the limit is 5000.
      records.push_back({index, 2.0 * width, 0, airport->getPosition()});
    }
  }

  // Distances: within each leg's list (pairs do not cross legs), the nearest point of every
  // segment; the counter remembers when each record last came nearer, which is route order.
  uint64_t counter = 0;
  for (const CourseList* legList : route) {
    const CourseList& list = *legList;
    if (list.empty()) continue;
    for (auto next = std::next(list.begin()); next != list.end(); ++next) {
      const ChartPosition& a = std::prev(next)->position;
      const irr::core::vector3d<double> s =
          ChartPosition2Vector3df64(a, next->position, 0.0, 10000.0);
      const double d = std::sqrt(s.X * s.X + s.Z * s.Z);
      for (AirportRecord& record : records) {
        irr::core::vector3d<double> p = ChartPosition2Vector3df64(a, record.position, 0.0, 10000.0);
        if (d != 0.0) {
          // k2 is how far along the segment the airport lies. Past d the segment's end is nearest,
          // below 0 its start, else the foot point: s = (3000, 4000) and p = (4000, 2000) give d =
          // 5000, k2 = 4000 and a remainder of (1600, -1200), so 2000 metres.
          const double k2 = (p.X * s.X + p.Z * s.Z) / d;
          if (k2 > d) {
            p -= s;
          } else if (k2 >= 0.0) {
            p -= s * (k2 / d);
          }
        }
        const double distance = std::sqrt(p.X * p.X + p.Z * p.Z);
        // Strictly nearer, so on a tie the earlier pass keeps its place.
        if (distance < record.distance) {
          record.distance = distance;
          record.order = counter++;
        }
      }
    }
  }
  records.erase(std::remove_if(records.begin(), records.end(),
                               [&](const AirportRecord& r) { return r.distance > width / 2.0; }),
                records.end());
  std::stable_sort(records.begin(), records.end(),
                   [](const AirportRecord& a, const AirportRecord& b) { return a.order < b.order; });
  std::vector<int> result;
  result.reserve(records.size());
  for (const AirportRecord& r : records) result.push_back(r.index);
  return result;
}
