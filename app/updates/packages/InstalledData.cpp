/*
 * Looks for data files by their endings in the chart and terrain folders; an empty folder path
 * counts as no data and is never searched.
 */
#include "InstalledData.h"

#include "RunForAllFiles.h"

bool hasChartData(const std::string& chartFolder) {
  return !chartFolder.empty() && holdsFileEndingWith(chartFolder, ".sci");
}

bool hasTerrainData(const std::string& terrainFolder) {
  return !terrainFolder.empty() && holdsFileEndingWith(terrainFolder, ".terr");
}

bool hasChartOrTerrainData(const PackageStorage& storage) {
  if (!storage.getAbsolutePath) return false;
  return hasChartData(storage.getAbsolutePath("ChartData/")) ||
         hasTerrainData(storage.getAbsolutePath("Terrain/"));
}
