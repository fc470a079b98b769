#ifndef WEATHERAIRPORTSSUPPORT_H_INCLUDED
#define WEATHERAIRPORTSSUPPORT_H_INCLUDED

#include "PanelServicesTestContext.h"
#include "RunProgram.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Installs a package of airports with these identifiers (chart index = position; airport i is
// named "Field i") as the context's chart database; null when chartpkg failed.
inline IChart* installAirports(PanelServicesTestContext& ctx, const std::vector<std::string>& idents) {
  const std::filesystem::path folder = ctx.storage / "description";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "package.ini") << "Vendor=WX\nAreaName=WX\nChartVersion=1\nLocation=WX\n";
  for (size_t i = 0; i < idents.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%05zu.ini", i);
    std::ofstream(folder / name) << "Type=AIRPORT\nIdent=" << idents[i] << "\nName=Field " << i
                                 << "\nLong=" << 8.0 + double(i) << "\nLat=50\nEle=0\n";
  }
  const std::string chartData = ctx.getPath("ChartData/");
  std::filesystem::create_directories(chartData);
  const std::string chartpkg = VELTRIN_BIN_DIR "/../tools/bin/chartpkg";
  if (runProgram({chartpkg, "build", "--acc", folder.string(), chartData}) != 0) return nullptr;
  return ctx.loadChart();
}

#endif
