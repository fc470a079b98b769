/*
 * Turns a tap into a ranked list of chart elements. The search goes from a small frame around the
 * tapped position to the areas the chart returns, down to their leaves, and then to each element's
 * own hit test. One candidate list is passed by reference through the whole walk, so an element
 * met again in another area is still recognised, and ranking waits until the walk is over.
 */
#include "Map2DSelection.h"

#include "AreaLeaf.h"
#include "AreaNode.h"
#include "Geodesy.h"
#include "IChartElement.h"
#include "IChartElementRenderer.h"
#include "IChartElementSource.h"
#include "Map2DRenderQueue.h"

#include <algorithm>

namespace {

constexpr double kSearchDegrees = 0.25;

}  // namespace

Map2DSelection::Map2DSelection(Map2DRenderQueue& queue, IChartElementRenderer** renderers,
                               Map2D* map)
    : queue(queue), renderers(renderers), map(map) {}

IChartElementRenderer* Map2DSelection::rendererOf(int type) const {
  return rendererOfType(renderers, type);
}

void Map2DSelection::checkAreaSelection(IChartElementSource* chart,
                                        const irr::core::vector2d<irr::s32>& point, int areaIndex,
                                        const ChartPosition& nw, const ChartPosition& se,
                                        std::vector<Candidate>& candidates) {
  if (!chart) return;
  IArea* area = chart->getArea(areaIndex);
  if (!area) return;
  // Nodes are not tested against the frame themselves; the overlap test is made at each leaf. An
  // area that fails its cast adds nothing.
  if (!area->isLeaf()) {
    if (const auto* node = dynamic_cast<const AreaNode*>(area)) {
      for (int child : node->getChildren())
        checkAreaSelection(chart, point, child, nw, se, candidates);
    }
    return;
  }
  const auto* leaf = dynamic_cast<const AreaLeaf*>(area);
  if (!leaf || !areaOverlaps(*leaf, nw, se)) return;
  const std::vector<int32_t>& elements = leaf->getElements();
  for (size_t i = 0; i < elements.size(); ++i) {
    // Type 10 and more, no static bytes, or hidden by the settings: not loaded.
    if (!queue.isPotentiallyRenderable(leaf, int(i))) continue;
    // The leaf position i serves the pre-filter, while the chart index elements[i] loads the
    // element and identifies the candidate.
    if (IChartElement* element = chart->getChartElement(elements[i])) {
      checkSelection(element, point, elements[i], candidates);
    }
  }
}

void Map2DSelection::checkSelection(IChartElement* element,
                                    const irr::core::vector2d<irr::s32>& point, int index,
                                    std::vector<Candidate>& candidates) {
  if (!element) return;
  IChartElementRenderer* renderer = rendererOf(element->getType());
  if (!renderer || !renderer->isMouseOver2D(map, element, index, point)) return;
  // Runs only after a hit, so the linear scan covers just the few elements under the point.
  const bool listed = std::any_of(candidates.begin(), candidates.end(),
                                  [index](const Candidate& c) { return c.second == index; });
  if (!listed) candidates.emplace_back(renderer->getSelectPriority(element), index);
}

std::vector<Map2DSelection::Candidate> Map2DSelection::collect(
    IChartElementSource* chart, const irr::core::vector2d<irr::s32>& point,
    const ChartPosition& centre) {
  std::vector<Candidate> candidates;
  if (!chart) return candidates;
  const ChartPosition nw(Angle180(centre.longitude - kSearchDegrees),
                         Latitudinize(centre.latitude + kSearchDegrees));
  const ChartPosition se(Angle180(centre.longitude + kSearchDegrees),
                         Latitudinize(centre.latitude - kSearchDegrees));
  for (int area : chart->getBestFittingAreaList(nw, se, 1.0)) {
    checkAreaSelection(chart, point, area, nw, se, candidates);
  }
  // pairLess puts the greater priority first: found priorities 2, 5, 2 become 5, 2, 2, with the
  // two equal ones still in found order.
  std::stable_sort(candidates.begin(), candidates.end(), pairLess);
  return candidates;
}

int Map2DSelection::indexInList(int cursor, size_t count) {
  if (count == 0) return -1;
  const long long n = (long long)count;
  // Adding n before the second modulo brings a negative remainder into range: cursor -1 with count
  // 3 gives -1, then 2, the last entry. The signed 64-bit type keeps a negative cursor from being
  // converted to unsigned.
  const long long r = ((long long)cursor % n + n) % n;
  return int(r);
}
