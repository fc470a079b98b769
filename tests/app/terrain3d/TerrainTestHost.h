#ifndef TERRAINTESTHOST_H_INCLUDED
#define TERRAINTESTHOST_H_INCLUDED

#include "ITerrainHost.h"
#include "MMData.h"
#include "MMTerrainNode.h"
#include "TerrainGrid.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A terrain host for tests: grids set in memory by node id (no files), and the log kept.
class TerrainTestHost : public ITerrainHost {
 public:
  MMData* requestCachedTerrainData(MMTerrainNode* node) override {
    auto found = grids.find(node->getId());
    return found == grids.end() ? nullptr : found->second.get();
  }
  void writeLog(const std::string& line) override {
    std::lock_guard<std::mutex> lock(mutex);
    logged += line;
  }
  std::string log() {
    std::lock_guard<std::mutex> lock(mutex);
    return logged;
  }

  // The node's grid, every sample from fill(row, column).
  void setGrid(unsigned id, const std::function<int16_t(int, int)>& fill) {
    MMData::Grid grid(new int16_t[terrain::kGridSamples]);
    for (int r = 0; r < terrain::kGridSide; ++r)
      for (int c = 0; c < terrain::kGridSide; ++c) grid[terrain::sampleIndex(r, c)] = fill(r, c);
    grids[id] = std::make_unique<MMData>(std::move(grid));
  }
  int16_t* grid(unsigned id) { return grids.at(id)->getGrid(); }

 private:
  std::map<unsigned, std::unique_ptr<MMData>> grids;
  std::mutex mutex;
  std::string logged;
};

// The node with the rectangle, or null.
inline MMTerrainNode* nodeAt(MMTerrainNode* root, double west, double north, double east,
                             double south) {
  if (root->getNWEdge() == ChartPosition(west, north) && root->getSEEdge() == ChartPosition(east, south))
    return root;
  return findFittingNode(root, ChartPosition(west, north), ChartPosition(east, south));
}

#endif
