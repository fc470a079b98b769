// The 2D map's layers on the null driver. The terrain layer with the terrain service (its thread
// run by the test on the test clock) over a generated cone: the image size per detail level, a
// result that becomes the terrain texture and is asked for again once it no longer covers the
// panel, and requests forgotten when the layers go. The raster backgrounds: which areas and
// kinds of chart are drawn by the background setting, the style and the orientation.
#include "../terrain3d/TerrainServiceTesting.h"
#include "AreaLeaf.h"
#include "AreaNode.h"
#include "Drawer2D.h"
#include "Map2DLayers.h"
#include "Map2DLayersTesting.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>

namespace {

// The panel's part: results of its requests go to its layers.
class MapPanel : public RecordingPanel {
 public:
  void OnTerrainImageResult(const ChartPosition& nw, const ChartPosition& se,
                            irr::video::IImage* image, bool allVoid, float minimum, float average,
                            float maximum) override {
    RecordingPanel::OnTerrainImageResult(nw, se, image, allVoid, minimum, average, maximum);
    if (layers) layers->OnTerrainImageResult(nw, se, image, allVoid, minimum, average, maximum);
  }
  Map2DLayers* layers = nullptr;
};

class Map2DLayersGuiTest : public TerrainServiceTest {
 protected:
  Map2DLayersGuiTest() : view(1280, 800, 40) {
    view.aircraftPosition = ChartPosition(kSummitLon, kSummitLat);
    view.setPanelRect(0, 0, 640, 400);
    updateView();
  }
  void updateView() {
    view.calculateResolutionParameters();
    view.calculateViewPortParameters();
  }
  Map2DLayers::Services services() {
    Map2DLayers::Services s;
    s.driver = screen.device->getVideoDriver();
    s.terrainManager = [this] { return manager.get(); };
    return s;
  }
  std::unique_ptr<Map2DLayers> makeLayers() {
    auto layers = std::make_unique<Map2DLayers>(view, options, services(), 1);
    panel.layers = layers.get();
    return layers;
  }
  // Hand-over to the thread, its cycle, and the delivery.
  void serveOneRequest() {
    service();
    manager->runThreadCycle();
    service();
  }

  MapView view;
  Map2DOptions options;
  MapPanel panel;
};

TEST_F(Map2DLayersGuiTest, TheTerrainImageIsSizedByTheDetailLevel) {
  const struct {
    int level;
    irr::u32 side;
  } cases[] = {{2, 1024}, {1, 512}, {0, 256}, {3, 256}, {-1, 256}};
  for (const auto& c : cases) {
    Map2DLayers layers(view, options, services(), c.level);
    ASSERT_NE(layers.getTerrainImage(), nullptr);
    EXPECT_EQ(layers.getTerrainImage()->getDimension(), irr::core::dimension2du(c.side, c.side))
        << "level " << c.level;
    EXPECT_EQ(layers.getTerrainImage()->getColorFormat(), irr::video::ECF_A8R8G8B8);
    EXPECT_EQ(layers.getTerrainTexture(), nullptr);
    EXPECT_TRUE(layers.needsTerrainImage());
  }
}

TEST_F(Map2DLayersGuiTest, AResultBecomesTheTextureUntilItNoLongerCoversThePanel) {
  writeConeLeaves();
  start(environment());
  auto layers = makeLayers();
  layers->requestTerrainImage(&panel);
  serveOneRequest();
  ASSERT_EQ(panel.results.size(), 1u);
  EXPECT_EQ(panel.results[0].image, layers->getTerrainImage());
  EXPECT_FALSE(panel.results[0].allVoid);
  EXPECT_NEAR(panel.results[0].maximum, kSummit, 100.0);
  ASSERT_NE(layers->getTerrainTexture(), nullptr);
  EXPECT_FALSE(layers->needsTerrainImage()) << "the frame asked for covers the panel";
  irr::video::IVideoDriver* driver = screen.device->getVideoDriver();
  const irr::u32 textures = driver->getTextureCount();

  // A small pan keeps the image; one of a panel width asks for a new one, which replaces it.
  view.panOffset[0] = 0.03 * view.lonSpan;  // less than the symbol border
  updateView();
  EXPECT_FALSE(layers->needsTerrainImage());
  view.panOffset[0] = view.lonSpan;
  updateView();
  EXPECT_TRUE(layers->needsTerrainImage());
  layers->requestTerrainImage(&panel);
  serveOneRequest();
  ASSERT_EQ(panel.results.size(), 2u);
  EXPECT_FALSE(layers->needsTerrainImage());
  EXPECT_EQ(driver->getTextureCount(), textures) << "the old terrain texture is gone";
}

// The image is the layers': once they are gone the service must neither fill it nor deliver it.
TEST_F(Map2DLayersGuiTest, DestructionForgetsTheTerrainRequests) {
  writeConeLeaves();
  start(environment());
  const struct {
    const char* what;
    bool handedOver;  // the request has reached the thread's list
  } cases[] = {{"pending", false}, {"with the thread", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    panel.results.clear();
    auto layers = makeLayers();
    layers->requestTerrainImage(&panel);
    if (c.handedOver) service();
    layers.reset();
    panel.layers = nullptr;
    serveOneRequest();
    manager->runThreadCycle();
    service();
    EXPECT_TRUE(panel.results.empty());
  }
}

// Without a terrain service or a driver the layer asks nothing and draws nothing.
TEST_F(Map2DLayersGuiTest, NoServiceNoTerrain) {
  Map2DLayers::Services none;
  Map2DLayers layers(view, options, none, 2);
  EXPECT_EQ(layers.getTerrainImage(), nullptr);
  layers.requestTerrainImage(&panel);
  layers.renderBackgroundAndTerrain({});
  layers.OnTerrainImageResult(view.extendedNW, view.extendedSE, nullptr, false, 0.f, 0.f, 0.f);
  EXPECT_EQ(layers.getTerrainTexture(), nullptr);
  EXPECT_FALSE(layers.getLastTerrainPass().drawn);
  EXPECT_TRUE(layers.needsTerrainImage());
}

// Area 1 holds areas 2 and 3 (each a degree square around the view); 2 holds leaves 4 and 5, 3
// holds leaf 6.
class Map2DLayersBackgroundGuiTest : public testing::Test {
 protected:
  Map2DLayersBackgroundGuiTest() : view(1280, 800, 40) {
    view.aircraftPosition = ChartPosition(11.25, 47.5);
    view.setPanelRect(0, 0, 640, 400);
    view.calculateResolutionParameters();
    view.calculateViewPortParameters();
    const auto node = [this](int index, double west, std::vector<int> children) {
      auto area =
          std::make_unique<AreaNode>(ChartPosition(west, 48.5), ChartPosition(west + 1.5, 46.5), 0);
      for (int child : children) area->addChild(child);
      chart.areas[index] = std::move(area);
    };
    node(1, 10.0, {2, 3});
    node(2, 10.0, {4, 5});
    node(3, 11.0, {6});
    for (int leaf : {4, 5, 6})
      chart.areas[leaf] =
          std::make_unique<AreaLeaf>(ChartPosition(10.5, 48.0), ChartPosition(12.0, 47.0), 0);
    chart.bestFitting = {1};
    Drawer2D::initStaticVars();
    drawer = std::make_unique<Drawer2D>(screen.device);
  }
  std::unique_ptr<Map2DLayers> makeLayers() {
    Map2DLayers::Services s;
    s.driver = screen.device->getVideoDriver();
    s.drawer = drawer.get();
    s.chart = [this] { return &chart; };
    return std::make_unique<Map2DLayers>(view, options, s, 0);
  }
  irr::video::ITexture* texture(const char* name) {
    irr::video::IImage* image =
        screen.device->getVideoDriver()->createImage(irr::video::ECF_A8R8G8B8, {4, 4});
    irr::video::ITexture* t = screen.device->getVideoDriver()->addTexture(name, image);
    image->drop();
    return t;
  }

  NullScreen screen;
  std::unique_ptr<Drawer2D> drawer;
  MapView view;
  Map2DOptions options;
  BackgroundChart chart;
};

TEST_F(Map2DLayersBackgroundGuiTest, TheSettingStyleAndOrientationChooseTheRasterCharts) {
  using Asked = std::vector<std::pair<IArea::BgType, int>>;
  const IArea::BgType V = IArea::VFR, L = IArea::IFR, H = IArea::IFRH;
  chart.rasters[{H, 2}] = texture("high ifr of area 2");
  chart.rasters[{V, 5}] = texture("vfr of leaf 5");
  const struct {
    const char* what;
    IArea::BgType bgType;
    int style;
    int viewMode;
    Asked asked;
    bool drawn;
  } cases[] = {
      {"vfr, north-up: one level down", V, 0, 2, {{V, 2}, {V, 3}}, false},
      {"vfr, track-up: two levels down", V, 0, 3, {{V, 4}, {V, 5}, {V, 6}}, true},
      {"high ifr", H, 1, 2, {{H, 2}, {H, 3}}, true},
      {"none", IArea::NONE, 2, 2, {{IArea::NONE, 2}, {IArea::NONE, 3}}, false},
      {"auto in the dark style", IArea::AUTO, 0, 2, {}, false},
      {"auto in the light style", IArea::AUTO, 1, 2, {}, false},
      {"auto over tiles: the first kind an area has",
       IArea::AUTO,
       2,
       2,
       {{V, 2}, {L, 2}, {H, 2}, {V, 3}, {L, 3}, {H, 3}},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    options.bgType = c.bgType;
    view.viewMode = c.viewMode;
    view.calculateViewPortParameters();
    auto layers = makeLayers();
    chart.asked.clear();
    Map2DLayers::FrameInputs inputs;
    inputs.style2D = c.style;
    layers->renderBackgroundAndTerrain(inputs);
    EXPECT_EQ(chart.asked, c.asked);
    EXPECT_EQ(layers->wasBackgroundDrawn(), c.drawn);
  }
}

// An area apart from the frame is not drawn, whatever textures it has.
TEST_F(Map2DLayersBackgroundGuiTest, AreasOutsideTheFrameAreSkipped) {
  chart.areas[7] =
      std::make_unique<AreaLeaf>(ChartPosition(100.0, 10.0), ChartPosition(100.5, 9.5), 0);
  chart.rasters[{IArea::VFR, 7}] = texture("far away");
  chart.bestFitting = {7, 999};  // 999: no such area
  options.bgType = IArea::VFR;
  auto layers = makeLayers();
  layers->renderBackgroundAndTerrain({});
  EXPECT_TRUE(chart.asked.empty());
  EXPECT_FALSE(layers->wasBackgroundDrawn());
}

}  // namespace
