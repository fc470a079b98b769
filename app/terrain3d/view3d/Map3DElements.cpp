/*
 * Walks the chart's area tree for one frame and hands the elements that pass a filter to the
 * renderer of their type. renderView asks the chart for overlapping leaves and sends each index to
 * renderMapElements, which descends through inner nodes and tests each leaf's box again. The
 * filter runs on a leaf's static bytes before the elements are fetched, so rejected entries are
 * not requested from the chart. The caller's safetyHeight travels down the whole walk and is only
 * ever raised.
 */
#include "Map3DElements.h"

#include "AreaLeaf.h"
#include "AreaNode.h"
#include "Geodesy.h"
#include "IChartElementRenderer.h"
#include "IChartElementSource.h"
#include "Map3DViewArea.h"
#include "ObstructionElement.h"

namespace {

bool within(double x, double low, double high) {
  return x >= low && x <= high;
}

}  // namespace

bool Map3DElements::leafOverlaps(const ChartPosition& northWest, const ChartPosition& southEast,
                                 const ChartPosition& leafNW, const ChartPosition& leafSE) {
  // Only the view box is normalised here; the leaf's edges are compared as stored, so they must
  // already lie in 0..360.
  const double w = Angle0to360(northWest.longitude);
  const double e = Angle0to360(southEast.longitude);
  const double n = Latitudinize(northWest.latitude);
  const double s = Latitudinize(southEast.latitude);
  const double lw = leafNW.longitude, le = leafSE.longitude;
  const double ln = leafNW.latitude, ls = leafSE.latitude;
  // Two ranges meet when either end of the box lies in the leaf or the leaf lies wholly inside the
  // box. A box from 350 to 10 is tested as 350..360 and 0..10, so a leaf from 5 to 15 is found
  // through its second half, by the east edge 10.
  const bool longitude = w <= e ? within(w, lw, le) || within(e, lw, le) || (lw >= w && le <= e)
                                : within(w, lw, le) || within(360.0, lw, le) ||
                                      (lw >= w && le <= 360.0) || within(0.0, lw, le) ||
                                      within(e, lw, le) || (lw >= 0.0 && le <= e);
  const bool latitude = within(s, ls, ln) || within(n, ls, ln) || (ls >= s && ln <= n);
  return longitude && latitude;
}

void Map3DElements::renderView(IChartElementSource* chart, const Map3DViewArea& area,
                               double* safetyHeight) {
  if (!chart) return;
  const ChartPosition nw = area.northWest();
  const ChartPosition se = area.southEast();
  for (int leaf : chart->getOverlappingLeafes(nw, se))
    renderMapElements(chart, leaf, safetyHeight, nw, se);
}

void Map3DElements::renderMapElements(IChartElementSource* chart, int areaIndex,
                                      double* safetyHeight, const ChartPosition& northWest,
                                      const ChartPosition& southEast) {
  IArea* area = chart ? chart->getArea(areaIndex) : nullptr;
  if (!area) return;
  // Inner nodes are not tested against the box; each leaf below is tested on its own, so a wide
  // node costs a walk but loses nothing.
  if (!area->isLeaf()) {
    const auto* node = dynamic_cast<const AreaNode*>(area);
    if (!node) return;
    for (int child : node->getChildren())
      renderMapElements(chart, child, safetyHeight, northWest, southEast);
    return;
  }
  const auto* leaf = dynamic_cast<const AreaLeaf*>(area);
  if (!leaf || !leafOverlaps(northWest, southEast, leaf->getNWEdge(), leaf->getSEEdge())) return;
  const std::vector<int32_t>& elements = leaf->getElements();
  // Each renderer judges all entries of its type at once.
  const std::vector<uint8_t>& passes = preFilter.filter3D(renderers, map, *leaf);
  // Index i means the same entry in passes and in elements, so the filter's result must keep the
  // leaf's order and be no longer than its element list.
  for (std::size_t i = 0; i < passes.size(); ++i) {
    if (!passes[i]) continue;
    if (IChartElement* element = chart->getChartElement(elements[i]))
      renderChartElement(element, safetyHeight, elements[i]);
  }
}

bool Map3DElements::isPotentiallyRenderable(const AreaLeaf& leaf, std::size_t i) const {
  // Entry i owns bytes 3i to 3i+2: entry 4 needs bytes 12 to 14, so at least 15 bytes.
  const std::vector<uint8_t>& bytes = leaf.getStaticData();
  // Entries whose bytes have not been merged yet (or never will be) say nothing of their type.
  if (i >= leaf.getElements().size() || 3 * i + 2 >= bytes.size()) return false;
  const int type = bytes[3 * i] & 0x3F;
  // Six bits can give 0 to 63, so the type is checked before it indexes the renderer table.
  if (type >= kChartElementRendererCount) return false;
  IChartElementRenderer* renderer = rendererOfType(renderers, type);
  // An entry without a renderer still passes, so that renderChartElement gets to see it and an
  // obstacle can raise the safety height.
  if (!renderer) return true;
  // The renderer gets a copy: the leaf's bytes are not its to change.
  char staticBytes[3] = {char(bytes[3 * i]), char(bytes[3 * i + 1]), char(bytes[3 * i + 2])};
  return renderer->isPotentiallyRenderable3D(leaf.getElements()[i], map, staticBytes);
}

void Map3DElements::renderChartElement(IChartElement* element, double* safetyHeight,
                                       int chartIndex) {
  if (!element) return;
  const int type = element->getType();
  if (type == IChartElement::OBSTRUCTION && safetyHeight) {
    if (const auto* obstacle = dynamic_cast<const ObstructionElement*>(element)) {
      // The altitude is in feet: an obstacle at 1000 ft gives 304.8 + 61 = 365.8 m.
      const double top = obstacle->altitudeMSL * 0.3048 + kObstacleClearance;
      if (top > *safetyHeight) *safetyHeight = top;
    }
  }
  if (IChartElementRenderer* renderer = rendererOfType(renderers, type))
    renderer->render3D(element, map, chartIndex);
}
