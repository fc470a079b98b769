#ifndef INSTALLEDDATA_H_INCLUDED
#define INSTALLEDDATA_H_INCLUDED

#include "PackageTarget.h"

#include <string>

// Whether chart or terrain data lies in the storage places, whatever put it there: a package,
// the chart and terrain tools, or a copy by hand. Chart data is a package index ("*.sci") in the
// chart data folder, terrain data a node file ("*.terr") in the terrain folder; a missing
// folder holds none.
bool hasChartData(const std::string& chartFolder);
bool hasTerrainData(const std::string& terrainFolder);
// Both places of `storage` ("ChartData/", "Terrain/"); false without a way to find them.
bool hasChartOrTerrainData(const PackageStorage& storage);

#endif
