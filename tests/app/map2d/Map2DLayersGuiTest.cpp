// The 2D map's terrain layer with the terrain service on the null driver (its thread run by the
// test on the test clock) over a generated cone: the image size per detail level, a result that
// becomes the terrain texture and is asked for again once it no longer covers the panel, and
// requests forgotten when the layers go.
#include "../terrain3d/TerrainServiceTesting.h"
#include "Map2DLayers.h"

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

}  // namespace
