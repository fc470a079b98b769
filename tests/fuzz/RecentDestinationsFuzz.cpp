// libFuzzer target for "data/recent", the ring of the destinations chosen last. Besides memory
// errors it checks that the ring always writes its 60 bytes and reads them back as the same
// entries, also after a destination is recorded.
// Libraries: procedures
// Seeds: tests/fixtures/recent
#include "SearchBoxHandler.h"

#include "../support/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void checkRoundTrip(const RecentDestinations& ring, const std::string& path) {
  const std::string bytes = ring.serialize();
  if (bytes.size() != size_t(RecentDestinations::COUNT) * 4) std::abort();
  writeFile(path, bytes);
  RecentDestinations again;
  again.load(path);
  for (int i = 0; i < RecentDestinations::COUNT; ++i)
    if (again.entry(i) != ring.entry(i)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  static TempFolder folder;
  const std::string path = folder / "recent";
  writeFile(path, std::string(reinterpret_cast<const char*>(data), size));
  RecentDestinations ring;
  ring.load(path);
  checkRoundTrip(ring, path);
  // The first four bytes, if any, as the next destination: it may already be in the ring.
  int32_t chosen = 7;
  if (size >= 4) std::memcpy(&chosen, data, 4);
  ring.record(chosen);
  if (ring.entry(0) != chosen) std::abort();
  checkRoundTrip(ring, path);
  return 0;
}
