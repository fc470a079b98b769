// The airports along a flight plan, as the weather dialog asks for them: a 20-leg route of about
// 500 km across a package of 100,000 synthetic waypoints (and their 1,000 airspaces) with 2,000
// airports, all over 8-12 E, 48-50 N, served through the element cache as the chart database
// serves it. The legs' course lists have a point every kilometre, as real legs have.
#include "AirportElement.h"
#include "AreaTree.h"
#include "ChartElementCache.h"
#include "ChartElementFactories.h"
#include "ChartPackageWriter.h"
#include "Geodesy.h"
#include "IChartElementSource.h"
#include "IniFile.h"
#include "RouteCorridor.h"
#include "SubChart.h"
#include "SyntheticChart.h"

#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

class PackageSource : public IChartElementSource {
 public:
  PackageSource() : cache(200000) { createWorldWideAreaTree(false, areas); }
  IChartElement* getChartElement(int index) override {
    return cache.getChartElement(index, &packages);
  }
  IArea* getArea(int index) override {
    return index >= 0 && index < int(areas.size()) ? areas[size_t(index)].get() : nullptr;
  }
  AreaArray areas;
  ChartElementCache cache;
  ChartElementCache::Packages packages;
};

void BM_AirportsAlongA500kmRoute(benchmark::State& state) {
  TempFolder folder;
  {
    ChartPackageWriter writer(folder.path());
    SyntheticChart::Params params;
    params.waypoints = 100000;
    params.seed = 62;
    SyntheticChart(params).make([&](const IChartElement& element) { writer.add(element); });
    std::mt19937 random(62);
    std::uniform_real_distribution<double> lon(8.0, 12.0), lat(48.0, 50.0);
    for (int i = 0; i < 2000; ++i) {
      AirportElement airport;
      airport.ident = "XA" + std::to_string(i);
      airport.position = ChartPosition(lon(random), lat(random));
      writer.add(airport);
    }
    if (!writer.finish()) state.SkipWithError("the package cannot be written");
  }
  ChartElementFactoryTable factories;
  IniFile descriptor;
  descriptor.set("", "Location", folder.path());
  PackageSource source;
  source.packages.push_back(std::make_unique<SubChart>("/", factories.table(), nullptr, descriptor, 0));
  mergeAreaLeafes(source.packages[0]->getAreaLeafesPath(), 0, source.areas);

  // A zig-zag from 8.3 E 48.2 N north-east: 20 legs of 25 km.
  std::vector<CourseList> legs;
  ChartPosition at(8.3, 48.2);
  for (int leg = 0; leg < 20; ++leg) {
    CourseList list;
    const double bearing = (leg % 2 ? 30.0 : 80.0) * M_PI / 180.0;
    for (int km = 0; km <= 25; ++km) {
      const irr::core::vector3d<double> step(std::sin(bearing) * 1000.0 * km, 0.0,
                                             std::cos(bearing) * 1000.0 * km);
      list.push_back(CourseElement{Vector3df642ChartPosition(at, step), 1000.0, 0.0, false});
    }
    at = list.back().position;
    legs.push_back(std::move(list));
  }
  std::vector<const CourseList*> route;
  for (const CourseList& l : legs) route.push_back(&l);

  size_t found = 0;
  findAirportsAlongRoute(source, route, 20000.0, AirportKinds());  // warms the cache
  for (auto _ : state) {
    const std::vector<int> airports = findAirportsAlongRoute(source, route, 20000.0, AirportKinds());
    found = airports.size();
    benchmark::DoNotOptimize(airports.data());
  }
  state.counters["airports"] = double(found);
}
BENCHMARK(BM_AirportsAlongA500kmRoute)->Unit(benchmark::kMillisecond);

}  // namespace
