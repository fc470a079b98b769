// Libraries: veltrin_test_panels
// The 2D map panel on the null device: what its construction makes, its settings dialog, its
// notifications and panel events, frames that must not draw from bad numbers, and its end.
#include "DotRenderer.h"
#include "ChartServices.h"
#include "GuiSearch.h"
#include "IChartElementFactory.h"
#include "IniFile.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "Map2DLayers.h"
#include "NullDevice.h"
#include "PanelServicesTestContext.h"
#include "TerrainManager.h"
#include "Timing.h"
#include "UserInput.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using irr::core::recti;

// The panel services plus the chart side the map reads: the renderer table and the 2D style.
class MapContext : public PanelServicesTestContext, public ChartServices {
 public:
  explicit MapContext(irr::IrrlichtDevice* device)
      : PanelServicesTestContext(device, {ISensorData::POSITION_DATA, ISensorData::HEADING_DATA}) {
    for (auto*& renderer : renderers) renderer = &standIn;
  }
  IChartElementFactory* getChartElementFactory(int type) override {
    return type >= 0 && type < IChartElement::INVALID ? chartFactories[type] : nullptr;
  }
  IChartElementRenderer** getChartElementRenderer() override { return renderers; }
  int getStyle2D() const override { return style; }
  void setStyle2D(int s) override { style = s; }
  std::string getPath(const std::string& relPath) override {
    if (relPath == missing) return "/nonexistent/" + relPath;
    return PanelServicesTestContext::getPath(relPath);
  }

  DotRenderer standIn;
  IChartElementRenderer* renderers[kChartElementRendererCount] = {};
  int style = 0;
  // A media file that the test makes unreadable.
  std::string missing;
};

struct Map2DPanel : ::testing::Test {
  NullScreen screen{1280, 800};
  MapContext ctx{screen.device};
  Map2DFactory factory{&ctx};

  std::unique_ptr<Map2D> create() { return std::unique_ptr<Map2D>(static_cast<Map2D*>(factory.Create())); }
  // The chart with a terrain service whose thread the test runs (runThreadCycle).
  bool loadChartWithTerrainService(TerrainManager*& terrain, TempFolder& folder) {
    ctx.makeTerrainManager = [&](const std::string&, bool, int, int) -> ITerrainManager* {
      TerrainManager::Environment env;
      env.startThread = false;
      terrain = new TerrainManager(env, folder.path(), false, TerrainManager::TREE_MM, 4);
      return terrain;
    };
    return ctx.loadChart() != nullptr && terrain != nullptr;
  }
  bool logged(const std::string& text) const {
    for (const std::string& line : ctx.log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

TEST_F(Map2DPanel, ConstructionSizesTheMapFromTheScreenAndFallsBackToTheDirectPath) {
  std::unique_ptr<Map2D> map = create();
  EXPECT_EQ(map->getName(), "2D-Map");
  EXPECT_EQ(map->factory, &factory);
  // 1280 x 800: S = 1011.93, reference height 800.
  EXPECT_EQ(map->symbolSize(), 40);
  EXPECT_EQ(map->planeSize, irr::core::dimension2d<irr::s32>(80, 80));
  EXPECT_NEAR(map->procedureHandleSize, 25.298, 0.001);
  EXPECT_NEAR(map->view.zoom, 800 / 83396.20525904474, 1e-12);
  EXPECT_EQ(map->view.viewMode, 2);
  // The null driver has no frame buffer objects: the factory asked for tiles in vain.
  EXPECT_FALSE(map->rttsEnabled);
  EXPECT_TRUE(logged("No FBOs supported, Rendering may be slow...\n"));
  EXPECT_TRUE(map->rttRefreshRequested);
  EXPECT_EQ(map->renderers, ctx.renderers);
  // Every button hidden until an interaction.
  for (irr::gui::IGUIButton* button : map->buttons) {
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());
  }
}

TEST_F(Map2DPanel, TheOptionsWindowComesFromTheDefinitionOfTheScreensOrientation) {
  const std::vector<std::string> ids = {
      "cnose", "enose", "cterrain", "clowObstacles", "cchartElements", "cdescriptions",
      "cprivateAirports", "cheliports", "cglider", "cclosed", "ctaxiways", "chighways",
      "crailways", "cwater", "ccoastline", "cborder", "cpois", "ccities", "cpeaks",
      "csucceedingProcedures", "clowIFR", "chighIFR", "cairways", "cairspaces", "cirrelevant",
      "cmarks", "eairspaces", "cbackground", "etraffic", "btextsizeminus", "btextsizeplus",
      "tcurrenttextsize", "boptCancel", "boptHelp", "boptOk", "bapplyall"};
  for (bool portrait : {false, true}) {
    ctx.portrait = portrait;
    // The other orientation's file is unreadable: a window shows that the right one was read.
    ctx.missing = portrait ? "media/GUI/2dmapoptions.gui" : "media/GUI/2dmapoptions_portrait.gui";
    std::unique_ptr<Map2D> map = create();
    ASSERT_NE(map->optionsWindow, nullptr) << portrait;
    EXPECT_FALSE(map->optionsWindow->isVisible());
    for (const std::string& id : ids) EXPECT_EQ(map->optionControls.count(id), 1u) << id << " " << portrait;
    auto* background = static_cast<irr::gui::IGUIComboBox*>(map->optionControls["cbackground"]);
    ASSERT_EQ(background->getItemCount(), 5u);
    EXPECT_EQ(std::wstring(background->getItem(2)), L"High IFR");
    EXPECT_EQ(background->getItemData(2), 2u);
  }
  // Without its file the map has no options window, said in the log; the button does nothing.
  ctx.portrait = false;
  ctx.missing = "media/GUI/2dmapoptions.gui";
  std::unique_ptr<Map2D> map = create();
  EXPECT_EQ(map->optionsWindow, nullptr);
  EXPECT_TRUE(logged("2dmapoptions.gui"));
  irr::SEvent click{};
  click.EventType = irr::EET_GUI_EVENT;
  click.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
  click.GUIEvent.Caller = map->buttons[Map2D::BTN_OPTIONS];
  map->processEvent(click);
}

TEST_F(Map2DPanel, TheCreateListOffersTheWaypointFirstAndNoTypeWithoutAFactory) {
  delete ctx.chartFactories[IChartElement::NDB];
  ctx.chartFactories[IChartElement::NDB] = nullptr;
  std::unique_ptr<Map2D> map = create();
  ASSERT_NE(map->createTypes, nullptr);
  std::vector<irr::u32> types;
  for (irr::u32 i = 0; i < map->createTypes->getItemCount(); ++i) {
    types.push_back(map->createTypes->getItemData(i));
    EXPECT_EQ(std::wstring(map->createTypes->getItem(i)),
              ctx.chartFactories[types.back()]->getName());
  }
  EXPECT_EQ(types, (std::vector<irr::u32>{3, 0, 1, 2, 4, 6, 7, 8, 9}));
  EXPECT_FALSE(map->createWindow->isVisible());
  EXPECT_EQ(map->createWindowRect, recti(490, 400 - (9 * 40 + 45) / 2, 790, 400 - (9 * 40 + 45) / 2 + 9 * 40 + 45));
}

TEST_F(Map2DPanel, OkInTheSettingsDialogWritesAllThirtyKeysAndTheSensors) {
  ctx.frameService = [&] {
    ctx.queueClick(shownButton(screen.env->getRootGUIElement(), L"Ok"));
    return 0;
  };
  IniFile ini;
  ini.setFromString("[P2]\nFactoryName = 2D-Map\nbgType = high ifr\nnoseLength = 7\n");
  ASSERT_TRUE(factory.setup(&ini, "P2"));
  const char* const keys[] = {
      "bgType", "drawNose", "noseLength", "terrainEnable", "lowObstacles", "privateAirports",
      "heliports", "succeedingProcedures", "lowIFR", "highIFR", "airspaces", "marks",
      "chartElements", "descriptions", "airspacesBelow", "closed", "glider", "irrelevant",
      "airways", "taxiways", "highways", "railways", "water", "coastlines", "countryborders",
      "pois", "cities", "peaks", "trafficFilterAlt", "textSize"};
  for (const char* key : keys) EXPECT_TRUE(ini.isAvailable("P2", key)) << key;
  EXPECT_EQ(ini.get("P2", "bgType"), "high ifr");
  EXPECT_EQ(ini.get("P2", "noseLength"), "7");
  EXPECT_EQ(ini.get("P2", "airspacesBelow"), "9999");
  EXPECT_EQ(ini.get("P2", "coastlines"), "0");
  EXPECT_EQ(ini.get("P2", "SensorCount"), "2");
  EXPECT_EQ(ini.get("P2", "Sensor0"), "-1");
  EXPECT_EQ(ini.get("P2", "Sensor1"), "-1");
  factory.loadSetupFromIni(&ini, "P2");
  EXPECT_EQ(factory.options.bgType, IArea::IFRH);
  EXPECT_EQ(factory.options.noseLength, 7);

  // What a panel writes back reads the same again.
  std::unique_ptr<Map2D> map = create();
  map->options.textSize = 0.9f;
  map->displaySettings.marks = true;
  IniFile saved;
  map->applyCurrentConfiguration(&saved, "S");
  EXPECT_EQ(saved.get("S", "textSize"), "0.9");
  EXPECT_EQ(saved.get("S", "bgType"), "high ifr");
  EXPECT_TRUE(map->ownDisplaySettings.marks);
  Map2DFactory again(&ctx);
  again.loadSetupFromIni(&saved, "S");
  EXPECT_EQ(again.display, map->displaySettings);
  EXPECT_EQ(again.options.noseLength, 7);
}

TEST_F(Map2DPanel, NotificationsAndPageChangesAskForTheChartAgain) {
  std::unique_ptr<Map2D> map = create();
  map->OnChartChanged();
  EXPECT_TRUE(map->rttZoomPending);
  map->OnFISDataChanged(false);
  EXPECT_FALSE(map->rttZoomPending);
  map->OnFISDataChanged(true);
  EXPECT_TRUE(map->rttZoomPending);
  map->rttZoomPending = false;
  map->view.viewMode = 0;
  map->selectionCycle = 3;
  map->setButtonsVisibility(true);
  map->OnPageChange();
  EXPECT_TRUE(map->rttZoomPending);
  EXPECT_EQ(map->view.viewMode, 2);
  EXPECT_EQ(map->selectionCycle, 0);
  EXPECT_FALSE(map->buttons[Map2D::BTN_ZOOM_IN]->isVisible());
}

TEST_F(Map2DPanel, GotoPosCentresThePositionAndShowsTheButtons) {
  std::unique_ptr<Map2D> map = create();
  map->view.aircraftPosition = ChartPosition(11.0, 48.0);
  map->view.setPanelRect(0, 0, 1280, 800);
  map->processPanelEvent("gotoPos", {{"longitude", "10.5"}, {"latitude", "47.25"}});
  EXPECT_EQ(map->view.viewMode, 0);
  EXPECT_DOUBLE_EQ(map->view.panOffset[0], 359.5);
  EXPECT_DOUBLE_EQ(map->view.panOffset[1], -0.75);
  ASSERT_NE(ctx.panels->getInterestingPoint(), nullptr);
  EXPECT_DOUBLE_EQ(ctx.panels->getInterestingPoint()->longitude, 10.5);
  EXPECT_TRUE(map->buttons[Map2D::BTN_ZOOM_IN]->isVisible());
  EXPECT_FALSE(map->buttons[Map2D::BTN_INFO]->isVisible());
  EXPECT_EQ(map->buttons[Map2D::BTN_HELP]->getRelativePosition().LowerRightCorner.X, 1280);

  // Ignored: another name, a missing key, and any event in track-up.
  map->view.panOffset[0] = map->view.panOffset[1] = 0.0;
  map->processPanelEvent("gotoPosition", {{"longitude", "1"}, {"latitude", "2"}});
  map->processPanelEvent("gotoPos", {{"longitude", "1"}});
  map->view.viewMode = 3;
  map->processPanelEvent("gotoPos", {{"longitude", "1"}, {"latitude", "2"}});
  EXPECT_EQ(map->view.panOffset[0], 0.0);
  EXPECT_EQ(map->view.viewMode, 3);
}

TEST_F(Map2DPanel, TheSelectionListHitTestIncludesTheLowerRightCorner) {
  std::unique_ptr<Map2D> map = create();
  EXPECT_EQ(map->getSelectOffsetFromMouseInRectList({5, 5}), -1);
  map->selectionRects = {recti(0, 0, 100, 20), recti(0, 20, 100, 40)};
  EXPECT_EQ(map->getSelectOffsetFromMouseInRectList({100, 40}), 1);
  EXPECT_EQ(map->getSelectOffsetFromMouseInRectList({50, 20}), 0);
  EXPECT_EQ(map->getSelectOffsetFromMouseInRectList({101, 10}), -1);
}

TEST_F(Map2DPanel, BadNumbersNeverReachTheView) {
  ctx.missing = "media/plane.png";
  std::unique_ptr<Map2D> map = create();
  EXPECT_TRUE(logged("media/plane.png"));
  const std::size_t lines = ctx.log.size();
  // A panel without area is only cleared.
  map->render(recti(10, 10, 10, 300));
  map->render(recti(10, 10, 300, 10));
  EXPECT_EQ(map->panelWidth(), 0);
  // A placeholder that no source filled (the null sensor's -10/-10) is no position.
  ctx.set(std::make_unique<Position_Data>(-10.0, -10.0, 0));
  map->render(recti(0, 0, 640, 400));
  EXPECT_EQ(map->view.aircraftPosition, ChartPosition(9.1, 48.52));
  // A position that is no number keeps the last good one; a heading that is none reads 0.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ctx.set(std::make_unique<Position_Data>(11.25, 47.5, 1));
  ctx.set(std::make_unique<Heading_Data>(nan, 1));
  map->render(recti(0, 0, 640, 400));
  ctx.set(std::make_unique<Position_Data>(nan, 47.5, 2));
  map->render(recti(0, 0, 640, 400));
  EXPECT_EQ(map->view.aircraftPosition, ChartPosition(11.25, 47.5));
  EXPECT_EQ(map->view.topTrack, 0.0);
  EXPECT_TRUE(std::isfinite(map->view.viewNW.longitude) && std::isfinite(map->view.viewSE.latitude));
  // The direct path completes its content in the frame: no drawing indicator stays.
  EXPECT_FALSE(map->rttRefreshRequested);
  EXPECT_TRUE(map->rttFinished);
  // The missing texture was named once, at construction, not in every frame.
  EXPECT_EQ(ctx.log.size(), lines);
  // A zoom that is no number is refused.
  const double zoom = map->view.zoom;
  EXPECT_FALSE(map->modifyZoom(nan, true, true));
  EXPECT_EQ(map->view.zoom, zoom);
}

TEST_F(Map2DPanel, AMapThatGoesForgetsItsTerrainRequests) {
  TerrainManager* terrain = nullptr;
  TempFolder terrainFolder;
  ASSERT_TRUE(loadChartWithTerrainService(terrain, terrainFolder));
  std::unique_ptr<Map2D> going = create();
  std::unique_ptr<Map2D> staying = create();
  going->render(recti(0, 0, 640, 400));
  staying->render(recti(640, 0, 1280, 400));
  going.reset();
  // The service works at most every 500 ms: the test clock moves it on. The requests go to
  // the thread, then the result comes back, to the staying map alone.
  struct Clock {
    Clock() { setTestClock(1000.0); }
    ~Clock() { clearTestClock(); }
  } clock;
  for (int i = 0; i < 3; ++i) {
    advanceTestClock(0.5);
    terrain->Update();
    terrain->runThreadCycle();
  }
  EXPECT_NE(staying->getLayers().getTerrainTexture(), nullptr);
}

// A map shown for the first time or again on its page, or ending a pan, gets its relief in the
// frames that follow; otherwise its request waits for the terrain service's half-second turn.
TEST_F(Map2DPanel, ItsReliefComesAtOnceWhenShownOrAfterAPan) {
  TerrainManager* terrain = nullptr;
  TempFolder terrainFolder;
  ASSERT_TRUE(loadChartWithTerrainService(terrain, terrainFolder));
  struct Clock {
    Clock() { setTestClock(1000.0); }
    ~Clock() { clearTestClock(); }
  } clock;
  terrain->Update();  // a service: the next one is half a second away
  std::unique_ptr<Map2D> map = create();
  const recti panel(0, 0, 1280, 800);
  Map2DLayers& layers = map->getLayers();
  // Three frames of 16 ms, each with the service's Update and a turn of its thread.
  auto frames = [&] {
    for (int i = 0; i < 3; ++i) {
      map->render(panel);
      advanceTestClock(0.016);
      terrain->Update();
      terrain->runThreadCycle();
    }
    map->render(panel);
  };
  frames();
  EXPECT_NE(layers.getTerrainTexture(), nullptr) << "shown for the first time";
  EXPECT_FALSE(layers.needsTerrainImage());

  map->modifyZoom(0.25, false, true);  // the image no longer covers the map
  frames();
  EXPECT_TRUE(layers.needsTerrainImage()) << "a request of its own waits for the service";
  map->OnPageChange();
  frames();
  EXPECT_FALSE(layers.needsTerrainImage()) << "shown again on its page";

  // A drag of a quarter of the map to the left.
  map->processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 640, 400, true));
  for (int x = 600; x >= 320; x -= 40)
    map->processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, x, 400, true));
  map->processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 320, 400, false));
  map->render(panel);
  EXPECT_TRUE(layers.needsTerrainImage()) << "the pan leaves the image";
  frames();
  EXPECT_FALSE(layers.needsTerrainImage()) << "after the pan";
}

TEST_F(Map2DPanel, PreferenceProfilesReplaceTheSwitchesUntilProfileZeroOrASave) {
  std::unique_ptr<Map2D> map = create();
  const DisplaySettings own = map->displaySettings;
  // Profile 3, low IFR: the low IFR switches and airways on, the VFR content off.
  map->applyOptimizedSettings(IPanel::OPTIMIZED_3);
  EXPECT_TRUE(map->displaySettings.lowIFR && map->displaySettings.airways);
  EXPECT_FALSE(map->displaySettings.highIFR || map->displaySettings.airspaces ||
               map->displaySettings.highways || map->displaySettings.peaks);
  EXPECT_TRUE(map->rttZoomPending);
  map->applyOptimizedSettings(IPanel::OPTIMIZED_NONE);
  EXPECT_EQ(map->displaySettings, own);
  // Saved under profile 1 (glider), its switches become the panel's own.
  map->applyOptimizedSettings(IPanel::OPTIMIZED_1);
  EXPECT_TRUE(map->displaySettings.glider && map->displaySettings.privateAirports);
  IniFile ini;
  map->applyCurrentConfiguration(&ini, "S");
  map->applyOptimizedSettings(IPanel::OPTIMIZED_NONE);
  EXPECT_TRUE(map->displaySettings.glider);
  // In the tiles style a profile sets the background to auto, and profile 0 keeps it.
  map->options.bgType = IArea::VFR;
  ctx.style = 2;
  map->applyOptimizedSettings(IPanel::OPTIMIZED_2);
  EXPECT_EQ(map->options.bgType, IArea::AUTO);
  map->applyOptimizedSettings(IPanel::OPTIMIZED_NONE);
  EXPECT_EQ(map->options.bgType, IArea::AUTO);
}
