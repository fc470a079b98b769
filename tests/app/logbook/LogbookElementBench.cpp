// The logbook window over long logbooks of flights shaped like logged ones, on the engine's
// null device: opening it (built and drawn once) and closing it, with the heap it holds while
// open; and a frame of it scrolled to another place in the list.
// Libraries: veltrin_test_engine
#include "AggregateGUIElement.h"
#include "LogbookElement.h"
#include "LogbookFlights.h"
#include "LogbookManager.h"
#include "TempFolder.h"
#include "TestAppContext.h"
#include "engine/NullDevice.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>

namespace {

struct LongLogbook {
  NullScreen screen{1280, 800};
  TempFolder home;
  FolderAppContext ctx{screen.device, home.path() + "/"};
  LogbookManager manager;

  explicit LongLogbook(int flights) : manager(environment(ctx)) {
    for (int i = 0; i < flights; i++) manager.addEntry(loggedFlight(i));
  }
  ~LongLogbook() { screen.env->clear(); }
  static LogbookManager::Environment environment(FolderAppContext& ctx) {
    LogbookManager::Environment env;
    env.app = &ctx;
    env.getPath = [&ctx](const std::string& p) { return ctx.getPath(p); };
    return env;
  }
  void drawFrame() {
    screen.device->getVideoDriver()->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
    screen.env->drawAll();
    screen.device->getVideoDriver()->endScene();
  }
};

void BM_OpenLogbookWindow(benchmark::State& state) {
  LongLogbook book(int(state.range(0)));
  double heldMB = 0.0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    LogbookElement* window = LogbookElement::open(&book.ctx, &book.manager);
    if (!window || window->getRowCount() != size_t(state.range(0))) {
      state.SkipWithError("the window did not open with every row");
      return;
    }
    book.drawFrame();
    const size_t open = mallinfo2().uordblks;
    heldMB = std::max(heldMB, (double(open) - double(before)) / 1e6);
    window->remove();
  }
  state.counters["window_heap_MB"] = heldMB;
}
BENCHMARK(BM_OpenLogbookWindow)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_ScrolledLogbookFrame(benchmark::State& state) {
  LongLogbook book(int(state.range(0)));
  LogbookElement* window = LogbookElement::open(&book.ctx, &book.manager);
  if (!window) {
    state.SkipWithError("the window did not open");
    return;
  }
  unsigned step = 0;
  for (auto _ : state) {
    // Far jumps: every frame shows other rows.
    step = (step + 7919) % 10007;
    window->getRowList()->setScrollPosition(float(step) / 10007.f);
    book.drawFrame();
  }
}
BENCHMARK(BM_ScrolledLogbookFrame)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace
