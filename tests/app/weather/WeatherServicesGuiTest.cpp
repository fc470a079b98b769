// Libraries: veltrin_test_panels
// The weather part as the program wires it: the panel manager makes it through its
// environment's hook, services it at the end of every frame and hands it the chart changes;
// new weather reaches the panels of the layout.
#include <gtest/gtest.h>

#include "FISDataManager.h"
#include "IPanelFactory.h"
#include "IniFile.h"
#include "NullDevice.h"
#include "PanelServicesTestContext.h"
#include "ReportText.h"
#include "Timing.h"
#include "WeatherServices.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A panel that notes every announcement of new weather.
class WeatherListener : public IPanel {
 public:
  explicit WeatherListener(std::vector<bool>* told) : told(told) {}
  void OnPageChange() override {}
  void render(irr::core::rect<int>) override {}
  bool processEvent(irr::SEvent) override { return true; }
  std::string getName() override { return "WeatherListener"; }
  void OnFISDataChanged(bool reportNew) override { told->push_back(reportNew); }
  std::vector<bool>* told;
};

class WeatherListenerFactory : public IPanelFactory {
 public:
  WeatherListenerFactory(ICommonAppContext* context, std::vector<bool>* told)
      : IPanelFactory(context, ""), told(told) {}
  void loadSetupFromIni(IniFile*, std::string) override {}
  bool setup(IniFile*, std::string) override { return true; }
  IPanel* Create() override {
    auto* panel = new WeatherListener(told);
    panel->factory = this;
    return panel;
  }
  std::string getName() override { return "WeatherListener"; }
  std::vector<bool>* told;
};

TEST(WeatherServicesGui, ThePanelManagerDrivesItsWeatherPart) {
  setTestClock(500.0);
  std::vector<bool> told;
  NullScreen screen;
  PanelServicesTestContext ctx{screen.device, {ISensorData::UAT_UPLINK_DATA}};
  // The test context's panel manager again, now with the weather part the Context gives it.
  PanelManager::Environment env = ctx.panels->getEnvironment();
  env.makeWeather = [](PanelManager& panels) -> std::unique_ptr<IWeatherServices> {
    return std::make_unique<WeatherServices>(panels);
  };
  ctx.panels.reset();
  ctx.panels = std::make_unique<PanelManager>(env);
  ctx.panels->addPanelFactory(new WeatherListenerFactory(&ctx, &told));
  FISDataManager* manager = getFISDataManager(ctx.panels.get());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(ctx.panels->getWeather()->getSensorDataReceiver(), manager);

  // Before the first layout a frame services the weather as well.
  manager->addReport(3, *parseReportText("METAR KAAA 241200Z 27010KT 9999").report, getSecs());
  ctx.panels->Render();
  EXPECT_TRUE(told.empty());  // no panels yet to tell

  IniFile layout;
  layout.setFromString("PanelCount=1\n[P0]\nFactoryIndex=0\n");
  ctx.panels->loadPanelSettingsFromIni(&layout, nullptr, true, false);
  ctx.panels->Render();
  EXPECT_TRUE(told.empty());  // told within the last 10 s already
  setTestClock(511.0);
  manager->addReport(3, *parseReportText("TAF KAAA 241100Z 2412/2512 27010KT 9999").report, getSecs());
  ctx.panels->Render();
  EXPECT_EQ(told, std::vector<bool>{true});

  // A chart change drops every cached report: the chart indices may name other elements now.
  ctx.panels->OnChartChanged();
  EXPECT_EQ(manager->getCachedFISData(3), nullptr);
  // Unloading the layout (the font goes with it) leaves the weather part in place.
  ctx.panels->unload(false);
  EXPECT_EQ(getFISDataManager(ctx.panels.get()), manager);
  clearTestClock();
}

}  // namespace
