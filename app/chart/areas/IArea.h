#ifndef IAREA_H_INCLUDED
#define IAREA_H_INCLUDED

#include "ChartPosition.h"

#include <memory>
#include <vector>

// One rectangle of the fixed world-wide area tree: longitudes 0 to 360 east of Greenwich,
// latitudes 90 to -90. Inner areas (AreaNode) hold their children's indices, leaves
// (AreaLeaf, 0.5 x 0.5 degrees) the elements registered in them.
class IArea {
public:
  // The kind of raster chart background.
  enum BgType { VFR = 0, IFR = 1, IFRH = 2, NONE = 3, AUTO = 4 };

  // True for a position in the area or within 0.0001 degrees of its edges; any longitude and
  // latitude (they are folded into 0..360 and -90..90 first).
  virtual bool isInside(const ChartPosition& position) const = 0;
  virtual bool isLeaf() const = 0;
  virtual ChartPosition getNWEdge() const = 0;
  virtual ChartPosition getSEEdge() const = 0;
  // Edges and contents on standard output, for debugging.
  virtual void print() const = 0;
  // -1 for the root.
  virtual int getParentIndex() const = 0;
  virtual ~IArea() = default;
};

// The number of areas of the tree; an area index runs from 0 (the root) to kAreaCount - 1.
constexpr int kAreaCount = 431576;

// The whole tree, indexed by area index; it owns its areas.
using AreaArray = std::vector<std::unique_ptr<IArea>>;

#endif
