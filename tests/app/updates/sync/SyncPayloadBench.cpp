#include "SyncPayload.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

// What a pilot waits for when a big logbook goes to a file or the account and back: a 10 MB
// logbook text made into a payload and read back (MB/s of text each way).

namespace {

// Lines as the logbook writes them: quoted fields, CR LF, dates, aerodromes, times, remarks.
std::string logbookText(size_t bytes) {
  static const char* const fields[] = {"EDDF", "EDDM", "LOWI",   "LSZH",
                                       "EDNY", "EDTF", "D-EABC", "D-KXYZ"};
  std::mt19937 rng(10);
  std::string text =
      "\"Date\",\"Departure\",\"Arrival\",\"Off Block\",\"On Block\",\"Aircraft\",\"Remarks\"\r\n";
  while (text.size() < bytes) {
    const unsigned r = rng();
    text += "\"20" + std::to_string(10 + r % 16) + "-0" + std::to_string(1 + r % 9) + "-" +
            std::to_string(10 + r % 18) + "\",\"" + fields[r % 6] + "\",\"" + fields[(r >> 3) % 6] +
            "\",\"" + std::to_string(6 + (r >> 5) % 12) + ":" + std::to_string(10 + (r >> 9) % 50) +
            "\",\"" + std::to_string(8 + (r >> 13) % 12) + ":" +
            std::to_string(10 + (r >> 17) % 50) + "\",\"" + fields[6 + (r >> 21) % 2] +
            "\",\"flight " + std::to_string(r % 100000) + "\"\r\n";
  }
  text.resize(bytes);
  return text;
}

const std::string& tenMegabytes() {
  static const std::string text = logbookText(10 * 1000 * 1000);
  return text;
}

void BM_CompressLogbook(benchmark::State& state) {
  const std::string& text = tenMegabytes();
  for (auto _ : state) benchmark::DoNotOptimize(compressString(text));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["ratio"] = double(text.size()) / double(compressString(text).size());
}
BENCHMARK(BM_CompressLogbook)->Unit(benchmark::kMillisecond);

void BM_DecompressLogbook(benchmark::State& state) {
  const std::string& text = tenMegabytes();
  const std::string payload = compressString(text);
  for (auto _ : state) benchmark::DoNotOptimize(decompressString(payload));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DecompressLogbook)->Unit(benchmark::kMillisecond);

}  // namespace
