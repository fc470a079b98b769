#include "OSMTileUpdater.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The worker's first step on a tablet with a large tile set: reading 100,000 listed tiles,
// scanning 100,000 tile files and working out what to delete and what to fetch. Half of each
// side is shared, so both differences hold 50,000 tiles.

namespace {

constexpr int kTiles = 100000;

void BM_CollectAndDiffTiles(benchmark::State& state) {
  TempFolder root;
  const std::string images = root.path() + "/Images/";
  const std::string tiles = images + "tiles/";
  ::mkdir(images.c_str(), 0770);
  ::mkdir(tiles.c_str(), 0770);
  // Zoom 16, 100 columns of 1,000 rows; the list names rows 500 to 1499.
  std::ofstream list(images + "region.tl");
  for (int x = 0; x < 100; ++x) {
    const std::string column = tiles + "16/" + std::to_string(30000 + x);
    ::mkdir((tiles + "16").c_str(), 0770);
    ::mkdir(column.c_str(), 0770);
    for (int y = 0; y < 1000; ++y) {
      const int fd = ::open((column + "/" + std::to_string(20000 + y) + ".png").c_str(), O_CREAT | O_WRONLY, 0640);
      if (fd >= 0) ::close(fd);
      list << "tiles/16/" << 30000 + x << "/" << 20500 + y << ".png\n";
    }
  }
  list.close();
  for (auto _ : state) {
    std::set<OSMTileIndex> required;
    std::set<OSMTileIndex> present;
    collectRequiredTiles(images, required);
    collectPresentTiles(tiles, present);
    const TileDifference d = diffTiles(required, present);
    if (d.toDelete.size() != kTiles / 2 || d.toDownload.size() != kTiles / 2) state.SkipWithError("wrong difference");
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_CollectAndDiffTiles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
