#ifndef ITERRAINNODE_H_INCLUDED
#define ITERRAINNODE_H_INCLUDED

#include "ChartPosition.h"

#include <memory>

class ITerrainData;
class ITerrainRebuildProgress;
class MMData;

// A node of the fixed terrain tile tree: a rectangle in longitude and latitude with a grid of its
// own (see MMTerrainNode).
class ITerrainNode {
 public:
  virtual ~ITerrainNode() = default;

  // The terrain height in metres at the position, from the coarsest level whose density (samples
  // per km²) reaches `density`. Where no node has data: +infinity, or 0 with missingAsZero.
  virtual float getHeight(const ChartPosition& position, const double& density, bool interpolate,
                          bool missingAsZero) = 0;
  virtual ChartPosition getNWEdge() const = 0;
  virtual ChartPosition getSEEdge() const = 0;
  virtual unsigned getId() const = 0;
  // The node's grid read from its file in the terrain folder `path` (with its final "/"); never
  // null, without a grid when nothing could be read.
  virtual std::unique_ptr<MMData> loadCorrespondingData(const char* path) = 0;
  // Writes the data's grid as the node's file; nothing when it has no grid.
  virtual void saveCorrespondingData(const char* path, ITerrainData* data) = 0;
  virtual int getChildrenCount() const = 0;
  // index below getChildrenCount().
  virtual ITerrainNode* getChild(int index) const = 0;
  // Rebuilds the overview levels below this node (the root) from the leaf files; false when it
  // was cancelled.
  virtual bool OnUpdate(const char* path, ITerrainRebuildProgress* dialog,
                        unsigned long systemMemory, unsigned cpuCoreCount) = 0;
};

#endif
