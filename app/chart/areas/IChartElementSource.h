#ifndef ICHARTELEMENTSOURCE_H_INCLUDED
#define ICHARTELEMENTSOURCE_H_INCLUDED

#include "ChartPosition.h"

#include <vector>

class IArea;
class IChartElement;

// What the maps, the flight plan and the search ask of the world area tree: elements near a
// position, the areas that cover a view, the leaves of a rectangle. The chart database gives
// the two lookups; the queries are built on them alone and never change the tree.
//
// Rectangles are given by their north-west and south-east corners; longitudes may be any
// value (folded into 0..360), a west edge east of the east edge crosses the 0/360 seam.
class IChartElementSource {
public:
  // The element with that global element index, owned by the source; null when there is none.
  virtual IChartElement* getChartElement(int index) = 0;
  // The area with that area index; null outside 0..431,575.
  virtual IArea* getArea(int index) = 0;

  // The indices of the elements within radiusNM nautical miles of the position (a private
  // heliport never; with airportsOnly only airports). An element registered in several leaves
  // of the search square is listed once per leaf. Sorted by distance when asked, elements that
  // cannot be loaded last.
  virtual std::vector<int> findChartElementsInVicinity(const ChartPosition& position,
                                                       double radiusNM, bool airportsOnly,
                                                       bool sorted);
  // The coarsest areas that overlap the rectangle and are no larger than factor times its
  // size (in square degrees); leaves where even a leaf is larger. A rectangle across the seam
  // gives the areas of its part west of the seam first.
  virtual std::vector<int> getBestFittingAreaList(const ChartPosition& nw, const ChartPosition& se,
                                                  double factor);
  // Every leaf that overlaps the rectangle (edges are closed), in index order; across the seam
  // the leaves east of it first.
  virtual std::vector<int> getOverlappingLeafes(const ChartPosition& nw, const ChartPosition& se);
  // The leaves of the areas, depth first in child order; unknown indices are skipped.
  virtual std::vector<int> getLeafesFromAreaList(const std::vector<int>& areas);
  virtual void getLeafesFromAreaList(std::vector<int>& out, const std::vector<int>& areas);

  virtual ~IChartElementSource() = default;
};

// Whether an area overlaps the rectangle (closed intervals; a west edge east of the east edge
// crosses the seam). Corners in any longitude and latitude.
bool areaOverlaps(const IArea& area, const ChartPosition& nw, const ChartPosition& se);

#endif
