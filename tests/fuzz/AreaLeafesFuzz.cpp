// libFuzzer target for the merge of a package's "AreaLeafes.dat" into the world area tree.
// Besides memory errors it checks that every entry added carries the package number, that
// entries land only in leaves the input names, and that no more entries come in than the file
// has element numbers.
// Walking all 431,576 areas after every input made the target slow: only the leaves the input
// names are checked and emptied; a leaf it does not name keeps what was wrongly put there, and
// a walk over the whole tree every 4096 inputs finds it.
// Libraries: chart
// Seeds: tests/fixtures/chartpackages/arealeafes
#include "AreaLeaf.h"
#include "AreaTree.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPackage = 5;

AreaArray& tree() {
  static AreaArray areas = [] {
    AreaArray a;
    createWorldWideAreaTree(false, a);
    return a;
  }();
  return areas;
}

// The area indices the records name, read the way the file is laid out (version byte, then
// area index, count and count element numbers), as far as the bytes go.
std::vector<int32_t> namedAreas(const uint8_t* data, size_t size) {
  std::vector<int32_t> named;
  size_t at = 1;
  while (at + 8 <= size) {
    int32_t area = 0, count = 0;
    std::memcpy(&area, data + at, 4);
    std::memcpy(&count, data + at + 4, 4);
    named.push_back(area);
    if (count < 0 || uint64_t(count) * 4 > size - at - 8) break;
    at += 8 + size_t(count) * 4;
  }
  return named;
}

// Empties the leaf and returns how many entries it held; aborts on an entry of another package.
size_t takeEntries(AreaLeaf& leaf) {
  for (int32_t index : leaf.getElements()) {
    if ((uint32_t(index) >> 23) != uint32_t(kPackage)) std::abort();
  }
  const size_t n = leaf.getElements().size();
  leaf.clearElements();
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  AreaArray& areas = tree();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  mergeAreaLeafes(in, kPackage, areas);

  size_t added = 0;
  for (int32_t index : namedAreas(data, size)) {
    if (index < 0 || size_t(index) >= areas.size() || !areas[size_t(index)]->isLeaf()) continue;
    added += takeEntries(*static_cast<AreaLeaf*>(areas[size_t(index)].get()));
  }
  if (added > size / 4) std::abort();

  static unsigned runs = 0;
  if (runs++ % 4096 == 0) {
    for (auto& area : areas) {
      if (area->isLeaf() && takeEntries(*static_cast<AreaLeaf*>(area.get())) > 0) std::abort();
    }
  }
  return 0;
}
