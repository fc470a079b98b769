// libFuzzer target for the lines of a ".tl" tile list as the tile updater reads them. Besides
// memory errors it checks that a line taken as a tile names one that exists at its level, and
// that the tile's own file name reads back as the same tile.
// Libraries: updates
// Seeds: tests/fixtures/tilelists
#include "OSMTileUpdater.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const OSMTileIndex tile = parseTileIndex(text.substr(start, end - start));
    if (isValidTileKey(tile)) {
      const uint64_t n = uint64_t(1) << tile.zoom;
      if (tile.x >= n || tile.y >= n) std::abort();
      if (parseTileIndex(tileFileName(tile)) != tile) std::abort();
    }
    start = end + 1;
  }
  return 0;
}
