#ifndef AREABOUNDS_H_INCLUDED
#define AREABOUNDS_H_INCLUDED

#include "IArea.h"

// The edges and parent that nodes and leaves of the area tree share.
class AreaBounds : public IArea {
public:
  AreaBounds(const ChartPosition& nw, const ChartPosition& se, int parentIndex)
      : nwEdge(nw), seEdge(se), parentIndex(parentIndex) {}

  bool isInside(const ChartPosition& position) const override;
  ChartPosition getNWEdge() const override { return nwEdge; }
  ChartPosition getSEEdge() const override { return seEdge; }
  int getParentIndex() const override { return parentIndex; }

protected:
  void printEdges() const;

private:
  ChartPosition nwEdge;
  ChartPosition seEdge;
  int parentIndex;
};

#endif
