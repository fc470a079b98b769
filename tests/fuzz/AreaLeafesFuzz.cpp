// libFuzzer target for the merge of a package's "AreaLeafes.dat" into the world area tree.
// Besides memory errors it checks that every entry added carries the package number and that
// no more entries come in than the file has element numbers.
// Libraries: chart
// Seeds: tests/fixtures/chartpackages/arealeafes
#include "AreaLeaf.h"
#include "AreaTree.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  AreaArray& areas = tree();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  mergeAreaLeafes(in, kPackage, areas);

  // Check what came in and empty the leaves again for the next input.
  size_t added = 0;
  for (auto& area : areas) {
    if (!area->isLeaf()) continue;
    auto* leaf = static_cast<AreaLeaf*>(area.get());
    for (int32_t index : leaf->getElements()) {
      if ((uint32_t(index) >> 23) != uint32_t(kPackage)) std::abort();
    }
    added += leaf->getElements().size();
    leaf->clearElements();
  }
  if (added > size / 4) std::abort();
  return 0;
}
