#include "LogbookManager.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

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

// Files of hostile shapes, as the program meets them at start or in the window's import: time
// in proportion to the bytes and memory in proportion to the flights kept, whatever the shape.
// 0: the header and 32 MiB of line feeds; 1: a header of 65,535 commas over 300,000 lines of
// "x"; 2: 64 MiB of short lines each its own key (refused beyond MAX_ENTRIES flights).
std::string hostileShape(int64_t shape) {
  if (shape == 0) return std::string("\"Date\"\r\n") + std::string(size_t(32) << 20, '\n');
  if (shape == 1) {
    std::string text(65535, ',');
    text += '\n';
    for (int i = 0; i < 300000; ++i) text += "x\n";
    return text;
  }
  std::string text;
  text.reserve(LogbookManager::MAX_IMPORT_BYTES);
  for (int i = 0; text.size() + 12 < LogbookManager::MAX_IMPORT_BYTES; ++i) text += std::to_string(i) + "\n";
  return text;
}

void BM_LogbookImportHostileShape(benchmark::State& state) {
  const std::string text = hostileShape(state.range(0));
  LogbookManager::Environment env;
  env.getPath = [](const std::string& rel) { return "/nonexistent/" + rel; };
  LogbookManager book(env);
  bool read = false;
  for (auto _ : state) {
    read = book.importCSV(text, false);
    benchmark::DoNotOptimize(book.getEntries().size());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["read"] = read ? 1 : 0;
  state.counters["entries"] = double(book.getEntries().size());
  state.counters["fileMiB"] = double(text.size()) / (1 << 20);
  state.counters["peakRssMiB"] = double(usage.ru_maxrss) / 1024;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LogbookImportHostileShape)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A start of the program over "data/logbook.csv" of 64 MiB of short lines, its backup kept by an
// earlier start: the file is read, refused, and found equal to its backup. Every start until the
// pilot replaces the file pays this.
void BM_LogbookStartOverHostileFile(benchmark::State& state) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "data");
  writeFile(folder / "data/logbook.csv", hostileShape(2));
  LogbookManager::Environment env;
  env.getPath = [&](const std::string& rel) { return folder / rel; };
  { LogbookManager first(env); }  // keeps the file as data/logbook.csv.bak
  size_t entries = 1;
  for (auto _ : state) {
    LogbookManager book(env);
    entries = book.getEntries().size();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["entries"] = double(entries);
  state.counters["peakRssMiB"] = double(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_LogbookStartOverHostileFile)->Unit(benchmark::kMillisecond);

}  // namespace
