/*
 * Answers the cheap draw and change questions for a whole area leaf at once. Entries are sorted
 * into lists by the type in their static bytes, each renderer is called once with its list, and
 * the answers come back in leaf order. The lists and answers are reused between calls, so a
 * returned reference shows its results only until the next call on the same object, and two
 * threads cannot share one.
 */
#include "LeafPreFilter.h"

#include "AreaLeaf.h"

// Counts the entries that have both their three bytes and an index, so neither array is read past
// its end: 10 bytes and 5 indices give 3.
size_t LeafPreFilter::entriesWithBytes(const AreaLeaf& leaf) {
  const size_t withBytes = leaf.getStaticData().size() / 3;
  const size_t indices = leaf.getElements().size();
  return withBytes < indices ? withBytes : indices;
}

template <class Ask>
const std::vector<uint8_t>& LeafPreFilter::run(IChartElementRenderer** renderers,
                                               const uint8_t* staticBytes,
                                               const int32_t* chartIndices, size_t count,
                                               uint8_t withoutRenderer, Ask ask) {
  // Clearing keeps each list's capacity, so later leaves seldom allocate.
  for (std::vector<uint32_t>& list : byType) list.clear();
  answers.assign(count, 0);
  if (count == 0 || !staticBytes || !chartIndices) {
    // A null array gives an empty result, not count zeros, so check the size before indexing.
    answers.clear();
    return answers;
  }
  // The low six bits can select lists 0 to 63, so byType needs them all, even those no renderer
  // has. Rising p keeps every list in leaf order.
  for (size_t p = 0; p < count; ++p) byType[staticBytes[3 * p] & 0x3f].push_back(uint32_t(p));
  for (int type = 0; type < kChartElementRendererCount; ++type) {
    const std::vector<uint32_t>& entries = byType[type];
    if (entries.empty()) continue;
    IChartElementRenderer* renderer = rendererOfType(renderers, type);
    if (!renderer) {
      for (uint32_t p : entries) answers[p] = withoutRenderer;
      continue;
    }
    IChartElementRenderer::StaticRun run;
    // The run only borrows the caller's arrays and the type's list, so a renderer must not keep it
    // after the call.
    run.staticBytes = staticBytes;
    run.chartIndices = chartIndices;
    run.entries = entries.data();
    run.count = entries.size();
    ask(*renderer, run, answers.data());
  }
  return answers;
}

const std::vector<uint8_t>& LeafPreFilter::filter2D(IChartElementRenderer** renderers, Map2D* map,
                                                    const uint8_t* staticBytes,
                                                    const int32_t* chartIndices, size_t count) {
  return run(renderers, staticBytes, chartIndices, count, 0,
             [map](IChartElementRenderer& r, const IChartElementRenderer::StaticRun& entries,
                   uint8_t* out) { r.filterPotentiallyRenderable(map, entries, out); });
}

const std::vector<uint8_t>& LeafPreFilter::filter3D(IChartElementRenderer** renderers, Map3D* map3D,
                                                    const uint8_t* staticBytes,
                                                    const int32_t* chartIndices, size_t count) {
  // The 1 keeps entries whose type has a null renderer among the 3D candidates, while the 2D
  // questions answer 0 for them.
  return run(renderers, staticBytes, chartIndices, count, 1,
             [map3D](IChartElementRenderer& r, const IChartElementRenderer::StaticRun& entries,
                     uint8_t* out) { r.filterPotentiallyRenderable3D(map3D, entries, out); });
}

const std::vector<uint8_t>& LeafPreFilter::filter2D(IChartElementRenderer** renderers, Map2D* map,
                                                    const AreaLeaf& leaf) {
  return filter2D(renderers, map, leaf.getStaticData().data(), leaf.getElements().data(),
                  entriesWithBytes(leaf));
}

const std::vector<uint8_t>& LeafPreFilter::filter3D(IChartElementRenderer** renderers, Map3D* map3D,
                                                    const AreaLeaf& leaf) {
  return filter3D(renderers, map3D, leaf.getStaticData().data(), leaf.getElements().data(),
                  entriesWithBytes(leaf));
}

const std::vector<uint8_t>& LeafPreFilter::mayChange2D(IChartElementRenderer** renderers,
                                                       Map2D* map, const AreaLeaf& leaf,
                                                       double oldAltitude, double newAltitude) {
  // A 1 here is only a maybe, drawn from the static bytes; will2DMapChange decides for the loaded
  // element.
  return run(
      renderers, leaf.getStaticData().data(), leaf.getElements().data(), entriesWithBytes(leaf), 0,
      [&](IChartElementRenderer& r, const IChartElementRenderer::StaticRun& entries, uint8_t* out) {
        r.filterMay2DMapPotentiallyChange(map, entries, oldAltitude, newAltitude, out);
      });
}
