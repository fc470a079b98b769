#ifndef RANSAC_H_INCLUDED
#define RANSAC_H_INCLUDED

#include "IRansacModel.h"

#include <cstdint>
#include <list>
#include <map>
#include <random>
#include <utility>
#include <vector>
#include <vector3d.h>

// Keeps a bounded, spatially thinned set of 3D readings (one per cell of a grid whose cell
// diagonal is minDistance) and fits a model to it by RANSAC. When the set is full, a new reading
// displaces the nearest kept reading within minDistance, else the least recently filled cell, so
// the readings stay spread. The random generator is the object's own, with a fixed seed: the
// fusion thread must not share the process-wide one, and a run over the same readings repeats
// exactly.
class Ransac {
 public:
  using V = irr::core::vector3d<double>;

  Ransac(double minDistance, unsigned maxSamples);

  void seed(uint32_t value) { random.seed(value); }

  // The cell id: for each coordinate (trunc(c / cellSize) + 1023) mod 1024, x in the high bits.
  unsigned calcId(V const& sample);
  // The 124 cells around id within two cells in each axis, x offset outermost.
  void calcNeighborGridIds(unsigned id);
  const unsigned* getNeighborIds() const { return neighborIds; }

  // A reading that is not finite, or too large for a cell index, is not added.
  void addSample(V sample);
  // The kept readings in ascending cell id order.
  std::vector<V> getMeasurements();
  // The best minimal subset found in `iterations` draws (the model ends fitted to it); empty,
  // with the model untouched, while fewer readings than the model needs are kept.
  std::vector<V> detectModel(IRansacModel* model, double threshold, unsigned iterations);

  unsigned getSampleCount() const { return sampleCount; }
  double getCellSize() const { return cellSize; }
  // Cell ids, least recently filled first.
  const std::list<unsigned>& getCellOrder() const { return cellOrder; }

 private:
  unsigned maxSamples;
  std::list<unsigned> cellOrder;
  unsigned sampleCount = 0;
  std::map<unsigned, std::pair<std::list<unsigned>::iterator, V>> cells;
  double cellSize;
  double minDistance;
  unsigned neighborIds[124] = {};
  std::mt19937 random;
};

#endif
