#ifndef MAP2DSELECTION_H_INCLUDED
#define MAP2DSELECTION_H_INCLUDED

#include "ChartPosition.h"

#include <irrlicht.h>

#include <utility>
#include <vector>

class IChartElement;
class IChartElementRenderer;
class IChartElementSource;
class Map2D;
class Map2DRenderQueue;

// The tap search of the 2D map: every chart element whose symbol lies under a panel point
// becomes a candidate (select priority, chart index), each index once, ranked highest
// priority first with the found order kept among equals. Elements the current settings hide
// (the render queue's static-byte pre-filter) and types without renderer are never loaded or
// candidates.
class Map2DSelection {
 public:
  typedef std::pair<int, int> Candidate;  // select priority, chart index

  // queue: its pre-filter judges the leaves' elements; renderers: the table of ten (may be
  // null); map: handed to the renderers (may be null in tests).
  Map2DSelection(Map2DRenderQueue& queue, IChartElementRenderer** renderers, Map2D* map);

  // Tests the elements of the area's leaves that overlap the frame (nw, se), children in
  // order. The walk does not depend on the selected element.
  void checkAreaSelection(IChartElementSource* chart, const irr::core::vector2d<irr::s32>& point,
                          int area, const ChartPosition& nw, const ChartPosition& se,
                          std::vector<Candidate>& candidates);
  // Adds the element when its renderer finds it under the point and its index is not listed.
  void checkSelection(IChartElement* element, const irr::core::vector2d<irr::s32>& point, int index,
                      std::vector<Candidate>& candidates);
  // a before b: a's priority is greater.
  static bool pairLess(const Candidate& a, const Candidate& b) { return a.first > b.first; }

  // The whole search around a map position: the areas within +-0.25 degrees, then the
  // stable ranking.
  std::vector<Candidate> collect(IChartElementSource* chart,
                                 const irr::core::vector2d<irr::s32>& point,
                                 const ChartPosition& centre);

  // The entry a cursor picks in a list of `count`: cursor modulo count, -1 for an empty list.
  // Recomputed from the current list before every use: a list rebuilt meanwhile may be
  // shorter.
  static int indexInList(int cursor, size_t count);

 private:
  IChartElementRenderer* rendererOf(int type) const;

  Map2DRenderQueue& queue;
  IChartElementRenderer** renderers;
  Map2D* map;
};

#endif
