// libFuzzer target for the merge of a package's "AreaLeafesAcc.dat" (the static bytes of its
// elements) into the leaves of the world area tree. Besides memory errors it checks that a
// merge is all or nothing: a merged file gives every new entry its three bytes, a stale one
// leaves every leaf as it was.
// Libraries: chart
// Seeds: tests/fixtures/chartpackages/arealeafesacc
#include "AreaLeaf.h"
#include "AreaStaticData.h"
#include "AreaTree.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// The leaves that get new entries (entries without static bytes) and how many.
constexpr std::pair<int, int> kNewEntries[] = {{7, 1}, {18148, 3}, {431575, 2}};

AreaArray& tree() {
  static AreaArray areas = [] {
    AreaArray a;
    createWorldWideAreaTree(false, a);
    return a;
  }();
  return areas;
}

AreaLeaf& leaf(AreaArray& areas, int index) {
  return *static_cast<AreaLeaf*>(areas[size_t(index)].get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  AreaArray& areas = tree();
  for (const auto& entry : kNewEntries) {
    AreaLeaf& l = leaf(areas, entry.first);
    l.clearElements();
    for (int i = 0; i < entry.second; ++i) l.addElementIndex(i);
  }
  const StaticDataFile result =
      mergeStaticData(std::string(reinterpret_cast<const char*>(data), size), areas);
  if (result == StaticDataFile::Missing) std::abort();
  for (const auto& entry : kNewEntries) {
    const size_t bytes = leaf(areas, entry.first).getStaticData().size();
    const size_t wanted = result == StaticDataFile::Merged ? 3 * size_t(entry.second) : 0;
    if (bytes != wanted) std::abort();
  }
  if ((result == StaticDataFile::Merged) != checkStaticDataSanity(areas, 0)) std::abort();
  return 0;
}
