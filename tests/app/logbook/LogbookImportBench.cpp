#include "LogbookManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

// Importing a logbook of 10,000 flights (about 27 years of daily flying), as the account
// synchronisation hands it over and the window's import reads it: the check of the text, the
// CSV parse and the entries filed by key. The window waits for it, so it must stay well below
// a tenth of a second.

namespace {

std::string tenThousandFlights() {
  LogbookManager::Environment env;
  env.getPath = [](const std::string& rel) { return "/nonexistent/" + rel; };
  LogbookManager book(env);
  char date[16], departure[16], arrival[16];
  for (int i = 0; i < 10000; ++i) {
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2000 + i / 365, 1 + i / 31 % 12, 1 + i % 28);
    std::snprintf(departure, sizeof departure, "%02d:%02d:00", 6 + i % 12, i % 60);
    std::snprintf(arrival, sizeof arrival, "%02d:%02d:00", 7 + i % 12, (i + 17) % 60);
    LogbookManager::Entry e = {date,      "Cessna 172", "D-EABC", "EDXA\nAlpha Field", departure,
                               "EDXB\nBravo \"Field\"", arrival, "", "", "1",
                               "Training, circuits\nwith instructor"};
    LogbookManager::recalculateTotalTime(e);
    book.addEntry(e);
  }
  return book.exportCSV();
}

void BM_LogbookImportTenThousandFlights(benchmark::State& state) {
  const std::string text = tenThousandFlights();
  LogbookManager::Environment env;
  env.getPath = [](const std::string& rel) { return "/nonexistent/" + rel; };
  LogbookManager book(env);
  for (auto _ : state) {
    book.importCSV(text, false);
    benchmark::DoNotOptimize(book.getEntries().size());
  }
  state.counters["entries"] = double(book.getEntries().size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LogbookImportTenThousandFlights)->Unit(benchmark::kMillisecond);

}  // namespace
