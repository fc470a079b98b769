/*
 * Prints an inner area for debugging: its edges, then its children's indices.
 */
#include "AreaNode.h"

#include <cstdio>

void AreaNode::print() const {
  printEdges();
  std::printf("Children:\n");
  for (int child : children) std::printf("   %i\n", child);
}
