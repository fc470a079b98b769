#ifndef MMDATA_H_INCLUDED
#define MMDATA_H_INCLUDED

#include "ITerrainData.h"

#include <cstdint>
#include <memory>

// Holds one node grid (terrain::kGridSamples heights) or none, and owns it.
class MMData : public ITerrainData {
 public:
  using Grid = std::unique_ptr<int16_t[]>;

  explicit MMData(Grid grid = nullptr) : grid(std::move(grid)) {}

  int16_t* getGrid() const { return grid.get(); }
  bool hasGrid() const { return grid != nullptr; }
  void setGrid(Grid newGrid) { grid = std::move(newGrid); }
  Grid takeGrid() { return std::move(grid); }

 private:
  Grid grid;
};

#endif
