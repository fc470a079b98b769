/*
 * Draws the chart elements of one map pass in steps that can be spread over several calls.
 * prepareRender comes first: it fixes the bounds, lists the areas and resets the cursors.
 * continueRender then sorts elements into lists by priority, draws them and writes their texts,
 * returning false when its time budget is spent and resuming from the stored cursors on the next
 * call. finishRender closes the pass and has the procedures drawn. The remaining queries judge
 * elements from a leaf's static bytes, without loading them.
 */
#include "Map2DRenderQueue.h"

#include "AreaLeaf.h"
#include "AreaNode.h"
#include "Geodesy.h"
#include "IChartElement.h"
#include "IChartElementRenderer.h"
#include "IChartElementSource.h"
#include "Map2DSettings.h"
#include "MapView.h"

#include <chrono>

namespace {

// Texts are written only down to this level of detail (square degrees per screen share).
constexpr double kTextAreaLimit = 6.0;
// The budget check allows this much beyond the budget, so that a budget of 0 still works.
constexpr double kBudgetSlack = 0.001;

// A steady clock, so that a change of the system time cannot stretch or cut a budget.
double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Map2DRenderQueue::Map2DRenderQueue(IChartElementSource* chart, IChartElementRenderer** renderers,
                                   MapView& view, const DisplaySettings& settings, Map2D* map)
    : clock(steadySeconds),
      chart(chart),
      renderers(renderers),
      view(view),
      settings(settings),
      map(map),
      priorityCursor(renderQueue.end()) {}

IChartElementRenderer* Map2DRenderQueue::rendererOf(int type) const {
  return rendererOfType(renderers, type);
}

// Each element has three consecutive bytes: index 4 reads bytes 12 to 14 and needs at least 15 in
// the leaf. A null leaf, a negative index or missing bytes give false and leave the output
// untouched.
bool Map2DRenderQueue::staticBytesOf(const AreaLeaf* leaf, int i, char bytes[3]) {
  if (!leaf || i < 0) return false;
  const std::vector<uint8_t>& data = leaf->getStaticData();
  const size_t first = 3 * size_t(i);
  if (first + 2 >= data.size()) return false;
  for (size_t k = 0; k < 3; ++k) bytes[k] = char(data[first + k]);
  return true;
}

bool Map2DRenderQueue::chartElementsShown() const {
  return settings.chartElements && view.currentDegAreaOverScreenArea <= chartElementAreaLimit;
}

bool Map2DRenderQueue::textsShown() const {
  return settings.descriptions && view.currentDegAreaOverScreenArea <= kTextAreaLimit;
}

// Callers ask after a piece of work, not before it, so a call with work left gets at least one
// area or element done however small the budget.
bool Map2DRenderQueue::budgetSpent(double start, double budget) const {
  return clock() - start > budget + kBudgetSlack;
}

void Map2DRenderQueue::notifyPreRTTRender() {
  for (int type = 0; type < kChartElementRendererCount; ++type) {
    if (IChartElementRenderer* r = rendererOf(type)) r->OnPreRTTRender2D();
  }
}

void Map2DRenderQueue::prepareRender(bool rtt) {
  for (int type = 0; type < kChartElementRendererCount; ++type) {
    if (IChartElementRenderer* r = rendererOf(type)) r->OnPreRender2D();
  }
  queryNW = rtt ? view.extendedTileNW : view.extendedNW;
  querySE = rtt ? view.extendedTileSE : view.extendedSE;
  renderAreas = chart ? chart->getBestFittingAreaList(queryNW, querySE, 0.5) : std::vector<int>();
  // chartElementsShown and textsShown read this value, so it has to be current before either is
  // asked.
  view.calculateDegAreaOverScreenArea();
  renderQueue.clear();
  // Clearing the queue invalidates the old cursor, so it is set again at once.
  priorityCursor = renderQueue.end();
  elementCursor = 0;
  areaCursor = 0;
  // The flags form a chain of push, draw and texts; one stage is pending at a time until complete
  // is set.
  pushPending = true;
  drawPending = false;
  textsPending = false;
  complete = false;
  priorityStart = true;
}

void Map2DRenderQueue::pushMapElementsToRenderQueue(IChartElementSource* source, int areaIndex,
                                                    const ChartPosition& nw,
                                                    const ChartPosition& se, bool rtt) {
  if (!source) return;
  IArea* area = source->getArea(areaIndex);
  if (!area) return;
  // Inner areas are descended child by child, and the bounds are tested only at the leaves.
  if (!area->isLeaf()) {
    if (const auto* node = dynamic_cast<const AreaNode*>(area)) {
      for (int child : node->getChildren())
        pushMapElementsToRenderQueue(source, child, nw, se, rtt);
    }
    return;
  }
  const auto* leaf = dynamic_cast<const AreaLeaf*>(area);
  if (!leaf || !areaOverlaps(*leaf, nw, se)) return;

  const std::vector<int32_t>& elements = leaf->getElements();
  // Entries without static bytes come last and are never loaded.
  const std::vector<uint8_t>& passes = preFilter.filter2D(renderers, map, *leaf);
  // Neighbouring elements mostly share a priority: keep the last list at hand.
  int lastPriority = 0;
  // Null means that no list has been looked up yet, so a first element of priority 0 is not
  // mistaken for a repeat.
  std::vector<int>* lastList = nullptr;
  // The loop is bounded by passes, not by elements, which leaves out the entries at the end
  // without static bytes.
  for (size_t i = 0; i < passes.size(); ++i) {
    if (!passes[i]) continue;
    const int index = elements[i];
    IChartElement* element = source->getChartElement(index);
    if (!element) continue;
    IChartElementRenderer* renderer = rendererOf(element->getType());
    if (!renderer) continue;
    const int priority = renderer->getPriority(element);
    if (!lastList || priority != lastPriority) {
      lastList = &renderQueue[priority];
      lastPriority = priority;
    }
    lastList->push_back(index);
  }
}

bool Map2DRenderQueue::walkQueue(bool rtt, bool texts, double start, double budget) {
  while (priorityCursor != renderQueue.end()) {
    // Tells a new priority from one resumed in mid-list; when resuming, elementCursor must keep
    // its value.
    if (priorityStart) {
      elementCursor = 0;
      priorityStart = false;
    }
    const std::vector<int>& list = priorityCursor->second;
    while (elementCursor < list.size()) {
      // Advanced before the drawing, so a call that stops on the budget resumes with the next
      // element and draws none twice.
      const int index = list[elementCursor++];
      // An element the cache can no longer give is skipped.
      if (IChartElement* element = chart ? chart->getChartElement(index) : nullptr) {
        if (IChartElementRenderer* r = rendererOf(element->getType())) {
          if (texts) {
            r->render2DText(element, map, index, rtt, false);
          } else {
            r->render2D(element, map, index, rtt, false);
          }
        }
      }
      // This can also stop right after a list's last element. The next call then skips the inner
      // loop and goes on to OnPostPriority2D, which therefore still runs once for that priority.
      if (budgetSpent(start, budget)) return false;
    }
    priorityStart = true;
    if (!texts) {
      for (int type = 0; type < kChartElementRendererCount; ++type) {
        if (IChartElementRenderer* r = rendererOf(type))
          r->OnPostPriority2D(map, priorityCursor->first);
      }
    }
    ++priorityCursor;
  }
  return true;
}

bool Map2DRenderQueue::continueRender(bool rtt, double budget) {
  if (prepareDrawer) prepareDrawer();
  const double start = clock();
  if (complete) return true;

  if (pushPending) {
    if (chartElementsShown()) {
      // The bounds are normalised once here, for the overlap test at each leaf.
      const ChartPosition nw(Angle0to360(queryNW.longitude), Latitudinize(queryNW.latitude));
      const ChartPosition se(Angle0to360(querySE.longitude), Latitudinize(querySE.latitude));
      while (areaCursor < renderAreas.size()) {
        pushMapElementsToRenderQueue(chart, renderAreas[areaCursor], nw, se, rtt);
        // Counted before the budget check, otherwise a resumed call would push the same area
        // again.
        ++areaCursor;
        if (budgetSpent(start, budget)) return false;
      }
    }
    pushPending = false;
    drawPending = true;
    priorityStart = true;
    // Taken only once all areas are pushed; a cursor set earlier could miss a priority added
    // later.
    priorityCursor = renderQueue.begin();
  }

  if (drawPending) {
    if (!walkQueue(rtt, false, start, budget)) return false;
    drawPending = false;
    textsPending = true;
    priorityStart = true;
    priorityCursor = renderQueue.begin();
  }

  if (textsPending) {
    // With texts hidden, the walk is skipped and the stage counts as done.
    if (textsShown() && !walkQueue(rtt, true, start, budget)) return false;
    textsPending = false;
  }
  complete = true;
  return true;
}

void Map2DRenderQueue::finishRender(bool rtt) {
  for (int type = 0; type < kChartElementRendererCount; ++type) {
    if (IChartElementRenderer* r = rendererOf(type)) r->OnPostRender2D();
  }
  // Drawn after the elements, so the procedures lie over them.
  if (drawProcedures) drawProcedures(rtt);
  renderAreas.clear();
  areaCursor = 0;
}

void Map2DRenderQueue::renderChartContents(bool rtt) {
  prepareRender(rtt);
  // In effect no budget: the direct path draws the whole pass in this frame.
  if (chartElementsShown()) continueRender(rtt, 300.0);
  // Runs even when no elements are shown, so the procedures still appear.
  finishRender(rtt);
}

bool Map2DRenderQueue::isPotentiallyRenderable(const AreaLeaf* leaf, int i) {
  char bytes[3];
  if (!staticBytesOf(leaf, i, bytes)) return false;
  // The low six bits of the first byte select the renderer. The mask also removes the sign of a
  // char: 0xC5 gives 5 whether char is signed or not.
  IChartElementRenderer* r = rendererOf(bytes[0] & 0x3F);
  const auto& elements = leaf->getElements();
  // The element list is checked separately, because having static bytes for i does not prove that
  // it has an entry there.
  return r && size_t(i) < elements.size() &&
         r->isPotentiallyRenderable(elements[size_t(i)], map, bytes);
}

bool Map2DRenderQueue::mayPotentiallyChangeMap(const AreaLeaf* leaf, int i, double altA,
                                               double altB) {
  char bytes[3];
  if (!staticBytesOf(leaf, i, bytes)) return false;
  IChartElementRenderer* r = rendererOf(bytes[0] & 0x3F);
  return r && r->may2DMapPotentiallyChange(map, bytes, altA, altB);
}

// Handles a whole leaf in one call and passes on the filter's own result by reference, without a
// copy.
const std::vector<uint8_t>& Map2DRenderQueue::mayPotentiallyChangeMap(const AreaLeaf& leaf,
                                                                      double altA, double altB) {
  return preFilter.mayChange2D(renderers, map, leaf, altA, altB);
}
