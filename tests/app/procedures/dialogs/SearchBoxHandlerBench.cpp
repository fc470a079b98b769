// Libraries: veltrin_test_panels
// One keystroke in the destination search, as the location and new-leg dialogs run it: the edit
// box's change lists the matching elements (at most 100, nearest first, each row a long label)
// from a chart package of 20,000 airports with random four-letter idents over 8-12 E, 48-50 N,
// the aircraft in the middle. Also the nearest button's search. Run:
// build/bench/SearchBoxHandlerBench
#include "AirportElement.h"
#include "ChartPackageWriter.h"
#include "IChart.h"
#include "PanelServicesTestContext.h"
#include "SearchBoxHandler.h"
#include "engine/NullDevice.h"
#include "records/Position_Data.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {

constexpr int kAirports = 20000;

struct Fixture {
  NullScreen screen{1280, 800};
  PanelServicesTestContext ctx{screen.device, {ISensorData::POSITION_DATA}};
  irr::gui::IGUIEditBox* edit = screen.env->addEditBox(L"", {10, 10, 300, 50});
  irr::gui::IGUIListBox* list = screen.env->addListBox({10, 60, 300, 700});
  std::unique_ptr<SearchBoxHandler> handler;
  bool ok = false;
  std::string problem;

  Fixture() {
    const std::string chartData = ctx.getPath("ChartData/");
    std::filesystem::create_directories(chartData + "fields");
    std::filesystem::create_directories(ctx.getPath("data/"));
    {
      ChartPackageWriter writer(chartData + "fields");
      std::mt19937 random(68);
      std::uniform_real_distribution<double> lon(8.0, 12.0), lat(48.0, 50.0);
      std::uniform_int_distribution<int> letter(0, 25);
      for (int i = 0; i < kAirports; ++i) {
        AirportElement airport;
        airport.ident.clear();
        for (int k = 0; k < 4; ++k) airport.ident.push_back(char('A' + letter(random)));
        airport.name = "FIELD " + std::to_string(i);
        airport.elevation = 300;
        airport.position = ChartPosition(lon(random), lat(random));
        writer.add(airport);
      }
      ok = writer.finish() &&
           ChartPackageWriter::descriptor("Bench", "Fields", 1, "fields").save(chartData + "fields.sci");
    }
    IniFile data;
    data.set("", "Vendor", "Bench");
    ok = ok && data.save(ctx.getPath("data/data.ini"));
    IChart* chart = ctx.loadChart();
    ok = ok && chart && chart->getStaticElementCount() == kAirports;
    if (!ok) problem = "the package holds " + std::to_string(chart ? chart->getStaticElementCount() : -1);
    ctx.set(std::make_unique<Position_Data>(10.0, 49.0, 1));
    ctx.sensors.manager->Update();
    handler = std::make_unique<SearchBoxHandler>(&ctx);
    handler->init(nullptr, 0, edit, list, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, true);
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

void keystroke(benchmark::State& state, const wchar_t* text) {
  Fixture& f = fixture();
  if (!f.ok) {
    state.SkipWithError(("the chart package cannot be made: " + f.problem).c_str());
    return;
  }
  irr::SEvent changed;
  changed.EventType = irr::EET_GUI_EVENT;
  changed.GUIEvent.EventType = irr::gui::EGET_EDITBOX_CHANGED;
  changed.GUIEvent.Caller = f.edit;
  changed.GUIEvent.Element = nullptr;
  for (auto _ : state) {
    f.edit->setText(text);
    f.handler->processEvent(changed);
    benchmark::DoNotOptimize(f.handler->getResults().size());
  }
  state.counters["rows"] = double(f.handler->getResults().size());
}

// Two letters of an ident: about 30 matches.
void BM_KeystrokeTwoLetters(benchmark::State& state) { keystroke(state, L"km"); }
BENCHMARK(BM_KeystrokeTwoLetters)->Unit(benchmark::kMillisecond);
// The nearest button: airports within 1 NM, 2 NM, ... until 5 are found.
void BM_Nearest(benchmark::State& state) { keystroke(state, SearchBoxHandler::NEAREST); }
BENCHMARK(BM_Nearest)->Unit(benchmark::kMillisecond);

}  // namespace
