// The flight plan's cost on the 2D map without the engine: the per-frame pass over the legs'
// course lists (projection and runs; the polyline drawing itself is counted, not drawn) and the
// leg search of a press on the map, over a plan of 20 legs of 200 points each in view.
#include "Map2DProcedures.h"
#include "ProcedureManager.h"
#include "ScriptedLeg.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Plan {
  Plan() : view(1280, 800, 40) {
    view.aircraftPosition = ChartPosition(9.5, 48.25);
    view.setPanelRect(0, 0, 1280, 800);
    view.calculateResolutionParameters();
    view.calculateViewPortParameters();
    for (int leg = 0; leg < 20; ++leg) {
      auto* l = new ScriptedLeg("L" + std::to_string(leg));
      l->locationType = 1;
      CourseList course;
      for (int i = 0; i < 200; ++i) {
        CourseElement e;
        e.position = ChartPosition(9.2 + 0.03 * leg, 48.0 + 0.0025 * i);
        e.entry = i < 20;
        course.push_back(e);
      }
      l->locationPosition = course.back().position;
      l->setCourseList(course);
      manager.addProcedure(l);
    }
    manager.setCurrentProcedure(0);
    Map2DProcedures::Services services;
    services.procedures = [this] { return &manager; };
    services.drawPolyline = [this](const irr::core::array<irr::core::vector2df>& points,
                                   irr::video::ITexture*, float) { drawnPoints += points.size(); };
    procedures = std::make_unique<Map2DProcedures>(view, settings, services);
  }
  MapView view;
  DisplaySettings settings;
  ProcedureManager manager{nullptr};
  std::unique_ptr<Map2DProcedures> procedures;
  size_t drawnPoints = 0;
};

void BM_DrawAllProcedures(benchmark::State& state) {
  Plan plan;
  for (auto _ : state) plan.procedures->drawAllProcedures(false, 0);
  benchmark::DoNotOptimize(plan.drawnPoints);
}
BENCHMARK(BM_DrawAllProcedures)->Unit(benchmark::kMicrosecond);

void BM_LegSearchOfAPress(benchmark::State& state) {
  Plan plan;
  IProcedure* next = nullptr;
  for (auto _ : state) {
    // A point near no handle: the handle search finds nothing, the course search walks all.
    IProcedure* leg = plan.procedures->getDraggableProcedure({641.f, 401.f}, 25.f, &next);
    if (!leg) leg = plan.procedures->getClosestProcedure({641.f, 401.f}, 25.f, &next);
    benchmark::DoNotOptimize(leg);
  }
}
BENCHMARK(BM_LegSearchOfAPress)->Unit(benchmark::kMicrosecond);

}  // namespace
