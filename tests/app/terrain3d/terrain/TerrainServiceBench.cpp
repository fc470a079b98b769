// Terrain service figures over a generated cone leaf with its overview levels: a 512 x 512
// terrain image, the near and the wide mesh fill, a 500-sample height profile through the
// manager, the airspace fill of 500 samples (whole, and the overrun of a 0.03 s slice), and a
// request's way to delivery with the real thread and the 500 ms service.
#include "../chart/AreaTesting.h"
#include "AirspaceElement.h"
#include "ConeTerrainFolder.h"
#include "IPanel.h"
#include "ITerrainPointCallback.h"
#include "ImageCall.h"
#include "PointCall.h"
#include "TempFolder.h"
#include "TerrainImageFill.h"
#include "TerrainManager.h"
#include "TerrainMeshes.h"
#include "Timing.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <thread>

namespace {

const ChartPosition kSummitPosition(kSummitLon, kSummitLat);

struct NullDevice {
  NullDevice() {
    irr::SIrrlichtCreationParameters p;
    p.DriverType = irr::video::EDT_NULL;
    p.LoggingLevel = irr::ELL_NONE;
    device = irr::createDeviceEx(p);
  }
  ~NullDevice() { device->drop(); }
  irr::IrrlichtDevice* device;
};

std::unique_ptr<TerrainManager> manager(irr::IrrlichtDevice* device, bool thread) {
  TerrainManager::Environment env;
  env.device = device;
  env.startThread = thread;
  env.detailLevel = 1;
  env.log = [](const std::string&) {};
  env.readFix = [] {
    TerrainManager::AircraftFix fix;
    fix.hasPosition = fix.hasAltitude = true;
    fix.position = kSummitPosition;
    fix.altitude = 3000.0;
    return fix;
  };
  return std::make_unique<TerrainManager>(std::move(env), sharedConeFolder(), false,
                                          TerrainManager::TREE_MM, 22);
}

void BM_TerrainImage512(benchmark::State& state) {
  NullDevice null;
  auto m = manager(null.device, false);
  irr::video::IImage* image =
      null.device->getVideoDriver()->createImage(irr::video::ECF_A8R8G8B8, {512, 512});
  for (auto _ : state) {
    ImageCall call;
    call.northWest = ChartPosition(11.15, 47.6);
    call.southEast = ChartPosition(11.35, 47.4);
    call.image = image;
    fillTerrainImage(m->getTerrainTree(), call);
    if (call.allVoid) state.SkipWithError("no terrain");
  }
  image->drop();
}
BENCHMARK(BM_TerrainImage512)->Unit(benchmark::kMillisecond);

void BM_NearMesh181(benchmark::State& state) {
  NullDevice null;
  auto m = manager(null.device, false);
  irr::scene::SMesh* mesh = terrainmesh::createNearTerrainMesh(181);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        terrainmesh::fillNearMesh(mesh, m->getTerrainTree(), kSummitPosition, kSummitPosition, 1000.0));
  mesh->drop();
}
BENCHMARK(BM_NearMesh181)->Unit(benchmark::kMillisecond);

void BM_WideMesh(benchmark::State& state) {
  NullDevice null;
  auto m = manager(null.device, false);
  irr::scene::SMesh* mesh = terrainmesh::createWideTerrainMesh();
  irr::scene::IMeshManipulator* manipulator = null.device->getSceneManager()->getMeshManipulator();
  for (auto _ : state)
    benchmark::DoNotOptimize(terrainmesh::fillWideMesh(mesh, m->getTerrainTree(), kSummitPosition, kSummitPosition,
                                                       1000.0, manipulator));
  mesh->drop();
}
BENCHMARK(BM_WideMesh)->Unit(benchmark::kMillisecond);

class Receiver : public ITerrainPointCallback {
 public:
  void OnPointCallResult(std::unique_ptr<PointCall> request) override { last = std::move(request); }
  std::unique_ptr<PointCall> last;
};

std::unique_ptr<PointCall> route(ITerrainPointCallback* callback) {
  // 500 samples over 50 km west to east across the cone, 100 m apart.
  auto p = std::make_unique<PointCall>(callback, 500, 0.0025, 50000.0);
  for (unsigned i = 0; i < 500; ++i)
    p->positions[i] = ChartPosition(10.92 + 0.00133 * i, kSummitPosition.latitude);
  return p;
}

// Request, hand-over, the thread's cycle and delivery, on the test clock.
void BM_Profile500Heights(benchmark::State& state) {
  NullDevice null;
  auto m = manager(null.device, false);
  Receiver receiver;
  setTestClock(1000.0);
  for (auto _ : state) {
    m->requestHeightPoints(route(&receiver));
    advanceTestClock(0.5);
    m->Update();
    m->runThreadCycle();
    advanceTestClock(0.5);
    m->Update();
    if (!receiver.last) state.SkipWithError("not delivered");
  }
  clearTestClock();
}
BENCHMARK(BM_Profile500Heights)->Unit(benchmark::kMillisecond);

// Airspaces over the route: boxes, and rings of 5000 points around the summit (one, or ten
// for the sliced fill).
area_testing::TestSource& airspaces(int rings = 1) {
  static std::map<int, area_testing::TestSource> charts;
  const bool made = charts.count(rings) != 0;
  area_testing::TestSource& chart = charts[rings];
  if (made) return chart;
  int index = 1;
  for (double west = 10.9; west < 11.6; west += 0.07) {
    auto a = std::make_unique<AirspaceElement>();
    a->airspaceClass = "D";
    a->vertices = {{west, 47.55}, {west + 0.05, 47.55}, {west + 0.05, 47.45}, {west, 47.45}};
    a->recalculateBoundingBox();
    chart.add(index++, std::move(a));
  }
  for (int ring = 1; ring <= rings; ++ring) {
    auto circle = std::make_unique<AirspaceElement>();
    circle->airspaceClass = "C";
    for (int i = 0; i < 5000; ++i) {
      const double angle = 2.0 * M_PI * i / 5000.0;
      circle->vertices.emplace_back(kSummitPosition.longitude + 0.015 * ring * std::sin(angle),
                                    kSummitPosition.latitude + 0.01 * ring * std::cos(angle));
    }
    circle->recalculateBoundingBox();
    chart.add(index++, std::move(circle));
  }
  return chart;
}

void BM_Profile500AirspaceFill(benchmark::State& state) {
  area_testing::TestSource& chart = airspaces();
  for (auto _ : state) {
    auto p = route(nullptr);
    p->fillAirspaceList(&chart);
    benchmark::DoNotOptimize(p->getCrossings().size());
  }
}
BENCHMARK(BM_Profile500AirspaceFill)->Unit(benchmark::kMillisecond);

// The slices of 0.03 s the profile panel gives the fill: the largest time a slice took beyond
// its budget ("overrun_ms") and the slices the fill needed.
void BM_FillSliceOverrun(benchmark::State& state) {
  area_testing::TestSource& chart = airspaces(10);
  double worst = 0.0;
  int slices = 0;
  for (auto _ : state) {
    auto p = route(nullptr);
    p->prepareAirspaceFill(&chart);
    bool done = false;
    slices = 0;
    while (!done) {
      const double t0 = getSecs();
      done = p->continueAirspaceFill(&chart, 0.03);
      const double took = getSecs() - t0;
      ++slices;
      if (!done) worst = std::max(worst, took - 0.03);
    }
  }
  state.counters["overrun_ms"] = worst * 1000.0;
  state.counters["slices"] = slices;
}
BENCHMARK(BM_FillSliceOverrun)->Unit(benchmark::kMillisecond)->Iterations(5);

class ImagePanel : public IPanel {
 public:
  void OnPageChange() override {}
  void render(irr::core::rect<int>) override {}
  bool processEvent(irr::SEvent) override { return true; }
  std::string getName() override { return "bench"; }
  void OnTerrainImageResult(const ChartPosition&, const ChartPosition&, irr::video::IImage*, bool,
                            float, float, float) override {
    ++results;
  }
  int results = 0;
};

// From requestTerrainImage to OnTerrainImageResult with the real thread, Update called every
// 16 ms as the frames of the program do (a 256 x 256 image); the worst case is about two
// service intervals.
void BM_RequestToDelivery(benchmark::State& state) {
  NullDevice null;
  auto m = manager(null.device, true);
  irr::video::IImage* image =
      null.device->getVideoDriver()->createImage(irr::video::ECF_A8R8G8B8, {256, 256});
  ImagePanel panel;
  double worst = 0.0;
  for (auto _ : state) {
    const int before = panel.results;
    const auto t0 = std::chrono::steady_clock::now();
    m->requestTerrainImage(&panel, ChartPosition(11.15, 47.6), ChartPosition(11.35, 47.4), image);
    while (panel.results == before) {
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      m->Update();
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    worst = std::max(worst, s);
    state.SetIterationTime(s);
  }
  state.counters["worst_s"] = worst;
  m->deleteTerrainImageRequestsFromCaller(&panel);
  m.reset();
  image->drop();
}
BENCHMARK(BM_RequestToDelivery)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
