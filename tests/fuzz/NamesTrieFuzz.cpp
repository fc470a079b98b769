// libFuzzer target for the reader of "Names.dat" name tries. Besides memory errors and
// unbounded allocations it checks that the size of the read window changes nothing (a tiny
// window refills all the time), and that a trie written out reads back the same.
// Libraries: chart
// Seeds: tests/fixtures/chartpackages/names
#include "IIndexCorrectionCallback.h"
#include "PartialFile.h"
#include "Trie.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string saved(const Trie& trie) {
  std::ostringstream out;
  trie.save(out);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  std::istringstream wholeIn(bytes);
  Trie whole;
  const bool clean = whole.Load(wholeIn);

  std::istringstream smallIn(bytes);
  PartialFile small(smallIn, 16, 4);
  Trie windowed;
  std::string error;
  const bool smallClean = small.good() && windowed.mergeLoad(small, nullptr, error);
  if (smallClean != clean || saved(windowed) != saved(whole)) std::abort();

  const std::string once = saved(whole);
  std::istringstream again(once);
  Trie reloaded;
  if (!reloaded.Load(again) || saved(reloaded) != once) std::abort();
  return 0;
}
