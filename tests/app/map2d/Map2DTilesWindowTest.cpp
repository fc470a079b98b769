// Libraries: veltrin_test_panels
// The 2D map's render-to-texture tiles on a real OpenGL window: they give the picture of the
// direct path, they are the right way up (a symbol north-west of the aircraft lands top left,
// also through the OpenGL ES mirror path), they turn with the track, and "Drawing..." shows
// while they are being built and goes once they are complete. The elements are user waypoints
// drawn as the stand-in's dots; the test clock holds time, so a tile pass takes only as long as
// a renderer says. The frames are written as PNGs beside the tests.
#include "DotRenderer.h"
#include "ChartServices.h"
#include "IrrCompat.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "Map2DTileGrid.h"
#include "PanelServicesTestContext.h"
#include "Timing.h"
#include "engine/WindowTestSupport.h"
#include "records/Altitude_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using irr::core::recti;
using irr::video::SColor;

namespace {

// Every element "takes" this long to draw, on the test clock, and may look different at
// another altitude.
class TimedDots : public DotRenderer {
 public:
  void render2D(IChartElement* element, Map2D* map, int index, bool rtt, bool selected) override {
    advanceTestClock(costSeconds);
    DotRenderer::render2D(element, map, index, rtt, selected);
  }
  bool may2DMapPotentiallyChange(Map2D*, char*, double, double) override {
    return altitudeDependent;
  }
  bool will2DMapChange(Map2D*, IChartElement*, double, double) override {
    return altitudeDependent;
  }
  double costSeconds = 0.0;
  bool altitudeDependent = false;
};

class TileContext : public PanelServicesTestContext, public ChartServices {
 public:
  explicit TileContext(irr::IrrlichtDevice* device)
      : PanelServicesTestContext(device,
                                 {ISensorData::POSITION_DATA, ISensorData::HEADING_DATA,
                                  ISensorData::ALTITUDE_DATA},
                                 "DejaVuSans.fnt") {
    for (IChartElementRenderer*& r : renderers) r = &dots;
  }
  IChartElementFactory* getChartElementFactory(int type) override {
    return type >= 0 && type < IChartElement::INVALID ? chartFactories[type] : nullptr;
  }
  IChartElementRenderer** getChartElementRenderer() override { return renderers; }
  int getStyle2D() const override { return 0; }
  void setStyle2D(int) override {}
  TimedDots dots;
  IChartElementRenderer* renderers[kChartElementRendererCount] = {};
};

// The aircraft's place; the 640 x 400 view spans 0.75 degrees of latitude and 1.78 of longitude.
constexpr double kLon = 11.25, kLat = 47.5;
constexpr int kWidth = 640, kHeight = 400;

const SColor kWaypoint = DotRenderer::dotColor(IChartElement::WAYPOINT);

bool isWaypoint(SColor c) { return colourNear(c, kWaypoint, 40); }

class Map2DTilesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(kWidth, kHeight);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    if (!device->getVideoDriver()->queryFeature(irr::video::EVDF_FRAMEBUFFER_OBJECT))
      GTEST_SKIP() << "no frame buffer objects";
    setTestClock(1000.0);
    ctx = std::make_unique<TileContext>(device);
    factory = std::make_unique<Map2DFactory>(ctx.get());
    factory->display.terrainEnable = false;
    factory->options.drawNose = false;
    ctx->set(std::make_unique<Position_Data>(kLon, kLat, 1));
    ctx->set(std::make_unique<Altitude_Data>(1500.0, 1));
    ctx->set(std::make_unique<Heading_Data>(0.0, 1));
    ctx->sensors.manager->Update();
    ASSERT_NE(ctx->loadChart(), nullptr);
  }
  void TearDown() override {
    map.reset();
    factory.reset();
    ctx.reset();
    clearTestClock();
    if (device) device->drop();
  }
  void addWaypoint(double lon, double lat) {
    static int number = 0;
    char text[160];
    std::snprintf(text, sizeof text, "Type = WAYPOINT\nIdent = WP%d\nLong = %.6f\nLat = %.6f\n",
                  ++number, lon, lat);
    ASSERT_NE(ctx->addChartElement(text), 0);
  }
  // A new map over the whole window; direct: without tiles.
  Map2D* newMap(bool direct = false, int viewMode = 2) {
    map.reset(static_cast<Map2D*>(factory->Create()));
    map->rttsEnabled = !direct;
    map->view.viewMode = viewMode;
    return map.get();
  }
  // One frame of the map, read back and written as png unless png is null.
  irr::video::IImage* frame(const char* png) {
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f,
                       0);
    map->render(recti(0, 0, kWidth, kHeight));
    irr::video::IImage* img = png ? captureFrame(driver, png) : nullptr;
    driver->endScene();
    return img;
  }

  irr::IrrlichtDevice* device = nullptr;
  std::unique_ptr<TileContext> ctx;
  std::unique_ptr<Map2DFactory> factory;
  std::unique_ptr<Map2D> map;
};

}  // namespace

TEST_F(Map2DTilesWindow, TilesGiveThePictureOfTheDirectPath) {
  // A ring of waypoints around the aircraft, some near the panel's edges.
  for (int i = 0; i < 12; ++i) {
    const double a = i * 0.5235987755982988;
    addWaypoint(kLon + 0.8 * std::cos(a), kLat + 0.17 * std::sin(a));
    addWaypoint(kLon + 0.3 * std::cos(a), kLat + 0.08 * std::sin(a));
  }
  newMap(true);
  irr::video::IImage* direct = frame("map2d_tiles_direct.png");
  ASSERT_NE(direct, nullptr);
  ASSERT_FALSE(map->getTileGrid().hasTiles());

  newMap();
  irr::video::IImage* tiles = frame("map2d_tiles.png");
  ASSERT_NE(tiles, nullptr);
  ASSERT_TRUE(map->getTileGrid().hasTiles());
  EXPECT_TRUE(map->rttFinished) << "the held clock leaves every tile to the first frame";

  const recti all(0, 0, kWidth, kHeight);
  EXPECT_GT(countPixels(direct, all, isWaypoint), 24 * 60) << "the dots are drawn";
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (!colourNear(direct->getPixel(irr::u32(x), irr::u32(y)),
                      tiles->getPixel(irr::u32(x), irr::u32(y)), 40))
        ++differing;
  // Only anti-aliased rims may differ by a shade.
  EXPECT_LT(differing, 24 * 8) << "pixels that differ between the tiles and the direct path";
  direct->drop();
  tiles->drop();
}

TEST_F(Map2DTilesWindow, ASymbolNorthWestOfTheAircraftLandsTopLeft) {
  // 0.6 degrees west and 0.25 north: (104, 67) on the panel.
  addWaypoint(kLon - 0.6, kLat + 0.25);
  // With the OpenGL ES driver's mirroring (wrong on this driver) the dot flips within its tile:
  // the 1024 px tile starts 312 px above the panel, so 67 becomes 1024 - 379 - 312 = 333.
  struct Case {
    bool mirrored;
    int y;
    const char* png;
  };
  for (const Case& c : {Case{false, 67, "map2d_tiles_north_west.png"},
                        Case{true, 333, "map2d_tiles_mirrored.png"}}) {
    ctx->panels->setMirrorRTTsVertically(c.mirrored);
    newMap();
    irr::video::IImage* img = frame(c.png);
    ASSERT_NE(img, nullptr);
    int count = 0;
    const recti dot = pixelBox(img, recti(0, 0, kWidth, kHeight), isWaypoint, &count);
    EXPECT_GT(count, 50) << c.png;
    EXPECT_NEAR(dot.getCenter().X, 104, 2) << c.png;
    EXPECT_NEAR(dot.getCenter().Y, c.y, 2) << c.png;
    img->drop();
  }
  ctx->panels->setMirrorRTTsVertically(false);
}

TEST_F(Map2DTilesWindow, TrackUpTurnsTheTilesWithTheTrack) {
  // Track 90: east is up. A waypoint 0.3 degrees east (about 108 px at this zoom) stands above
  // the aircraft, which sits at (320, 300) in track-up.
  ctx->set(std::make_unique<Heading_Data>(90.0, 1));
  ctx->sensors.manager->Update();
  addWaypoint(kLon + 0.3, kLat);
  newMap(false, 3);
  irr::video::IImage* img = frame("map2d_tiles_track_up.png");
  ASSERT_NE(img, nullptr);
  int count = 0;
  const recti dot = pixelBox(img, recti(0, 0, kWidth, kHeight), isWaypoint, &count);
  EXPECT_GT(count, 50);
  const double east = 0.3 * std::cos(kLat / 57.29577950560105) * 111194.94 * map->view.zoom;
  EXPECT_NEAR(dot.getCenter().X, 320, 2);
  EXPECT_NEAR(dot.getCenter().Y, 300 - east, 2);
  img->drop();
}

TEST_F(Map2DTilesWindow, DrawingShowsWhileTheTilesAreBuiltAndGoesWhenComplete) {
  for (int i = 0; i < 10; ++i) addWaypoint(kLon - 0.5 + 0.1 * i, kLat - 0.15);
  // 20 ms per dot: the first frame's 0.03 s draws two of them, later frames a few more.
  ctx->dots.costSeconds = 0.02;
  newMap();
  // The indicator: black text in a box at a quarter of the panel's height.
  const recti indicator(kWidth / 2 - 80, kHeight / 4 - 20, kWidth / 2 + 80, kHeight / 4 + 20);
  const auto black = [](SColor c) { return c.getRed() < 40 && c.getGreen() < 40 && c.getBlue() < 40; };
  const recti row(0, 200, kWidth, kHeight);
  irr::video::IImage* img = frame("map2d_tiles_drawing.png");
  ASSERT_NE(img, nullptr);
  EXPECT_FALSE(map->rttFinished);
  EXPECT_GT(countPixels(img, indicator, black), 40) << "\"Drawing...\" while the tiles are built";
  const int first = countPixels(img, row, isWaypoint);
  img->drop();
  int frames = 1;
  while (!map->rttFinished && frames < 50) {
    advanceTestClock(0.02);
    frame(nullptr);
    ++frames;
  }
  ASSERT_TRUE(map->rttFinished) << "the tiles never completed";
  EXPECT_GT(frames, 2) << "the tiles were built over several frames";
  img = frame("map2d_tiles_complete.png");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(countPixels(img, indicator, black), 0) << "\"Drawing...\" is gone";
  EXPECT_GT(countPixels(img, row, isWaypoint), first) << "every dot is there once complete";
  img->drop();
}

// While both fingers of a pinch are down the tiles wait for its end: a rebuild would start from
// a view the fingers are still moving.
TEST_F(Map2DTilesWindow, AClimbRebuildsTheTilesOnlyForAnElementThatDependsOnTheAltitude) {
  addWaypoint(kLon + 0.1, kLat + 0.05);
  struct Case {
    bool dependent;
    double climb;
    bool pinching;
    bool rebuilt;
  } cases[] = {{true, 80.0, false, true},  {true, -80.0, false, true}, {true, 70.0, false, false},
               {false, 80.0, false, false}, {true, 80.0, true, false}};
  for (const Case& c : cases) {
    ctx->dots.altitudeDependent = c.dependent;
    ctx->set(std::make_unique<Altitude_Data>(1500.0, 1));
    ctx->sensors.manager->Update();
    newMap();
    frame(nullptr);
    ASSERT_TRUE(map->rttFinished);
    EXPECT_FALSE(map->rttRefreshRequested) << "the grid was built for the altitude of now";
    if (c.pinching) {
      map->processEvent(compat::makeTouch(compat::ETIE_PRESSED_DOWN, 0, 200, 200));
      map->processEvent(compat::makeTouch(compat::ETIE_PRESSED_DOWN, 1, 400, 200));
    }
    advanceTestClock(1.0);
    ctx->set(std::make_unique<Altitude_Data>(1500.0 + c.climb, 1));
    ctx->sensors.manager->Update();
    frame(nullptr);
    EXPECT_EQ(map->rttRefreshRequested, c.rebuilt)
        << c.dependent << " " << c.climb << " " << c.pinching;
  }
}
