// Opening the file browser on a big folder: listing 5,000 files (read, stat, sort) and
// building the browser with its list. Run: build/bench/ItemSelectElementBench
#include "Drawer2D.h"
#include "FileSystemItemOrganizer.h"
#include "ItemSelectElement.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <string>

namespace {

constexpr int FILES = 5000;

// Fills the folder on the first call only. Both benchmarks share it, and being static it lives
// until the program ends.
const TempFolder& bigFolder() {
  static TempFolder tmp;
  static bool made = false;
  if (!made) {
    for (int i = 0; i < FILES; i++) writeFile(tmp / ("plan" + std::to_string(i) + ".ini"), "x");
    made = true;
  }
  return tmp;
}

void BM_ListFolder(benchmark::State& state) {
  // Fetched before the loop, so writing the files is not part of the measured time.
  const TempFolder& tmp = bigFolder();
  FileSystemItemOrganizer organizer;
  for (auto _ : state) {
    organizer.cd(tmp.path());
    benchmark::DoNotOptimize(organizer.ls(0, true).size());
  }
  // Counts every listed file, which makes the reported rate files per second rather than listings.
  state.SetItemsProcessed(state.iterations() * FILES);
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

// A function of its own so that the drawer's scope ends before the caller drops the device.
void openBrowsers(benchmark::State& state, irr::IrrlichtDevice* device) {
  Drawer2D drawer(device);
  for (auto _ : state) {
    ItemSelectElement* e = createItemSelectElement(
        device, &drawer, bigFolder() / "settings.ini", 3, 5, 4, -1, true,
        [](IItemSelectCallback::Action, IItemOrganizer::Item*, const std::string&,
           ItemSelectElement*, IItemOrganizer*) {},
        nullptr, 0.95f, 0.95f, nullptr, true, std::regex(".*\\.ini"));
    benchmark::DoNotOptimize(e->getLineItemIndices().size());
    // Removing the browser is kept out of the timing, yet must happen in each round, or elements
    // of earlier rounds would pile up.
    state.PauseTiming();
    device->getGUIEnvironment()->clear();
    state.ResumeTiming();
  }
}

void BM_OpenBrowser(benchmark::State& state) {
  // Creates the files ahead of the first timed round.
  bigFolder();
  irr::IrrlichtDevice* device =
      irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2du(1280, 800));
  openBrowsers(state, device);  // the drawer goes before its device
  state.SetItemsProcessed(state.iterations() * FILES);
  device->drop();
}
BENCHMARK(BM_OpenBrowser)->Unit(benchmark::kMillisecond);

}  // namespace
