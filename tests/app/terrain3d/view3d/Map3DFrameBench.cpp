// Libraries: veltrin_test_panels
// The 3D view's frame on a real OpenGL window at 1280 x 800 (it needs a display: run it under
// xvfb-run): the pilot view over named points spread ahead of the aircraft within the view
// range, each queued as a label with its box as the navaid renderers queue theirs, with the
// flight-data overlay. The figure is the main thread's CPU time per frame, the median of the
// repetitions. Argument: the number of named points.
// Run: xvfb-run -a -s "-screen 0 1280x800x24" taskset -c 7 build/bench/Map3DFrameBench
#include "Geodesy.h"
#include "IChartElementRenderer.h"
#include "IrrCompat.h"
#include "Map3D.h"
#include "Map3DSettings.h"
#include "Map3DTestContext.h"
#include "Timing.h"
#include "engine/WindowTestSupport.h"
#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace {

// Queues every element's name in a box, as the navaids' 3D drawing does.
class LabelRenderer : public IChartElementRenderer {
 public:
  void render3D(IChartElement* element, Map3D* map, int) override {
    if (!element || !map) return;
    const ChartPosition position = element->getPosition();
    const double distance = calcDistance2(map->getPosition(), position);
    if (!(distance < map->getSettings().viewRange)) return;
    const double altitude = map->getAltitude();
    irr::video::SColor black(0xff000000), background(0xffc0c0c0);
    map->renderLabel(element->getIndicatedLabel(false, units), position, altitude,
                     altitude + 1.0, 0, false, &black, true, &background, distance);
    ++queued;
  }
  void render2D(IChartElement*, Map2D*, int, bool, bool) override {}
  bool isMouseOver2D(Map2D*, IChartElement*, int, const irr::core::vector2d<irr::s32>&) override {
    return false;
  }
  bool isPotentiallyRenderable(int, Map2D*, char*) override { return true; }
  bool isPotentiallyRenderable3D(int, Map3D*, char*) override { return true; }
  units::UnitConverter* units = nullptr;
  long queued = 0;
};

class LabelMapContext : public Map3DTestContext {
 public:
  explicit LabelMapContext(irr::IrrlichtDevice* device) : Map3DTestContext(device) {
    labels.units = getUnitConverter();
    for (auto*& renderer : renderers) renderer = &labels;
  }
  IChartElementFactory* getChartElementFactory(int type) override {
    return type >= 0 && type < IChartElement::INVALID ? chartFactories[type] : nullptr;
  }
  LabelRenderer labels;
};

void BM_Map3DFrame(benchmark::State& state) {
  irr::IrrlichtDevice* device = openFrameBenchWindow(1280, 800);
  if (!device) {
    state.SkipWithError("no X display with OpenGL");
    return;
  }
  {
    LabelMapContext ctx(device);
    const ChartPosition aircraft(11.5, 47.5);
    ctx.set(std::make_unique<Position_Data>(aircraft.longitude, aircraft.latitude, 1));
    ctx.set(std::make_unique<Altitude_Data>(1000.0, 1));
    ctx.set(std::make_unique<Heading_Data>(0.0, 1));
    ctx.set(std::make_unique<GroundSpeed_Data>(100.0, 1));
    auto attitude = std::make_unique<Attitude_Data>(Matrix3x3());
    attitude->timeStamp = 1;
    ctx.set(std::move(attitude));
    ctx.sensors.manager->Update();
    ctx.loadChart();
    // The points lie 2 to 22 km ahead within 30 degrees of the nose, inside the 25 km range.
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> distance(2000.0, 22000.0), bearing(-30.0, 30.0);
    for (int i = 0; i < state.range(0); ++i) {
      const double d = distance(rng), b = bearing(rng) / 57.29577950560105;
      const ChartPosition p = Vector3df642ChartPosition(
          aircraft, irr::core::vector3d<double>(d * std::sin(b), 0.0, d * std::cos(b)));
      ctx.addChartElement("Type = WAYPOINT\nIdent = P" + std::to_string(i) +
                          "\nLong = " + std::to_string(p.longitude) +
                          "\nLat = " + std::to_string(p.latitude) + "\n");
    }
    Map3DSettings settings;
    Map3D map(&ctx, settings);
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    const irr::core::recti rect(0, 0, 1280, 800);
    auto frame = [&] {
      compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                         irr::video::SColor(255, 0, 0, 0), 1.f, 0);
      map.render(rect);
      driver->endScene();
    };
    // The clock is held, as in the 2D map's frame benchmark: the figure is one frame's work.
    setTestClock(1000.0);
    for (int i = 0; i < 30; ++i) frame();
    ctx.labels.queued = 0;
    for (auto _ : state) frame();
    clearTestClock();
    state.counters["queued"] = double(ctx.labels.queued) / double(state.iterations());
  }
  device->drop();
}
BENCHMARK(BM_Map3DFrame)
    ->Arg(200)
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
