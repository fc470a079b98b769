#ifndef LEAFPREFILTER_H_INCLUDED
#define LEAFPREFILTER_H_INCLUDED

#include "IChartElementRenderer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class AreaLeaf;
class Map2D;
class Map3D;

// The static-byte pre-filters over the entries of one leaf at once, as the maps' element walks
// ask them: the entries are sorted by type, then each renderer answers for all entries of its
// type in one call. Entry i of the answers belongs to entry i of the leaf; there are as many as
// the leaf has entries with both an index and their static bytes (entries whose bytes are not
// merged yet come last). A type of 10 or more is always rejected. The answers stay valid until
// the next call; main thread only, as the renderers.
class LeafPreFilter {
 public:
  // The 2D pre-filter (isPotentiallyRenderable): a type without renderer is rejected.
  const std::vector<uint8_t>& filter2D(IChartElementRenderer** renderers, Map2D* map,
                                       const AreaLeaf& leaf);
  // The 3D pre-filter (isPotentiallyRenderable3D): a type without renderer passes.
  const std::vector<uint8_t>& filter3D(IChartElementRenderer** renderers, Map3D* map3D,
                                       const AreaLeaf& leaf);
  // Whether the 2D map may change between the two altitudes (may2DMapPotentiallyChange): a
  // type without renderer does not change.
  const std::vector<uint8_t>& mayChange2D(IChartElementRenderer** renderers, Map2D* map,
                                          const AreaLeaf& leaf, double oldAltitude,
                                          double newAltitude);

  // The same over count entries given by their static bytes (3 each) and chart indices.
  const std::vector<uint8_t>& filter2D(IChartElementRenderer** renderers, Map2D* map,
                                       const uint8_t* staticBytes, const int32_t* chartIndices,
                                       size_t count);
  const std::vector<uint8_t>& filter3D(IChartElementRenderer** renderers, Map3D* map3D,
                                       const uint8_t* staticBytes, const int32_t* chartIndices,
                                       size_t count);

  // The leaf's entries that have an index and their three static bytes.
  static size_t entriesWithBytes(const AreaLeaf& leaf);

 private:
  // Sorts the entries by type and sets every answer to the one of its type without asking;
  // then ask(renderer, run) for each type with a renderer and entries.
  template <class Ask>
  const std::vector<uint8_t>& run(IChartElementRenderer** renderers, const uint8_t* staticBytes,
                                  const int32_t* chartIndices, size_t count,
                                  uint8_t withoutRenderer, Ask ask);

  // One list per value of the six type bits: sorting needs no test of the type's range.
  std::vector<uint32_t> byType[64];
  std::vector<uint8_t> answers;
};

#endif
