/*
 * Tells whether charts or terrain are present by the file name endings found in their two storage
 * folders.
 */
#include "InstalledData.h"

#include "RunForAllFiles.h"

#include <cstring>

namespace {

bool holdsFileEndingWith(const std::string& folder, const char* suffix) {
  const size_t n = std::strlen(suffix);
  bool found = false;
  runForAllFiles(
      folder,
      [&](const std::string& path) {
        // Once found is set it stays set. The path must be longer than the suffix, so a bare
        // ".sci" does not count.
        found = found || (path.size() > n && path.compare(path.size() - n, n, suffix) == 0);
      },
      false);
  return found;
}

}  // namespace

bool hasChartData(const std::string& chartFolder) {
  return !chartFolder.empty() && holdsFileEndingWith(chartFolder, ".sci");
}

bool hasTerrainData(const std::string& terrainFolder) {
  return !terrainFolder.empty() && holdsFileEndingWith(terrainFolder, ".terr");
}

bool hasChartOrTerrainData(const PackageStorage& storage) {
  // Without a path function no folder can be named, which counts as no data.
  if (!storage.getAbsolutePath) return false;
  return hasChartData(storage.getAbsolutePath("ChartData/")) ||
         hasTerrainData(storage.getAbsolutePath("Terrain/"));
}
