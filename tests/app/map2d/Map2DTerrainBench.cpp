// The 2D map's first terrain texture after a request: from Map2DLayers::requestTerrainImage
// through the real terrain thread and the manager's Update every 16 ms (as the program's frames
// call it) to the texture made from the result, over a generated cone leaf with its overview
// levels. The arguments: the terrain detail level (image side 256, 512, 1024), and whether the
// request is one at once (1: a page just shown or a pan just ended) or waits for the terrain
// service's half-second interval (0). With a display the texture is uploaded by OpenGL
// ("opengl" in the label), else made by the null driver.
#include "../terrain3d/ConeTerrainFolder.h"
#include "IPanel.h"
#include "Map2DLayers.h"
#include "TempFolder.h"
#include "TerrainManager.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

const ChartPosition kSummitPosition(kSummitLon, kSummitLat);

irr::IrrlichtDevice* openDevice(bool& opengl) {
  irr::SIrrlichtCreationParameters p;
  p.LoggingLevel = irr::ELL_NONE;
  p.WindowSize = irr::core::dimension2du(1280, 800);
  opengl = std::getenv("DISPLAY") != nullptr;
  p.DriverType = opengl ? irr::video::EDT_OPENGL : irr::video::EDT_NULL;
  irr::IrrlichtDevice* device = irr::createDeviceEx(p);
  if (!device && opengl) {
    opengl = false;
    p.DriverType = irr::video::EDT_NULL;
    device = irr::createDeviceEx(p);
  }
  return device;
}

class MapPanel : public IPanel {
 public:
  void OnPageChange() override {}
  void render(irr::core::rect<int>) override {}
  bool processEvent(irr::SEvent) override { return true; }
  std::string getName() override { return "2D-Map"; }
  void OnTerrainImageResult(const ChartPosition& nw, const ChartPosition& se,
                            irr::video::IImage* image, bool allVoid, float minimum, float average,
                            float maximum) override {
    layers->OnTerrainImageResult(nw, se, image, allVoid, minimum, average, maximum);
  }
  Map2DLayers* layers = nullptr;
};

void BM_FirstTerrainTexture(benchmark::State& state) {
  bool opengl = false;
  irr::IrrlichtDevice* device = openDevice(opengl);
  if (!device) {
    state.SkipWithError("no engine device");
    return;
  }
  TerrainManager::Environment env;
  env.device = device;
  env.detailLevel = int(state.range(0));
  env.log = [](const std::string&) {};
  env.readFix = [] {
    TerrainManager::AircraftFix fix;
    fix.hasPosition = fix.hasAltitude = true;
    fix.position = kSummitPosition;
    fix.altitude = 3000.0;
    return fix;
  };
  auto manager = std::make_unique<TerrainManager>(std::move(env), sharedConeFolder(), false,
                                                  TerrainManager::TREE_MM, 22);
  MapView view(1280, 800, 60);
  view.aircraftPosition = kSummitPosition;
  view.setPanelRect(0, 0, 1280, 800);
  view.calculateResolutionParameters();
  view.calculateViewPortParameters();
  Map2DOptions options;
  Map2DLayers::Services services;
  services.driver = device->getVideoDriver();
  services.terrainManager = [&manager] { return manager.get(); };
  MapPanel panel;
  double worst = 0.0;
  {
    Map2DLayers layers(view, options, services, int(state.range(0)));
    panel.layers = &layers;
    for (auto _ : state) {
      layers.OnTerrainImageResult({}, {}, nullptr, true, 0.f, 0.f, 0.f);  // no texture
      const auto t0 = std::chrono::steady_clock::now();
      layers.requestTerrainImage(&panel, state.range(1) != 0);
      while (!layers.getTerrainTexture()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        manager->Update();
      }
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      worst = std::max(worst, s);
      state.SetIterationTime(s);
    }
    layers.forgetTerrainRequests();
  }
  state.counters["worst_s"] = worst;
  state.SetLabel(opengl ? "opengl" : "null driver");
  manager.reset();
  device->drop();
}
BENCHMARK(BM_FirstTerrainTexture)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
