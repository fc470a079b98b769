#include "AreaLeaf.h"

#include <cstdio>

void AreaLeaf::print() const {
  printEdges();
  std::printf("Elements:\n");
  for (int32_t element : elements) std::printf("   %i\n", int(element));
}

void AreaLeaf::addElement(int32_t index, const uint8_t staticBytes[3]) {
  elements.push_back(index);
  appendStaticData(staticBytes);
}

void AreaLeaf::appendStaticData(const uint8_t staticBytes[3]) {
  staticData.insert(staticData.end(), staticBytes, staticBytes + 3);
}

void AreaLeaf::removeElement(int32_t index) {
  // The moved entry is examined again: an index registered twice goes completely, so no
  // entry is left naming an element that is gone.
  for (size_t i = 0; i < elements.size();) {
    if (elements[i] != index) {
      ++i;
      continue;
    }
    const size_t last = elements.size() - 1;
    elements[i] = elements[last];
    elements.pop_back();
    if (staticData.size() >= 3 * last + 3) {
      for (size_t b = 0; b < 3; ++b) staticData[3 * i + b] = staticData[3 * last + b];
      staticData.resize(3 * last);
    }
  }
}

void AreaLeaf::clearElements() {
  elements.clear();
  staticData.clear();
}
