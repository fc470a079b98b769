#ifndef AREANODE_H_INCLUDED
#define AREANODE_H_INCLUDED

#include "AreaBounds.h"

#include <vector>

// An inner area of the tree: the indices of its children, west to east by column and north
// to south within a column.
class AreaNode : public AreaBounds {
public:
  using AreaBounds::AreaBounds;

  bool isLeaf() const override { return false; }
  void print() const override;

  void reserveChildren(int count) { children.reserve(count); }
  void addChild(int index) { children.push_back(index); }
  const std::vector<int>& getChildren() const { return children; }

private:
  std::vector<int> children;
};

#endif
