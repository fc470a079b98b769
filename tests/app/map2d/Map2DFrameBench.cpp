// Libraries: veltrin_test_panels veltrin_test_map2d
// The 2D map's frame on a real OpenGL window at 1280 x 800 (it needs a display: run it under
// xvfb-run): a crowd of named points in view, each with its name placed by the label solver,
// and traffic targets, as the map draws them frame after frame once the labels have settled.
// The figure is the main thread's CPU time per frame, the median of five runs (the first run of
// a process pays for llvmpipe's shader compilations). Arguments: the number of named points and
// of traffic targets.
// Run: xvfb-run -a -s "-screen 0 1280x800x24" taskset -c 7 build/bench/Map2DFrameBench
#include "ConcurrentRectangleGradientDescent.h"
#include "IrrCompat.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "NamingMapContext.h"
#include "Timing.h"
#include "engine/WindowTestSupport.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"
#include "records/traffic/Traffic_Data.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

typedef NamingMapContext MapContext;

void BM_MapFrame(benchmark::State& state) {
  irr::IrrlichtDevice* device = openFrameBenchWindow(1280, 800);
  if (!device) {
    state.SkipWithError("no X display with OpenGL");
    return;
  }
  {
    MapContext ctx(device);
    Map2DFactory factory(&ctx);
    factory.display.terrainEnable = false;
    ctx.set(std::make_unique<Position_Data>(11.25, 47.5, 1));
    ctx.set(std::make_unique<Heading_Data>(0.0, 1));
    ctx.sensors.manager->Update();
    ctx.loadChart();
    // Points and targets spread over the first view (about 0.8 degrees of longitude by 0.32 of
    // latitude around the aircraft).
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> lon(10.9, 11.6), lat(47.36, 47.64);
    for (int i = 0; i < state.range(0); ++i)
      ctx.addChartElement("Type = WAYPOINT\nIdent = P" + std::to_string(i) +
                          "\nLong = " + std::to_string(lon(rng)) +
                          "\nLat = " + std::to_string(lat(rng)) + "\n");
    auto traffic = std::make_unique<Traffic_Data>();
    for (int i = 0; i < state.range(1); ++i) {
      TrafficElement& e = traffic->targets[0x100000u + unsigned(i)];
      e.icaoAddress = int32_t(0x100000 + i);
      e.longitude = lon(rng);
      e.latitude = lat(rng);
      e.altitude = 2000 + 100 * i;
      e.track = float(7 * i % 360);
      e.name = "T" + std::to_string(i);
    }
    ctx.set(std::move(traffic));
    ctx.sensors.manager->Update();
    std::unique_ptr<Map2D> map(static_cast<Map2D*>(factory.Create()));
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    auto frame = [&] {
      compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                         irr::video::SColor(255, 0, 0, 0), 1.f, 0);
      map->render(irr::core::recti(0, 0, 1280, 800));
      driver->endScene();
    };
    // Until the content is complete and the names have settled.
    for (int i = 0; i < 2000 && (!map->rttFinished || map->getLabels().getSolver()->isRunning());
         ++i) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (map->getLabels().getSolver()->isRunning()) state.SkipWithError("the names never settled");
    // The frames after the names settled draw the content once more with them. The clock is
    // held: on a busy machine a frame takes long enough for the map's timers to redraw the
    // content again and again, which a frame of a real run does not see.
    setTestClock(1000.0);
    for (int i = 0; i < 60; ++i) frame();
    for (auto _ : state) frame();
    clearTestClock();
    state.counters["names"] = double(map->getLabels().getLabels().size());
  }
  device->drop();
}
BENCHMARK(BM_MapFrame)
    ->Args({200, 0})
    ->Args({200, 50})
    ->Args({500, 0})
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
