// The logbook window's table rebuilt over 2,000 flights on the engine's null device: what every
// structural change (add, delete, merge, import, re-keyed edit) costs the pilot.
// Libraries: veltrin_test_engine
#include "LogbookElement.h"
#include "LogbookManager.h"
#include "TempFolder.h"
#include "TestAppContext.h"
#include "engine/NullDevice.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RecalculateGUI2000Rows(benchmark::State& state) {
  NullScreen screen(1280, 800);
  TempFolder home;
  FolderAppContext ctx(screen.device, home.path() + "/");
  LogbookManager::Environment env;
  env.app = &ctx;
  env.getPath = [&](const std::string& p) { return ctx.getPath(p); };
  LogbookManager manager(env);
  for (int i = 0; i < 2000; i++) {
    LogbookManager::Entry e{};
    e[LogbookManager::DATE_COLUMN] = "2020-01-01";
    e[LogbookManager::MODEL_COLUMN] = "C172";
    e[LogbookManager::REGISTRATION_COLUMN] = "D-EABC";
    e[LogbookManager::DEPARTURE_PLACE_COLUMN] = "EDFE\nEgelsbach";
    e[LogbookManager::DEPARTURE_TIME_COLUMN] = createTimeString(i / 60 % 24, i % 60, i / 1440);
    e[LogbookManager::ARRIVAL_PLACE_COLUMN] = "EDFM\nMannheim";
    e[LogbookManager::ARRIVAL_TIME_COLUMN] = createTimeString((i / 60 + 1) % 24, i % 60, 0);
    e[LogbookManager::LANDINGS_COLUMN] = "1";
    e[LogbookManager::REMARKS_COLUMN] = "remark";
    LogbookManager::recalculateTotalTime(e);
    manager.addEntry(e);
  }
  LogbookElement* window = LogbookElement::open(&ctx, &manager);
  if (!window || window->getLines().size() != 2000) {
    state.SkipWithError("the window did not open with 2,000 rows");
    return;
  }
  for (auto _ : state) window->recalculateGUI();
  screen.env->clear();
}
BENCHMARK(BM_RecalculateGUI2000Rows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
