// Reading and writing speed of the JSON reader and writer on generated documents shaped like the
// service's answers (a result array of package records), beside nlohmann::json on the same text.
//   build/bench/JSONBench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// rss_MB stays the same with more iterations (--benchmark_min_time=10): repeated reads do not grow
// the process.
#include "JSONParser.h"
#include "JSONWriter.h"
#include "ProcessHeap.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

// The heap keeps what a document gave back for the next one, for both readers alike. Left to
// itself it decides from the sizes freed so far whether to return freed memory to the system,
// and each iteration then pays for mapping it in again; which reader pays depends on what ran
// before (nlohmann's 16 MB read varied from 0.2 to 1.3 s that way), not on the reader.
// JSONBENCH_DEFAULT_HEAP=1 in the environment gives the heap as the program sets it up.
const bool heapKeepsFreedMemory = [] {
  if (std::getenv("JSONBENCH_DEFAULT_HEAP")) {
    ProcessHeap::configure();
    return false;
  }
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  return true;
}();

// The process's resident memory after the iterations, in MB: it must not grow with their number.
void reportResidentMemory(benchmark::State& state) {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  state.counters["rss_MB"] = double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// One answer of about `bytes` bytes.
std::string serviceDocument(size_t bytes) {
  std::mt19937 rng(7);
  std::string text = "{\"jsonrpc\": \"2.0\", \"id\": 3, \"result\": [";
  static const char hex[] = "0123456789abcdef";
  for (int n = 0; text.size() < bytes; ++n) {
    if (n) text += ", ";
    std::string digest(64, '0');
    for (char& c : digest) c = hex[rng() % 16];
    text += "{\"name\": \"Package \\u00e9 " + std::to_string(n) + "\", \"file\": \"packages/region_" +
            std::to_string(rng() % 1000) + ".zip\", \"size\": " + std::to_string(rng()) +
            ", \"sha256\": \"" + digest + "\", \"price\": " + std::to_string(double(rng() % 10000) / 100.0) +
            ", \"active\": " + (rng() % 2 ? "true" : "false") + ", \"tags\": [\"charts\", \"terrain\", null]}";
  }
  return text + "]}";
}

const std::string& document(int64_t megabytes) {
  static std::string one = serviceDocument(1u << 20);
  static std::string sixteen = serviceDocument(16u << 20);
  return megabytes == 1 ? one : sixteen;
}

void readOwn(benchmark::State& state) {
  const std::string& text = document(state.range(0));
  for (auto _ : state) {
    JSONParser p;
    if (p.parse(text) != IJSONParser::SUCCESS) state.SkipWithError("not read");
    std::unique_ptr<IRPCValue> v(p.stealResult());
    benchmark::DoNotOptimize(v.get());
  }
  reportResidentMemory(state);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void readNlohmann(benchmark::State& state) {
  const std::string& text = document(state.range(0));
  for (auto _ : state) {
    nlohmann::json j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(j);
  }
  reportResidentMemory(state);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void writeOwn(benchmark::State& state) {
  JSONParser p;
  p.parse(document(state.range(0)));
  std::unique_ptr<IRPCValue> v(p.stealResult());
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = convertRPCValueToJSONString(*v, true);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void writeNlohmann(benchmark::State& state) {
  const nlohmann::json j = nlohmann::json::parse(document(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = j.dump();
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

}  // namespace

BENCHMARK(readOwn)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(readNlohmann)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(writeOwn)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(writeNlohmann)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
