// The height profile as a 1280-pixel screen gets it: 1024 samples along a 20-leg route of about
// 500 km whose course lists hold a point every kilometre, then the terrain heights checked and
// the cross-section of 1024 x 256 pixels painted, as the procedure manager does for every result.
#include "PointCall.h"
#include "RouteProfile.h"
#include "ScriptedLeg.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kKm = 0.0089932;  // degrees of latitude per kilometre

std::vector<std::unique_ptr<ScriptedLeg>> route() {
  std::vector<std::unique_ptr<ScriptedLeg>> legs;
  double north = 0.0;
  for (int l = 0; l < 20; ++l) {
    auto leg = std::make_unique<ScriptedLeg>();
    CourseList list;
    for (int k = 0; k <= 25; ++k, north += 1.0) {
      CourseElement e;
      e.position = ChartPosition(11.0 + 0.1 * std::sin(north / 40.0), 47.0 + north * kKm);
      e.altitude = 1000.0 + 10.0 * north;
      e.entry = k < 3;
      list.push_back(e);
    }
    north -= 1.0;  // the next leg starts where this one ends
    leg->setCourseList(std::move(list));
    leg->altitudeMutable = true;
    legs.push_back(std::move(leg));
  }
  return legs;
}

void BM_ProfileWithPainting(benchmark::State& state) {
  const auto legs = route();
  std::vector<IProcedure*> plan;
  for (const auto& l : legs) plan.push_back(l.get());
  std::vector<uint32_t> pixels(1024 * kProfileRows);
  for (auto _ : state) {
    std::unique_ptr<PointCall> p = buildRouteProfile(plan, 1024, nullptr);
    for (unsigned i = 0; i < p->getSampleCount(); ++i)
      p->terrainHeights[i] = 400.f + 300.f * std::sin(float(i) / 37.f);
    dropBadTerrainHeights(*p);
    paintRouteProfile(*p, pixels.data(), 1024);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ProfileWithPainting)->Unit(benchmark::kMillisecond);

}  // namespace
