#include "FusionProtocolParser.h"
#include "SensorBoxCommands.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <vector>

// Bytes per second through the sensor box frame cutter: a stream of record frames (one byte
// of record type and a 48-byte payload) and status frames, cut from datagrams of one frame
// each and from 64 kB reads, and a stream with a damaged frame in every ten.

namespace {

std::vector<uint8_t> frameStream(bool damaged) {
  std::vector<uint8_t> stream;
  for (int i = 0; stream.size() < (1u << 20); ++i) {
    std::vector<uint8_t> payload(i % 8 ? 49 : 42, uint8_t(i));
    payload[0] = uint8_t(i % 21);
    std::vector<uint8_t> frame = makeSFFrame(i % 8 ? 1 : 0, payload);
    if (damaged && i % 10 == 0) frame[frame.size() - 5] ^= 1;
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  return stream;
}

void BM_SensorBoxFrameCutter(benchmark::State& state) {
  const bool damaged = state.range(1) != 0;
  const std::vector<uint8_t> stream = frameStream(damaged);
  const size_t chunk = size_t(state.range(0));
  std::ostream quiet(nullptr);
  FusionProtocolParser parser(&quiet);
  size_t frames = 0;
  for (auto _ : state) {
    for (size_t at = 0; at < stream.size(); at += chunk) {
      parser.parse(stream.data() + at, std::min(chunk, stream.size() - at));
      frames += parser.takeFrames().size();
    }
  }
  benchmark::DoNotOptimize(frames);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
  state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SensorBoxFrameCutter)
    ->ArgNames({"chunk", "damaged"})
    ->Args({59, 0})
    ->Args({65536, 0})
    ->Args({65536, 1});

}  // namespace
