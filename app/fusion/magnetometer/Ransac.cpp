/*
 * Bounds a set of 3D readings by hashing each into a grid cell, then searches that set for the
 * minimal subset whose model gathers the most readings. The map finds a reading by cell id, while
 * the list orders the same ids by last fill; each map entry holds its list position, so both must
 * change together. The sample count matches their size between calls, which lets the search draw
 * indices below it.
 */
#include "Ransac.h"

#include "FusionDebug.h"

#include <cmath>
#include <sstream>

namespace {

constexpr uint32_t RANDOM_SEED = 20261214;

// Cell 0 gives 1023, cell 1 wraps to 0, and cells 1024 apart share an index.
unsigned cellIndex(int i) { return unsigned(i + 1023) & 1023u; }

unsigned cellId(unsigned ix, unsigned iy, unsigned iz) { return (ix << 20) | (iy << 10) | iz; }

}  // namespace

Ransac::Ransac(double minDistance, unsigned maxSamples)
    : maxSamples(maxSamples),
      cellSize(std::sqrt(minDistance * minDistance / 3.0)),
      minDistance(minDistance),
      random(RANDOM_SEED) {}

unsigned Ransac::calcId(V const& sample) {
  const double c[] = {sample.X, sample.Y, sample.Z};
  unsigned index[3];
  for (int i = 0; i < 3; ++i) {
    // Truncation goes toward zero, so cell 0 spans both sides of it and is twice as wide as the
    // others.
    const double q = std::trunc(c[i] / cellSize);
    // Kept inside int; addSample never hands over such a reading.
    const int cell = std::fabs(q) < 2147483000.0 ? int(q) : 0;
    index[i] = cellIndex(cell);
  }
  return cellId(index[0], index[1], index[2]);
}

// Two cells each way are enough: readings within minDistance are at most √3, about 1.73, cell
// sizes apart on an axis.
void Ransac::calcNeighborGridIds(unsigned id) {
  const int ix = int((id >> 20) & 1023u), iy = int((id >> 10) & 1023u), iz = int(id & 1023u);
  int n = 0;
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -2; dy <= 2; ++dy)
      for (int dz = -2; dz <= 2; ++dz) {
        // Leaving out the centre makes 5·5·5 - 1 = 124 ids, exactly the array's size.
        if (dx == 0 && dy == 0 && dz == 0) continue;
        // +1024 keeps the sum positive before the wrap.
        neighborIds[n++] = cellId(unsigned(ix + dx + 1024) & 1023u,
                                  unsigned(iy + dy + 1024) & 1023u,
                                  unsigned(iz + dz + 1024) & 1023u);
      }
}

void Ransac::addSample(V v) {
  for (double c : {v.X, v.Y, v.Z}) {
    // Converting a quotient outside int is undefined; such a reading is no magnetic field.
    if (!std::isfinite(c) || !(std::fabs(c / cellSize) < 2147483000.0)) return;
  }
  const unsigned id = calcId(v);
  auto found = cells.find(id);
  if (found != cells.end()) {
    found->second.second = v;
    // Splicing moves the node itself, so the iterator stored in the map stays valid.
    cellOrder.splice(cellOrder.end(), cellOrder, found->second.first);
    return;
  }
  cellOrder.push_back(id);
  cells.emplace(id, std::make_pair(std::prev(cellOrder.end()), v));
  if (sampleCount + 1 <= maxSamples) {
    ++sampleCount;
    return;
  }
  // The new reading is already stored, so one more than maxSamples is held until the victim goes.
  calcNeighborGridIds(id);
  unsigned victim = cellOrder.front();
  double best = 2 * minDistance;
  for (unsigned neighbor : neighborIds) {
    auto cell = cells.find(neighbor);
    if (cell == cells.end()) continue;
    const double d = (v - cell->second.second).getLength();
    if (d < best && d <= minDistance) {
      victim = neighbor;
      best = d;
    }
  }
  auto gone = cells.find(victim);
  cellOrder.erase(gone->second.first);
  cells.erase(gone);
}

std::vector<Ransac::V> Ransac::getMeasurements() {
  std::vector<V> result;
  result.reserve(cells.size());
  for (const auto& cell : cells) result.push_back(cell.second.second);
  return result;
}

std::vector<Ransac::V> Ransac::detectModel(IRansacModel* model, double threshold,
                                           unsigned iterations) {
  if (model == nullptr) return {};
  const unsigned n = model->getRequiredSamples();
  // The redraw loop below ends only because at least n distinct indices exist.
  if (sampleCount < n || n == 0) return {};
  std::vector<V> best(n, V(0, 0, 0));
  unsigned bestCount = 0;
  const std::vector<unsigned> ids(cellOrder.begin(), cellOrder.end());
  std::vector<V> readings;
  readings.reserve(ids.size());
  for (unsigned id : ids) readings.push_back(cells.at(id).second);

  std::vector<unsigned> drawn(n);
  std::vector<V> subset(n);
  for (unsigned iteration = 0; iteration < iterations; ++iteration) {
    for (unsigned k = 0; k < n; ++k) {
      bool repeated;
      do {
        drawn[k] = unsigned(random() % sampleCount);
        repeated = false;
        for (unsigned j = 0; j < k; ++j) repeated = repeated || drawn[j] == drawn[k];
      } while (repeated);
      subset[k] = readings[drawn[k]];
    }
    if (!model->calculateParameters(&subset)) continue;
    unsigned count = 0;
    for (const V& p : readings)
      if (model->isInsideConsensusSet(p, threshold)) ++count;
    // On a tie the earlier subset stays.
    if (count > bestCount) {
      best = subset;
      bestCount = count;
    }
  }
  if (isFusionDebugOutput()) {
    std::ostringstream line;
    line << "consensusCount: " << bestCount << " total samples: " << sampleCount << "\n";
    fusionDebugPrint(line.str());
  }
  // The model still holds the last candidate fitted, so it is fitted again to the winner.
  model->calculateParameters(&best);
  return best;
}
