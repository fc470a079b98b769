// Obstacles and airways on a real OpenGL window: a 2D map over a chartpkg package, drawn
// directly and into render-to-texture tiles in the three chart styles, shows each obstacle in
// its clearance colour (a group as two narrow symbols, one too small never), the airways in
// their colours, the selection ring over a picked obstacle; the sketches; and in the 3D view an
// obstacle's model shows its clearance colour where it stands. The frames are written as PNGs
// beside the tests.
#include "AirwayElement.h"
#include "AirwayRenderer.h"
#include "Geodesy.h"
#include "IChart.h"
#include "IrrCompat.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "Map2DTileGrid.h"
#include "Map3D.h"
#include "Map3DSettings.h"
#include "ObstructionElement.h"
#include "ObstructionRenderer.h"
#include "RendererTestContext.h"
#include "Timing.h"
#include "engine/WindowTestSupport.h"
#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using irr::core::recti;
using irr::core::vector2di;
using irr::video::SColor;

namespace {

constexpr int kWidth = 1280, kHeight = 800;
const ChartPosition kHere(9.5, 48.25);
constexpr double kFt = 0.3048;
// 137.5 m above the 1000 ft top: yellow.
const double kAltitude = 1000 * kFt + 137.5;

const SColor kYellow(0xffffff00), kRed(0xffff0000);

// Chart index = element order.
enum { SINGLE, GROUP, SMALL, T161, I13 };
const std::vector<std::string> kElements = {
    "Type=OBSTRUCTION\nLong=9.3\nLat=48.3\nAGL=300\nMSL=1000\n",
    "Type=OBSTRUCTION\nLong=9.7\nLat=48.3\nAGL=1500\nMSL=1600\nGroup=1\n",
    "Type=OBSTRUCTION\nLong=9.3\nLat=48.18\nAGL=15\nMSL=1000\n",
    "Type=AIRWAY_SEGMENT\nName=T161\nstartLong=9.2\nstartLat=48.12\nendLong=9.8\nendLat=48.12\n"
    "lowAltUsage=1\nSD=1\n",
    "Type=AIRWAY_SEGMENT\nName=I13\nstartLong=9.2\nstartLat=48.38\nendLong=9.8\nendLat=48.38\n"
    "lowAltUsage=1\n",
};

bool clearanceColoured(SColor c) {
  // Red to green with no blue: what no style's background or relief is.
  return c.getBlue() < 60 && (c.getRed() > 180 || c.getGreen() > 180);
}

class ObstructionRendererWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(kWidth, kHeight);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    setTestClock(1000.0);
    // The attitude is served too: the 3D view flags and dims a view without one.
    ctx = std::make_unique<RendererTestContext>(
        device, std::vector<ISensorData::Type>{ISensorData::POSITION_DATA, ISensorData::HEADING_DATA,
                                               ISensorData::ALTITUDE_DATA, ISensorData::GROUNDSPEED_DATA,
                                               ISensorData::ATTITUDE_DATA});
    ctx->set(std::make_unique<Position_Data>(kHere.longitude, kHere.latitude, 1));
    ctx->set(std::make_unique<Altitude_Data>(kAltitude, 1));
    ctx->set(std::make_unique<Heading_Data>(0.0, 1));
    auto attitude = std::make_unique<Attitude_Data>(Matrix3x3());
    attitude->timeStamp = 1;
    ctx->set(std::move(attitude));
    ctx->sensors.manager->Update();
    chart = ctx->installPackage("obst", kElements);
    ASSERT_NE(chart, nullptr) << "chartpkg built no package";
    factory = std::make_unique<Map2DFactory>(ctx.get());
    factory->options.drawNose = false;
    factory->display.airways = true;
    factory->display.lowIFR = true;
    factory->display.descriptions = false;
  }
  void TearDown() override {
    map.reset();
    factory.reset();
    ctx.reset();
    clearTestClock();
    if (device) device->drop();
  }
  Map2D* newMap(bool direct) {
    map.reset(static_cast<Map2D*>(factory->Create()));
    map->rttsEnabled = !direct;
    return map.get();
  }
  // One frame of the map; with `picked` the picked element drawn over it as the map does.
  irr::video::IImage* frame(const std::string& png, int picked = -1) {
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f,
                       0);
    map->render(recti(0, 0, kWidth, kHeight));
    if (picked >= 0) {
      IChartElement* element = chart->getChartElement(picked);
      ctx->renderer(element->getType())->render2D(element, map.get(), picked, false, true);
    }
    irr::video::IImage* img = captureFrame(driver, png.c_str());
    driver->endScene();
    return img;
  }
  vector2di at(double lon, double lat) const {
    return map->calcScreenCoordinates(ChartPosition(lon, lat), false);
  }

  irr::IrrlichtDevice* device = nullptr;
  std::unique_ptr<RendererTestContext> ctx;
  IChart* chart = nullptr;
  std::unique_ptr<Map2DFactory> factory;
  std::unique_ptr<Map2D> map;
};

}  // namespace

TEST_F(ObstructionRendererWindow, ObstaclesAndAirwaysInEveryStyleDirectAndInTiles) {
  for (int style : {0, 1, 2}) {
    for (bool direct : {true, false}) {
      const std::string name = std::string("obstacles_style") + std::to_string(style) +
                               (direct ? "_direct" : "_tiles");
      SCOPED_TRACE(name);
      ctx->setStyle2D(style);
      newMap(direct);
      irr::video::IImage* img = frame(name + ".png");
      ASSERT_NE(img, nullptr);
      EXPECT_EQ(map->getTileGrid().hasTiles(), !direct);
      const int s = int(0.6 * map->symbolSize());
      ASSERT_GT(s, 8);
      auto pixel = [&](const vector2di& p) { return img->getPixel(irr::u32(p.X), irr::u32(p.Y)); };

      // The single obstacle stands on its foot, yellow 137.5 m below the aircraft.
      const vector2di single = at(9.3, 48.3);
      EXPECT_TRUE(colourNear(pixel(single - vector2di(0, s / 2)), kYellow, 40))
          << rgbText(pixel(single - vector2di(0, s / 2)));
      EXPECT_FALSE(clearanceColoured(pixel(single + vector2di(0, 3)))) << "nothing below the foot";

      // The group: two narrow red symbols (the aircraft is below their top) side by side.
      const vector2di group = at(9.7, 48.3);
      const vector2di mid = group - vector2di(0, s / 2);
      EXPECT_TRUE(colourNear(pixel(mid - vector2di(s / 4, 0)), kRed, 40)) << rgbText(pixel(mid - vector2di(s / 4, 0)));
      EXPECT_TRUE(colourNear(pixel(mid + vector2di(s / 4, 0)), kRed, 40)) << rgbText(pixel(mid + vector2di(s / 4, 0)));
      EXPECT_FALSE(clearanceColoured(pixel(mid))) << "a gap between the two";

      // 15 ft high: never drawn.
      const vector2di small = at(9.3, 48.18);
      EXPECT_EQ(countPixels(img, recti(small.X - s, small.Y - s, small.X + s, small.Y + 2),
                            clearanceColoured),
                0);

      // The airways in their colours, a quarter along (the middle holds the arrow).
      const vector2di blue = at(9.35, 48.12), sand = at(9.35, 48.38);
      EXPECT_TRUE(colourNear(pixel(blue), AirwayRenderer::lineColour("T161"), 40))
          << rgbText(pixel(blue));
      EXPECT_TRUE(colourNear(pixel(sand), AirwayRenderer::lineColour("I13"), 40))
          << rgbText(pixel(sand));
      // 6 pixels wide on a 1280-pixel screen: nothing of it 5 pixels off the line.
      EXPECT_FALSE(colourNear(pixel(blue + vector2di(0, 5)), AirwayRenderer::lineColour("T161"), 40));
      img->drop();
    }
  }
}

TEST_F(ObstructionRendererWindow, APickedObstacleGetsTheRingAndAnAirwayIsDrawnOncePerPass) {
  newMap(true);
  irr::video::IImage* plain = frame("obstacles_plain.png");
  irr::video::IImage* picked = frame("obstacles_picked.png", SINGLE);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(picked, nullptr);
  const int ring = 2 * map->symbolSize();
  const vector2di single = at(9.3, 48.3);
  // The ring's box: its side 2 symbols, the foot at 62.5 % of its height.
  const recti box(single.X - ring / 2, single.Y - ring * 5 / 8, single.X + ring / 2,
                  single.Y + ring * 3 / 8);
  int changed = 0;
  for (int y = box.UpperLeftCorner.Y; y < box.LowerRightCorner.Y; ++y)
    for (int x = box.UpperLeftCorner.X; x < box.LowerRightCorner.X; ++x)
      if (!colourNear(plain->getPixel(irr::u32(x), irr::u32(y)),
                      picked->getPixel(irr::u32(x), irr::u32(y)), 20))
        ++changed;
  if (!ctx->getIrrlichtDevice()->getFileSystem()->existFile(ctx->getPath("media/selected.png").c_str()))
    std::printf("no media/selected.png in the program directory: the ring is not drawn\n");
  else
    EXPECT_GT(changed, ring) << "the ring around the picked obstacle";
  plain->drop();
  picked->drop();

  // A picked airway: the white glow four line widths wide under the line.
  plain = frame("airway_plain.png");
  picked = frame("airway_picked.png", T161);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(picked, nullptr);
  const vector2di quarter = at(9.35, 48.12);
  const int width = AirwayRenderer::lineWidth(kWidth);
  const recti band(quarter.X - 20, quarter.Y - 2 * width + 1, quarter.X + 20, quarter.Y - width);
  int glowing = 0;
  for (int y = band.UpperLeftCorner.Y; y < band.LowerRightCorner.Y; ++y)
    for (int x = band.UpperLeftCorner.X; x < band.LowerRightCorner.X; ++x)
      if (!colourNear(plain->getPixel(irr::u32(x), irr::u32(y)),
                      picked->getPixel(irr::u32(x), irr::u32(y)), 20))
        ++glowing;
  if (!ctx->getIrrlichtDevice()->getFileSystem()->existFile(ctx->getPath("media/glow.png").c_str()))
    std::printf("no media/glow.png in the program directory: the glow is not drawn\n");
  else
    EXPECT_GT(glowing, 40) << "the glow beside the picked airway";
  plain->drop();
  picked->drop();

  // The map queues a segment for every area it touches (T161 crosses two leaves): drawn twice
  // in one pass, its soft edges would darken.
  IChartElement* airway = chart->getChartElement(T161);
  IChartElementRenderer* renderer = ctx->renderer(IChartElement::AIRWAY_SEGMENT);
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  auto pass = [&](int draws, const char* png) {
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f,
                       0);
    renderer->OnPreRender2D();
    for (int i = 0; i < draws; ++i) renderer->render2D(airway, map.get(), T161, false, false);
    irr::video::IImage* img = captureFrame(driver, png);
    driver->endScene();
    return img;
  };
  irr::video::IImage* once = pass(1, "airway_once.png");
  irr::video::IImage* twice = pass(3, "airway_thrice.png");
  ASSERT_NE(once, nullptr);
  ASSERT_NE(twice, nullptr);
  const recti all(0, 0, kWidth, kHeight);
  const int drawn = countPixels(once, all, [](SColor c) { return c.getBlue() > 60; });
  EXPECT_GT(drawn, 300);
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (once->getPixel(irr::u32(x), irr::u32(y)) != twice->getPixel(irr::u32(x), irr::u32(y)))
        ++differing;
  EXPECT_EQ(differing, 0);
  once->drop();
  twice->drop();
}

TEST_F(ObstructionRendererWindow, Sketches) {
  newMap(true);
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f, 0);
  const recti airwayArea(100, 100, 300, 200), obstacleArea(400, 100, 600, 200);
  ctx->renderer(IChartElement::AIRWAY_SEGMENT)->renderSketch(chart->getChartElement(T161), airwayArea);
  ctx->renderer(IChartElement::OBSTRUCTION)->renderSketch(chart->getChartElement(SINGLE), obstacleArea);
  irr::video::IImage* img = captureFrame(driver, "obstacle_airway_sketches.png");
  driver->endScene();
  ASSERT_NE(img, nullptr);
  // The east-bound one-way T161: a blue line 100 pixels long and 5 thick through the middle,
  // the arrow's head right of the middle, unturned.
  const SColor blue = AirwayRenderer::lineColour("T161");
  const auto isBlue = [&](SColor c) { return colourNear(c, blue, 40); };
  const recti line = pixelBox(img, recti(100, 140, 300, 160), isBlue);
  EXPECT_NEAR(line.getWidth(), 100, 3);
  EXPECT_TRUE(isBlue(img->getPixel(215, 142))) << "the arrow's head";
  EXPECT_FALSE(isBlue(img->getPixel(185, 142))) << "no head on the left";
  // The obstacle: an 80-pixel symbol in the sketch colour in the middle of its area.
  EXPECT_TRUE(colourNear(img->getPixel(500, 150), SColor(0xff0046ff), 40))
      << rgbText(img->getPixel(500, 150));
  EXPECT_EQ(countPixels(img, recti(400, 100, 455, 200), [](SColor c) { return c.getBlue() > 60; }),
            0)
      << "nothing beyond the 80-pixel square";
  img->drop();
}

TEST_F(ObstructionRendererWindow, TheModelShowsTheClearanceColourWhereTheObstacleStands) {
  Map3DSettings settings;
  settings.background = SColor(255, 0, 0, 0);
  settings.renderSpeedBar = settings.renderAltBar = settings.renderVSpeedBar = false;
  settings.renderTrackBar = settings.renderBank = false;
  // The single obstacle 2 km north, seen from its south, 137.5 m above its top.
  const ChartPosition obstacle(9.3, 48.3);
  const ChartPosition from(9.3, 48.3 - 2000.0 / 111194.94);
  ctx->set(std::make_unique<Position_Data>(from.longitude, from.latitude, 2));
  ctx->sensors.manager->Update();
  Map3D view(ctx.get(), settings);
  auto* renderer = dynamic_cast<ObstructionRenderer*>(ctx->renderer(IChartElement::OBSTRUCTION));
  ASSERT_NE(renderer, nullptr);
  if (!renderer->getModelNode()) GTEST_SKIP() << "no media/obstruction.b3d in the program directory";
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  const recti rect(0, 0, kWidth, kHeight);
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f, 0);
  view.render(rect);
  // Where the middle of the model lands (300 ft of its 300 ft height, half way up).
  const double height = 300 * kFt;
  const irr::core::vector3df middle = ChartPosition2Vector3df(
      view.getPosition(), obstacle, irr::f32(1000 * kFt - height / 2));
  const vector2di screen =
      device->getSceneManager()->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
          middle, view.getCamera());
  irr::video::IImage* img = captureFrame(driver, "obstacle_3d.png");
  driver->endScene();
  ASSERT_NE(img, nullptr);
  ASSERT_TRUE(rect.isPointInside(screen)) << screen.X << "," << screen.Y;
  EXPECT_TRUE(colourNear(img->getPixel(irr::u32(screen.X), irr::u32(screen.Y)), kYellow, 60))
      << rgbText(img->getPixel(irr::u32(screen.X), irr::u32(screen.Y)));
  EXPECT_FALSE(renderer->getModelNode()->isVisible()) << "hidden between obstacles";
  img->drop();
}

TEST_F(ObstructionRendererWindow, AClimbRedrawsTheTilesOnlyWhereAnObstacleChanges) {
  struct Case {
    double from, climb;
    bool redrawn;
  } cases[] = {
      {kAltitude, 80.0, true},    // the yellow obstacle turns greener
      {kAltitude, -80.0, true},   // and redder
      {1000 * kFt + 300.0, 80.0, true},  // 984 ft above its top: it leaves the band
      {2500.0, 80.0, false},      // far above every top, before and after
  };
  for (const Case& c : cases) {
    ctx->set(std::make_unique<Altitude_Data>(c.from, 1));
    ctx->sensors.manager->Update();
    newMap(false);
    irr::video::IImage* before = frame("obstacles_before_climb.png");
    ASSERT_NE(before, nullptr);
    before->drop();
    ASSERT_TRUE(map->rttFinished);
    ASSERT_FALSE(map->rttRefreshRequested);
    advanceTestClock(1.0);
    ctx->set(std::make_unique<Altitude_Data>(c.from + c.climb, 2));
    ctx->sensors.manager->Update();
    irr::video::IImage* after = frame("obstacles_after_climb.png");
    ASSERT_NE(after, nullptr);
    after->drop();
    EXPECT_EQ(map->rttRefreshRequested, c.redrawn) << c.from << " " << c.climb;
  }
}
