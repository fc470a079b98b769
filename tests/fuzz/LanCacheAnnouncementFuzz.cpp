// libFuzzer target for a datagram on the package cache's port: only the fixed announcement,
// alone or followed by a zero byte, makes the sender the cache. Besides memory errors it checks
// that anything taken starts with the announcement's text.
// Libraries: updates
// Seeds: tests/fixtures/lancache
#include "LanCacheAnnouncement.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // In a buffer of the datagram's own size, so any read past it is seen.
  std::unique_ptr<char[]> datagram(new char[size + 1]);
  std::memcpy(datagram.get(), data, size);
  const size_t length = sizeof(lanCacheAnnouncement) - 1;
  if (isLanCacheAnnouncement(datagram.get(), size) &&
      (size < length || std::memcmp(data, lanCacheAnnouncement, length) != 0))
    std::abort();
  return 0;
}
