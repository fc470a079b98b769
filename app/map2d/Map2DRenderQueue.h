#ifndef MAP2DRENDERQUEUE_H_INCLUDED
#define MAP2DRENDERQUEUE_H_INCLUDED

#include "ChartPosition.h"
#include "LeafPreFilter.h"

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

class AreaLeaf;
class IChartElementRenderer;
class IChartElementSource;
class Map2D;
class MapView;
struct DisplaySettings;

// The resumable pass that draws the chart elements of one 2D map frame (the panel, or one
// render-to-texture tile): the areas of the frame are queued by drawing priority, drawn from
// the lowest priority up, then their texts. Each step may stop when its time budget is spent
// and go on at the next call, so that thousands of elements are drawn over several frames.
//
// Elements are judged by their leaf's static bytes before they are loaded: an element without
// static bytes, of a type of 10 or more, or of a type without renderer is never loaded. The
// queue reads the view's frames and level of detail and the panel's switches; the panel owns
// it, gives its Map2D to the renderers through it and draws the flight plan through the hook.
class Map2DRenderQueue {
 public:
  // chart: usually the panel manager's IChart; renderers: the table of ten (entries and the
  // table may be null); map: handed to the renderers as it is (may be null in tests).
  Map2DRenderQueue(IChartElementSource* chart, IChartElementRenderer** renderers, MapView& view,
                   const DisplaySettings& settings, Map2D* map);

  // Largest currentDegAreaOverScreenArea at which chart elements are drawn.
  double chartElementAreaLimit = 10000.0;
  // Draws the flight-plan legs over the finished elements (rtt: into the tile); may be empty.
  std::function<void(bool rtt)> drawProcedures;
  // Called at the start of every continueRender: the panel sets the 2D drawer's filtering.
  std::function<void()> prepareDrawer;
  // Seconds of a monotonic clock; the steady clock unless a test sets its own.
  std::function<double()> clock;

  // Starts a pass over the panel's extended frame (rtt false) or the view's extended tile
  // frame (rtt true) and refreshes the view's level of detail; a pass in progress is dropped.
  void prepareRender(bool rtt);
  // Goes on with the pass for about budget seconds (at least one area or element); true once
  // the pass is complete, and at once on a complete pass.
  bool continueRender(bool rtt, double budget);
  // A whole pass in one call, then the closing steps.
  void renderChartContents(bool rtt);
  // The closing steps: OnPostRender2D on every renderer, the procedures, the areas dropped.
  void finishRender(bool rtt);
  // OnPreRTTRender2D on every renderer (before a direct frame or a tile rebuild).
  void notifyPreRTTRender();

  // Queues the elements of the area (a node recursively) that may be drawn in the frame
  // (longitudes 0..360; a west edge east of the east edge crosses the seam).
  void pushMapElementsToRenderQueue(IChartElementSource* source, int area, const ChartPosition& nw,
                                    const ChartPosition& se, bool rtt);
  // The renderer's pre-filter for element i of the leaf; false without static bytes or renderer
  // (such an element is never loaded).
  bool isPotentiallyRenderable(const AreaLeaf* leaf, int i);
  // Whether element i may look different between the two altitudes (metres); false without
  // static bytes or renderer, and for renderers that keep the default.
  bool mayPotentiallyChangeMap(const AreaLeaf* leaf, int i, double altA, double altB);
  // The same for every entry of the leaf with its static bytes at once (entry i's answer at
  // i), each renderer asked once; valid until the next pre-filter over a leaf.
  const std::vector<uint8_t>& mayPotentiallyChangeMap(const AreaLeaf& leaf, double altA,
                                                      double altB);

  // --- The state of the pass, for the panel and for tests
  bool isPushPending() const { return pushPending; }
  bool isDrawPending() const { return drawPending; }
  bool isComplete() const { return complete; }
  const std::vector<int>& getRenderAreas() const { return renderAreas; }
  const std::map<int, std::vector<int>>& getRenderQueue() const { return renderQueue; }
  const ChartPosition& getQueryNW() const { return queryNW; }
  const ChartPosition& getQuerySE() const { return querySE; }

 private:
  IChartElementRenderer* rendererOf(int type) const;
  // The leaf's static bytes of entry i, or false when they lie past its list.
  static bool staticBytesOf(const AreaLeaf* leaf, int i, char bytes[3]);
  bool chartElementsShown() const;
  bool textsShown() const;
  // Draws (texts false) or writes the texts of (texts true) elements from the cursors on;
  // false when the budget ran out first.
  bool walkQueue(bool rtt, bool texts, double start, double budget);
  bool budgetSpent(double start, double budget) const;

  IChartElementSource* chart;
  IChartElementRenderer** renderers;
  MapView& view;
  const DisplaySettings& settings;
  Map2D* map;
  LeafPreFilter preFilter;

  std::map<int, std::vector<int>> renderQueue;
  ChartPosition queryNW, querySE;
  std::vector<int> renderAreas;
  size_t areaCursor = 0;
  bool pushPending = false;
  bool drawPending = false;
  bool textsPending = false;
  bool complete = true;
  bool priorityStart = true;
  std::map<int, std::vector<int>>::iterator priorityCursor;
  size_t elementCursor = 0;
};

#endif
