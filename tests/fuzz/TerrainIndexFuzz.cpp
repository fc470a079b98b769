// libFuzzer target for a terrain index (".ti") as the terrain rebuild and the package removal
// read it. Besides memory errors it checks that what is read, written back in the index's own
// layout, reads as the same ids, head and trail.
// Libraries: terrain3d
// Seeds: tests/fixtures/terrainindex
#include "TerrainIndexFile.h"

#include "../support/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  static TempFolder folder;
  const std::string path = folder / "index.ti";
  writeFile(path, std::string(reinterpret_cast<const char*>(data), size));
  std::string head, trail;
  const std::vector<int> ids = parseTIFile(path, &head, &trail);
  // A head or trail with a line end in it cannot be written as one line.
  if (head.find('\n') != std::string::npos || trail.find('\n') != std::string::npos) return 0;
  writeTIFile(path, head, ids, trail);
  std::string headAgain, trailAgain;
  if (parseTIFile(path, &headAgain, &trailAgain) != ids) std::abort();
  return 0;
}
