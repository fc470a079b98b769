#include "RunProgram.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// The signed-distance-field font generator on the DejaVu Sans of the build, as the build
// runs it (all threads) and on one thread. Well under a second on an idle machine.

namespace {

const std::string generator = VELTRIN_BIN_DIR "/../tools/bin/sdffgen";
const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void BM_GenerateDejaVuSans(benchmark::State& state) {
  TempFolder out;
  std::vector<std::string> args{generator, "--font", dejavu, "--out", out.path(), "--name", "a"};
  if (state.range(0) > 0) args.insert(args.end(), {"--threads", std::to_string(state.range(0))});
  for (auto _ : state) {
    if (runProgram(args) != 0) {
      state.SkipWithError("sdffgen failed or was not built");
      return;
    }
  }
}
BENCHMARK(BM_GenerateDejaVuSans)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
