#include "IniFile.h"
#include "PackageInstaller.h"
#include "PackageStorageFixture.h"
#include "SHA256.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// The two costs of a download: the checksum the download thread computes over every block it
// writes (bytes per second), and the main thread's installation of a finished batch of twenty
// files with its package (one frame's stall).

namespace {

void BM_DownloadChecksum(benchmark::State& state) {
  // libcurl hands the write callback blocks of up to 16 KiB.
  const std::string block(16 * 1024, 'x');
  SHA256 sha;
  unsigned char digest[SHA256::DIGEST_SIZE];
  for (auto _ : state) {
    sha.init();
    for (int i = 0; i < 64; ++i) sha.update(reinterpret_cast<const unsigned char*>(block.data()), uint32_t(block.size()));
    sha.final(digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 64 * int64_t(block.size()));
}
BENCHMARK(BM_DownloadChecksum);

void BM_InstallFinishedBatch(benchmark::State& state) {
  PackageStorageFixture fx;
  PackageInstaller installer({fx.storage(), fx.path("data/datRenames"), nullptr, nullptr});
  const std::string data(int(state.range(0)), 'd');
  std::string names;
  for (int i = 0; i < 20; ++i) names += (i ? "$" : "") + std::to_string(i);
  writeFile(fx.description("Terrain"), "Type=TERRAIN\nName=Bench\nFileNames=" + names + "\n");
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> files;
    for (int i = 0; i < 20; ++i) {
      const std::string part = fx.path("Terrain/" + std::to_string(i) + ".000");
      writeFile(part, data);
      files.push_back(part);
    }
    PackageQueue finished;
    finished.push_back(QueuedPackage{fx.description("Terrain"), std::make_unique<IniFile>(fx.description("Terrain"))});
    state.ResumeTiming();
    installer.installFiles(files, false);
    installer.installPackages(finished);
  }
}
BENCHMARK(BM_InstallFinishedBatch)->Arg(64 * 1024)->Arg(4 * 1024 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
