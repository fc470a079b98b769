#ifndef AREALEAF_H_INCLUDED
#define AREALEAF_H_INCLUDED

#include "AreaBounds.h"

#include <cstdint>
#include <vector>

// A 0.5 x 0.5 degree leaf of the tree: the global indices of the elements registered in it,
// and beside them three static bytes per element (entry i owns bytes 3i to 3i + 2), which let
// maps and queries filter by type without loading the element.
class AreaLeaf : public AreaBounds {
public:
  using AreaBounds::AreaBounds;

  bool isLeaf() const override { return true; }
  void print() const override;

  const std::vector<int32_t>& getElements() const { return elements; }
  const std::vector<uint8_t>& getStaticData() const { return staticData; }
  // Byte 0 (the type in bits 0-5) of entry i, or -1 while its static bytes are not there yet.
  int getStaticTypeByte(size_t i) const {
    return 3 * i < staticData.size() ? staticData[3 * i] : -1;
  }

  void reserveElements(size_t more) { elements.reserve(elements.size() + more); }
  // An index whose static bytes come later (package leaves; their bytes are merged after).
  void addElementIndex(int32_t index) { elements.push_back(index); }
  void addElement(int32_t index, const uint8_t staticBytes[3]);
  void appendStaticData(const uint8_t staticBytes[3]);
  // Removes every entry of the index: the last entry moves into each freed place.
  void removeElement(int32_t index);
  void clearElements();

private:
  std::vector<int32_t> elements;
  std::vector<uint8_t> staticData;
};

#endif
