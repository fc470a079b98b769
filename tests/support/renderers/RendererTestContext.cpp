/*
 * Adds materials and the renderer table to the panel test context, and installs chart packages by
 * running chartpkg. The overload taking texts writes a description folder and hands it to the
 * other one, which builds the package and reloads the chart.
 */
#include "RendererTestContext.h"

#include "ChartElementRenderers.h"
#include "RunProgram.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {
const std::string kChartpkg = VELTRIN_BIN_DIR "/../tools/bin/chartpkg";
}

RendererTestContext::RendererTestContext(irr::IrrlichtDevice* device,
                                         std::vector<ISensorData::Type> types,
                                         WeatherMaker makeWeather)
    : PanelServicesTestContext(device, std::move(types), "DejaVuSans.fnt", std::move(makeWeather)),
      materials(device, [this](const std::string& line) { log.push_back(line); }) {
  // The renderers are handed the context itself, so they are made in the body, once materials is
  // constructed.
  createChartElementRenderers(this, renderers);
}

RendererTestContext::~RendererTestContext() {
  // The panel manager's database may still hold elements the renderers drew; it goes first.
  panels.reset();
  deleteChartElementRenderers(renderers);
}

IChart* RendererTestContext::installPackage(const std::string& descriptionFolder) {
  const std::string chartData = getPath("ChartData/");
  std::filesystem::create_directories(chartData);
  // A failed build returns before the reload, so the chart loaded earlier stays in place.
  if (runProgram({kChartpkg, "build", "--acc", descriptionFolder, chartData}) != 0) return nullptr;
  return loadChart();
}

IChart* RendererTestContext::installPackage(const std::string& vendor,
                                            const std::vector<std::string>& elements) {
  const std::filesystem::path folder = storage / ("description-" + vendor);
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the file is complete before
  // chartpkg runs.
  std::ofstream(folder / "package.ini") << "Vendor=" << vendor << "\nAreaName=" << vendor
                                        << "\nChartVersion=1\nLocation=" << vendor << "\n";
  for (size_t i = 0; i < elements.size(); ++i) {
    char name[32];
    // Zero padding makes name order equal index order: 00002.ini sorts before 00010.ini, while
    // 2.ini would sort after 10.ini.
    std::snprintf(name, sizeof name, "%05zu.ini", i);
    std::ofstream(folder / name) << elements[i];
  }
  return installPackage(folder.string());
}
