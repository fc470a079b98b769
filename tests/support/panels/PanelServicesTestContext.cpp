/*
 * Builds a panel manager around an Environment whose callbacks lead back into this context, and
 * takes it down again in a fixed order. The callbacks read the context's fields when they run, so
 * a test may change portrait, frameService or makeDetailsPanel after construction. The scripted
 * terrain likewise keeps its answers, counters and requests in the context. Charts come from the
 * panel manager: loadChart replaces the layout, and addChartElement calls it only when no chart
 * exists yet.
 */
#include "PanelServicesTestContext.h"

#include "ChartElementFactories.h"
#include "FlexibleFontManager.h"
#include "IChart.h"
#include "ITerrainManager.h"
#include "IniFile.h"
#include "PointCall.h"
#include "TestFonts.h"
#include "TestMenu.h"
#include "WindowClosing.h"

namespace {

// The terrain under the aircraft as the test sets it; it counts what the database asks of it.
class ScriptedTerrain : public ITerrainManager {
 public:
  // Only a pointer is kept, so the context must outlive this object.
  explicit ScriptedTerrain(PanelServicesTestContext* context) : context(context) {}
  void Update() override { ++context->terrainUpdates; }
  float getCurrentElevation() const override { return context->terrainElevation; }
  // There is no thread to wait for, so a pause counts as reached at once and isThreadPaused
  // repeats the last request.
  void setPauseThreadRequest(bool pause) override { paused = pause; }
  bool isThreadPaused() const override { return paused; }
  void OnMustFreeMemory() override { ++context->terrainMemoryFreed; }
  // Kept for the test, which fills and delivers them itself.
  void requestHeightPoints(std::unique_ptr<PointCall> request) override {
    // Ownership passes to the context; a null request is dropped.
    if (request) context->heightRequests.push_back(std::move(request));
  }
  bool getElevationAt(const ChartPosition& position, double& metres) override {
    const std::optional<double> height =
        context->terrainAt ? context->terrainAt(position) : std::nullopt;
    // metres is written only when a height is known, so the caller's value survives a false
    // return.
    if (height) metres = *height;
    return height.has_value();
  }

 private:
  PanelServicesTestContext* context;
  bool paused = false;
};

}  // namespace

PanelServicesTestContext::PanelServicesTestContext(irr::IrrlichtDevice* device,
                                                   std::vector<ISensorData::Type> types,
                                                   const std::string& font,
                                                   WeatherMaker makeWeather)
    : TestAppContext(device, 100, 40), sensors(std::move(types)) {
  // Each factory sits at the index of its element type, the index by which it is looked up. The
  // context owns them all and deletes them in its destructor.
  chartFactories[IChartElement::AIRSPACE] = new AirspaceFactory(this);
  chartFactories[IChartElement::AIRWAY_SEGMENT] = new AirwayFactory(this);
  chartFactories[IChartElement::OBSTRUCTION] = new ObstructionFactory(this);
  chartFactories[IChartElement::WAYPOINT] = new WaypointFactory(this);
  chartFactories[IChartElement::MARK] = new MarkFactory(this);
  chartFactories[IChartElement::NDB] = new NDBFactory(this);
  chartFactories[IChartElement::VOR] = new VORFactory(this);
  chartFactories[IChartElement::AIRPORT] = new AirportFactory(this);
  chartFactories[IChartElement::GROUNDGEOMETRY] = new GroundGeometryFactory(this);
  chartFactories[IChartElement::POI] = new POIFactory(this);
  PanelManager::Environment env;
  env.context = this;
  env.chart.factories = chartFactories;
  env.chart.makeTerrainManager = [this](const std::string& path, bool check, int type,
                                        int capacity) -> ITerrainManager* {
    // Tested when the chart asks for its terrain service, not here, so a test can still set
    // makeTerrainManager between construction and the first loadChart.
    if (makeTerrainManager) return makeTerrainManager(path, check, type, capacity);
    return new ScriptedTerrain(this);
  };
  env.isPortrait = [this] { return portrait; };
  // With no frame service the answer is 0, which lets a modal loop go on.
  env.yieldAndUpdate = [this] { return frameService ? frameService() : 0; };
  // Holds are counted, not flagged: two holds and one release leave 1, and a balanced run ends at
  // 0.
  env.holdResizes = [this](bool hold) { resizeHolds += hold ? 1 : -1; };
  env.makeDetailsPanel = [this]() -> IDetailsPanel* {
    return makeDetailsPanel ? makeDetailsPanel() : nullptr;
  };
  env.updateSensorsAndGuidance = [this] { ++procedureUpdates; };
  env.makeMenu = [this, device](PanelManager&, bool coloured) -> IMenu* {
    // The menu's constructor works out its bar edges from the screen height and portrait of this
    // moment; setting portrait later does not move them.
    return new TestMenu(int(device->getVideoDriver()->getScreenSize().Height),
                        getRecommendedButtonHeight(), portrait, coloured);
  };
  env.makeWeather = std::move(makeWeather);
  if (!font.empty()) {
    fonts = makeFontManager(device);
    // Both arguments are ignored: whatever font is asked for, the one named to the constructor is
    // loaded.
    env.loadFont = [this, font](const std::string&, std::string*) {
      return loadGeneratedFont(fonts, font);
    };
  }
  panels = std::make_unique<PanelManager>(env);
  IniFile none;
  panels->loadFontSettingsFromIni(&none);
}

PanelServicesTestContext::~PanelServicesTestContext() {
  // The panel manager goes first, while the factories and fonts it was given still exist. Left to
  // the implicit member destruction it would also outlive frameService and makeDetailsPanel, which
  // are declared after it and which its callbacks read.
  panels.reset();
  for (IChartElementFactory* factory : chartFactories) delete factory;
  delete fonts;
}

irr::gui::IGUIButton* PanelServicesTestContext::keyCloseButton() {
  return keyCloseButtonInFront(getIrrlichtDevice()->getGUIEnvironment());
}

std::string PanelServicesTestContext::getPath(const std::string& relPath) {
  // Home paths land in the context's own storage folder, so tests do not write to a real home;
  // other paths are left to the base class.
  if (FolderAppContext::isHomePath(relPath)) return storage / relPath;
  return TestAppContext::getPath(relPath);
}

IChart* PanelServicesTestContext::loadChart() {
  IniFile layout;
  // The old layout is unloaded before the empty one is loaded, which lets a test call this again,
  // for instance after installing a chart package.
  panels->unload(false);
  panels->loadPanelSettingsFromIni(&layout, nullptr, true, false);
  return panels->getChart();
}

int PanelServicesTestContext::addChartElement(const std::string& iniText) {
  IniFile ini;
  ini.setFromString(iniText);
  // An existing chart is kept, so elements added one after another land in the same database.
  IChart* chart = panels->getChart() ? panels->getChart() : loadChart();
  return chart->addCustomChartElementFromIni(&ini);
}

Aircraft* PanelServicesTestContext::addAircraft(double inverseGlideRatio, int32_t vbe,
                                                int32_t vbg) {
  auto profile = std::make_unique<Aircraft>();
  profile->inverseGlideRatio = inverseGlideRatio;
  profile->Vbe = vbe;
  profile->Vbg = vbg;
  // Taken before the move, which leaves profile null. The aircraft manager owns the object from
  // then on, and the caller must not delete the returned pointer.
  Aircraft* raw = profile.get();
  aircraft.addAircraft(std::move(profile));
  return raw;
}
