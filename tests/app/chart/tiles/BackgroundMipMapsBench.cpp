// One zoomed-out background image as a mipmap run builds it: four 512 x 512 child PNGs read,
// averaged into one 512 x 512 image, written as PNG and saved safely (null device).
#include "AreaTree.h"
#include "BackgroundMipMaps.h"

#include "TempFolder.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

using namespace irr;

namespace {

void BM_MipMapOf512From4Children(benchmark::State& state) {
  SIrrlichtCreationParameters p;
  p.DriverType = video::EDT_NULL;
  p.LoggingLevel = ELL_NONE;
  IrrlichtDevice* device = createDeviceEx(p);
  AreaArray areas;
  createWorldWideAreaTree(false, areas);
  TempFolder t;
  const std::string prefix = t / "vfr_";
  // Area 5 (2 x 1 degrees) has the four children 6, 9, 12 and 15; each image a chart-like
  // pattern, so the PNG codec has real work.
  video::IVideoDriver* driver = device->getVideoDriver();
  for (int child : {6, 9, 12, 15}) {
    video::IImage* img = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(512, 512));
    for (u32 y = 0; y < 512; ++y) {
      for (u32 x = 0; x < 512; ++x) {
        img->setPixel(x, y,
                      video::SColor(255, (x * 7 + child) & 255, (y * 3) & 255, (x ^ y) & 255));
      }
    }
    driver->writeImageToFile(img, (prefix + std::to_string(child) + ".png").c_str());
    img->drop();
  }
  // Each image prints "writing: ...": standard output goes to /dev/null meanwhile.
  std::fflush(stdout);
  const int savedOut = ::dup(1);
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(calculateMipMapLevel(areaLookup(areas), 5, 512, prefix, device));
  }
  std::fflush(stdout);
  ::dup2(savedOut, 1);
  ::close(savedOut);
  ::close(null);
  device->drop();
}
BENCHMARK(BM_MipMapOf512From4Children)->Unit(benchmark::kMillisecond);

}  // namespace
