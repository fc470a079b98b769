#include "serial/NMEA_Parser.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Bytes per second through the NMEA parser, fed one byte at a time as every reader feeds
// it, over the gpsd receiver captures of the shared test data (all of them, one stream).
// A serial receiver sends a few kB per second; a recorded log is played back much faster.

namespace {

std::string gpsdCaptures() {
  const std::filesystem::path folder =
      std::filesystem::path(VELTRIN_SHARED_TESTDATA_DIR) / "nmea-gpsd";
  std::string all;
  if (!std::filesystem::exists(folder)) return all;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".log") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    all += text.str();
  }
  return all;
}

struct CountingHook : IAdditionalParser {
  int taken = 0;
  bool parse(const std::vector<std::string>& fields, bool checksumOk) override {
    taken += checksumOk && fields.size() > 1;
    return false;
  }
  bool hasNewData() override { return false; }
};

void BM_NMEAGpsdCaptures(benchmark::State& state) {
  const std::string stream = gpsdCaptures();
  if (stream.empty()) {
    state.SkipWithError("no shared test data (nmea-gpsd)");
    return;
  }
  NMEA_Parser parser(NMEA_Parser::ANY_TALKER, 5000);
  CountingHook hook;
  if (state.range(0)) parser.setAdditionalParser(&hook);
  int accepted = 0;
  for (auto _ : state) {
    for (const char c : stream) accepted += parser.doStep(c);
  }
  benchmark::DoNotOptimize(accepted);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
  state.counters["sentences"] =
      benchmark::Counter(double(accepted + hook.taken), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NMEAGpsdCaptures)->ArgName("hook")->Arg(0)->Arg(1);

}  // namespace
