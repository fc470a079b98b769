#ifndef MAP3DELEMENTS_H_INCLUDED
#define MAP3DELEMENTS_H_INCLUDED

#include "ChartPosition.h"
#include "LeafPreFilter.h"

#include <cstddef>

class AreaLeaf;
class IArea;
class IChartElement;
class IChartElementRenderer;
class IChartElementSource;
class Map3D;
struct Map3DViewArea;

// The chart elements of the 3D view: the walk over the leaves of the chart's area tree that
// overlap the view area, each element handed to the renderer of its type. Elements are
// filtered by their static bytes before they are loaded; obstacles that pass keep the
// frame's safety height at least 61 m above their tops, whether or not their renderer draws
// them. Main thread only, inside the view's frame.
class Map3DElements {
 public:
  // Added to an obstacle's top (metres) for the safety height.
  static constexpr double kObstacleClearance = 61.0;

  // map: the view the renderers draw through (only handed on); renderers: the context's table
  // of ten, entries may be null.
  Map3DElements(Map3D* map, IChartElementRenderer** renderers) : map(map), renderers(renderers) {}

  // Every leaf of the chart that overlaps the view area, in the chart's order.
  void renderView(IChartElementSource* chart, const Map3DViewArea& area, double* safetyHeight);
  // The elements of one area in the view box (corners as Map3DViewArea gives them); an inner
  // area hands on to its children untested. Unknown areas and elements are skipped.
  void renderMapElements(IChartElementSource* chart, int areaIndex, double* safetyHeight,
                         const ChartPosition& northWest, const ChartPosition& southEast);
  // The static-byte filter of the i-th element of a leaf: false for an entry without its
  // three bytes and for a type of 10 or more; true for a type without renderer; else the
  // renderer's answer.
  bool isPotentiallyRenderable(const AreaLeaf& leaf, std::size_t i) const;
  // One loaded element: an obstacle raises the safety height, then its renderer draws it.
  void renderChartElement(IChartElement* element, double* safetyHeight, int chartIndex);

  // Whether a leaf's edges meet the view box (bounds included). A box whose west edge lies
  // east of its east edge crosses longitude 0/360.
  static bool leafOverlaps(const ChartPosition& northWest, const ChartPosition& southEast,
                           const ChartPosition& leafNW, const ChartPosition& leafSE);

 private:
  Map3D* map;
  IChartElementRenderer** renderers;
  LeafPreFilter preFilter;
};

#endif
