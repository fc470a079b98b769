/*
 * Answers spatial questions about the area tree: which leaves or areas meet a rectangle, and which
 * elements lie near a position. The rectangle searches start at area 0 and go down through
 * getArea, leaving out subtrees outside the rectangle and areas that are missing. The search
 * around a position takes the leaves of a surrounding rectangle first, then tests the elements in
 * them by distance. A rectangle whose west edge is greater than its east edge crosses the 0/360
 * seam and is handled as two parts.
 */
#include "IChartElementSource.h"

#include "AreaLeaf.h"
#include "AreaNode.h"
#include "Geodesy.h"
#include "IChartElement.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMetresPerNM = 1852.0;
// The east edge of the part of a seam-crossing rectangle west of the seam.
constexpr double kSeamEast = 359.999;

// A query rectangle with its edges folded once: longitudes 0..360 (360 folds to 0),
// latitudes -90..90.
struct Rect {
  double west, north, east, south;
  Rect(const ChartPosition& nw, const ChartPosition& se)
      : west(Angle0to360(nw.longitude)),
        north(Latitudinize(nw.latitude)),
        east(Angle0to360(se.longitude)),
        south(Latitudinize(se.latitude)) {}
};

// Whether the closed intervals [aLow, aHigh] and [low, high] meet, tested as the rectangle's
// edges against the area's.
bool meets(double aLow, double aHigh, double low, double high) {
  // For an area from 10 to 20, a query from 5 to 30 has both edges outside and is caught by the
  // third test; one from 20 to 25 meets it at the shared edge.
  return (aLow <= low && low <= aHigh) || (aLow <= high && high <= aHigh) ||
         (low <= aLow && aHigh <= high);
}

bool overlaps(const IArea& area, const Rect& r) {
  const ChartPosition nw = area.getNWEdge();
  const ChartPosition se = area.getSEEdge();
  // From 350 to 10, west exceeds east, and the area is tested against 350 to 360 and 0 to 10.
  // areaOverlaps hands its rectangle over unsplit and depends on this.
  const bool lon = r.west <= r.east ? meets(nw.longitude, se.longitude, r.west, r.east)
                                    : meets(nw.longitude, se.longitude, r.west, 360.0) ||
                                          meets(nw.longitude, se.longitude, 0.0, r.east);
  return lon && meets(se.latitude, nw.latitude, r.south, r.north);
}

double sizeOf(const IArea& area) {
  const ChartPosition nw = area.getNWEdge();
  const ChartPosition se = area.getSEEdge();
  // In square degrees: 64,800 for the root, 0.25 for a leaf.
  return std::fabs((se.longitude - nw.longitude) * (nw.latitude - se.latitude));
}

// Null for a leaf and for a null area. The pointer leads into the node itself and is good only as
// long as the node lives.
const std::vector<int>* childrenOf(IArea* area) {
  auto* node = dynamic_cast<AreaNode*>(area);
  return node ? &node->getChildren() : nullptr;
}

// Airports keep heliport and private in static byte 1 (bits 1 and 2).
bool isPrivateHeliport(const IChartElement& element) {
  if (element.getType() != IChartElement::AIRPORT) return false;
  unsigned char bytes[3] = {0, 0, 0};
  element.writeStaticData(bytes);
  return (bytes[1] & 0x06) == 0x06;
}

void hlp_fillOverlappingLeafes(std::vector<int>& out, IChartElementSource* source, int areaIndex,
                               const Rect& rect) {
  IArea* area = source->getArea(areaIndex);
  // Rejecting an inner area here cuts off its whole subtree.
  if (!area || !overlaps(*area, rect)) return;
  if (area->isLeaf()) {
    out.push_back(areaIndex);
  } else if (const std::vector<int>* children = childrenOf(area)) {
    for (int child : *children) hlp_fillOverlappingLeafes(out, source, child, rect);
  }
}

// Goes down while areas are larger than the target. For a target of 1 square degree it passes the
// sizes 64,800, 2,592, 288, 32, 8 and 2 and stops at 0.5, the areas of 1 x 0.5 degrees. A target
// of 0 leads down to the leaves.
void hlp_getBestFittingAreaList(std::vector<int>& out, IChartElementSource* source,
                                const Rect& rect, IArea* area, int areaIndex, double targetSize,
                                double areaSize) {
  const std::vector<int>* children = area->isLeaf() ? nullptr : childrenOf(area);
  bool descended = false;
  if (children && areaSize > targetSize) {
    for (int childIndex : *children) {
      IArea* child = source->getArea(childIndex);
      if (!child || !overlaps(*child, rect)) continue;
      hlp_getBestFittingAreaList(out, source, rect, child, childIndex, targetSize, sizeOf(*child));
      descended = true;
    }
  }
  // Takes areas that are small enough, leaves, and an area none of whose children meets the
  // rectangle, so a branch once entered always gives a result.
  if (!descended) out.push_back(areaIndex);
}

void appendElementsInVicinity(IChartElementSource* source, IArea* area,
                              const ChartPosition& position, double radiusMetres,
                              std::vector<int>& out, bool airportsOnly) {
  if (!area->isLeaf()) {
    if (const std::vector<int>* children = childrenOf(area)) {
      for (int child : *children) {
        if (IArea* a = source->getArea(child)) {
          appendElementsInVicinity(source, a, position, radiusMetres, out, airportsOnly);
        }
      }
    }
    return;
  }
  const auto* leaf = static_cast<const AreaLeaf*>(area);
  const std::vector<int32_t>& elements = leaf->getElements();
  for (size_t i = 0; i < elements.size(); ++i) {
    if (airportsOnly) {
      // Entries whose static bytes are known are filtered before anything is loaded.
      const int typeByte = leaf->getStaticTypeByte(i);
      // The type is in the low six bits. A negative value means that it is not known yet, and the
      // entry is loaded to find out.
      if (typeByte >= 0 && (typeByte & 0x3F) != IChartElement::AIRPORT) continue;
    }
    const int index = elements[i];
    const IChartElement* element = source->getChartElement(index);
    if (!element) continue;
    if (airportsOnly && element->getType() != IChartElement::AIRPORT) continue;
    // Private heliports are left out whether or not airportsOnly is set.
    if (isPrivateHeliport(*element)) continue;
    // An element exactly at the position counts also for a radius of 0, whatever the rounding.
    const ChartPosition at = element->getPosition();
    // An element listed in several of the leaves is appended once for each; nothing here removes
    // repeats.
    if (at == position || calcDistance2(position, at) <= radiusMetres) out.push_back(index);
  }
}

// Nearest first, elements that cannot be loaded (now) last; each distance is taken once, and
// equal keys keep their order.
void sortByDistance(IChartElementSource* source, const ChartPosition& position,
                    std::vector<int>& indices) {
  struct Keyed {
    int index;
    bool loadable;
    double distance;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(indices.size());
  for (int index : indices) {
    const IChartElement* element = source->getChartElement(index);
    const double distance = element ? calcDistance2(position, element->getPosition()) : 0.0;
    // A distance that is not a number would break the ordering the sort needs, so it is treated
    // like an element that cannot be loaded.
    const bool loadable = element && !std::isnan(distance);
    keyed.push_back({index, loadable, loadable ? distance : 0.0});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.loadable != b.loadable) return a.loadable;
    return a.distance < b.distance;
  });
  for (size_t i = 0; i < keyed.size(); ++i) indices[i] = keyed[i].index;
}

}  // namespace

bool areaOverlaps(const IArea& area, const ChartPosition& nw, const ChartPosition& se) {
  return overlaps(area, Rect(nw, se));
}

std::vector<int> IChartElementSource::findChartElementsInVicinity(const ChartPosition& position,
                                                                  double radiusNM,
                                                                  bool airportsOnly, bool sorted) {
  std::vector<int> result;
  // The negated comparison refuses not-a-number along with negative radii; infinity is caught by
  // the second test.
  if (!(radiusNM >= 0.0) || !std::isfinite(radiusNM)) return result;
  const double radius = radiusNM * kMetresPerNM;
  ChartPosition nw, se;
  // The rectangle only narrows down the leaves; the distance test decides. A radius of 5 NM is
  // 9,260 m, and 18,520 m is passed here.
  calcRectangleAround(nw, se, position, 2.0 * radius);
  for (int leafIndex : getOverlappingLeafes(nw, se)) {
    if (IArea* leaf = getArea(leafIndex)) {
      appendElementsInVicinity(this, leaf, position, radius, result, airportsOnly);
    }
  }
  if (sorted) sortByDistance(this, position, result);
  return result;
}

std::vector<int> IChartElementSource::getBestFittingAreaList(const ChartPosition& nw,
                                                             const ChartPosition& se,
                                                             double factor) {
  const double west = Angle360(nw.longitude);
  const double north = Latitudinize(nw.latitude);
  const double east = Angle360(se.longitude);
  const double south = Latitudinize(se.latitude);
  std::vector<int> result;
  if (west > east) {
    // Without this test a west edge beyond 359.999 would give a part that is reversed again, and
    // the splitting would never end. The part stops at 359.999 because 360 folds to 0 in Rect.
    if (west < kSeamEast) {
      result = getBestFittingAreaList(ChartPosition(west, north), ChartPosition(kSeamEast, south),
                                      factor);
    }
    if (east > 0.0) {
      // The target is taken from each part's own size, not from the whole rectangle, so the two
      // parts may end on different levels of the tree.
      const std::vector<int> eastPart =
          getBestFittingAreaList(ChartPosition(0.0, north), ChartPosition(east, south), factor);
      result.insert(result.end(), eastPart.begin(), eastPart.end());
    }
    return result;
  }
  IArea* root = getArea(0);
  if (!root) return result;
  const double top = std::max(north, south);
  const double bottom = std::min(north, south);
  // A greater factor lets the search stop higher up, at larger areas.
  const double target = std::fabs((east - west) * (top - bottom)) * factor;
  hlp_getBestFittingAreaList(result, this,
                             Rect(ChartPosition(west, top), ChartPosition(east, bottom)), root, 0,
                             target, sizeOf(*root));
  return result;
}

std::vector<int> IChartElementSource::getOverlappingLeafes(const ChartPosition& nw,
                                                           const ChartPosition& se) {
  const double west = Angle360(nw.longitude);
  const double north = Latitudinize(nw.latitude);
  const double east = Angle360(se.longitude);
  const double south = Latitudinize(se.latitude);
  std::vector<int> result;
  if (west > east) {
    // Unlike in getBestFittingAreaList, the part east of the seam comes first in the result.
    hlp_fillOverlappingLeafes(result, this, 0,
                              Rect(ChartPosition(0.0, north), ChartPosition(east, south)));
    hlp_fillOverlappingLeafes(result, this, 0,
                              Rect(ChartPosition(west, north), ChartPosition(kSeamEast, south)));
  } else {
    hlp_fillOverlappingLeafes(result, this, 0,
                              Rect(ChartPosition(west, north), ChartPosition(east, south)));
  }
  return result;
}

std::vector<int> IChartElementSource::getLeafesFromAreaList(const std::vector<int>& areas) {
  std::vector<int> result;
  getLeafesFromAreaList(result, areas);
  return result;
}

void IChartElementSource::getLeafesFromAreaList(std::vector<int>& out,
                                                const std::vector<int>& areas) {
  // Leaves are added to what `out` already holds. An area listed together with one of its own
  // subareas gives the shared leaves twice.
  for (int index : areas) {
    IArea* area = getArea(index);
    if (!area) continue;
    if (area->isLeaf()) {
      out.push_back(index);
    } else if (const std::vector<int>* children = childrenOf(area)) {
      getLeafesFromAreaList(out, *children);
    }
  }
}
