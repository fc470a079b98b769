// The airport renderer on a real 2D map over a chartpkg package (tests/fixtures/charts/airports:
// XXCR, towered, lit asphalt 09/27 with an approach crossing grass 03/21): the symbol of each
// chart style drawn directly and through the tiles, the runway diagram zoomed in, the selected
// overlay and the extended centre lines of a flight plan target. The frames are written as PNGs
// beside the tests.
#include "AirportRenderer.h"
#include "IChart.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "Map2DTileGrid.h"
#include "NullProcedureFactory.h"
#include "ProcedureManager.h"
#include "RendererTestContext.h"
#include "ScriptedLeg.h"
#include "IrrCompat.h"
#include "Timing.h"
#include "engine/WindowTestSupport.h"
#include "records/Altitude_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using irr::core::recti;
using irr::core::vector2di;
using irr::video::SColor;

namespace {

constexpr int kWidth = 1280, kHeight = 800;
// The airport's reference point and its runway ends.
const ChartPosition kAirport(10.0, 47.8);
const ChartPosition kEnd09(9.97992, 47.8), kEnd27(10.02008, 47.8);
const ChartPosition kEnd21(10.00408, 47.80475);
// The aircraft stands south of it; the view is panned onto the airport.
const ChartPosition kAircraft(10.0, 47.7);

PixelTest near(SColor colour, int tolerance = 40) {
  return [=](SColor c) { return colourNear(c, colour, tolerance); };
}

recti around(const vector2di& p, int half) {
  return recti(p.X - half, p.Y - half, p.X + half + 1, p.Y + half + 1);
}

class AirportWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(kWidth, kHeight);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    setTestClock(1000.0);
    ctx = std::make_unique<RendererTestContext>(device);
    manager = std::make_unique<ProcedureManager>(ctx.get());
    ctx->procedureManager = manager.get();
    manager->addProcedureFactory(new NullProcedureFactory);
    factory = std::make_unique<Map2DFactory>(ctx.get());
    factory->display.terrainEnable = false;
    factory->options.drawNose = false;
    ctx->set(std::make_unique<Position_Data>(kAircraft.longitude, kAircraft.latitude, 1));
    ctx->set(std::make_unique<Altitude_Data>(1500.0, 1));
    ctx->set(std::make_unique<Heading_Data>(0.0, 1));
    ctx->sensors.manager->Update();
    ASSERT_NE(ctx->installPackage(VELTRIN_FIXTURES_DIR "/charts/airports"), nullptr);
    airport = ctx->panels->getChart()->getChartElement(0);
    ASSERT_NE(airport, nullptr);
    ASSERT_EQ(airport->getType(), IChartElement::AIRPORT);
  }
  void TearDown() override {
    map.reset();
    factory.reset();
    manager.reset();
    ctx.reset();
    clearTestClock();
    if (device) device->drop();
  }
  // A map over the whole window at that zoom (pixels per metre), panned onto the airport.
  Map2D* newMap(double zoom, bool tiles = false) {
    map.reset(static_cast<Map2D*>(factory->Create()));
    map->rttsEnabled = tiles;
    map->view.zoom = zoom;
    Map2D::panOffsetTo(kAirport, kAircraft, map->view.panOffset);
    return map.get();
  }
  // One frame, with the airport drawn as the selected element on top when asked; written as
  // png. The caller drops the image.
  irr::video::IImage* frame(const char* png, bool selected = false) {
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::video::IImage* img = nullptr;
    // Tiles are built over frames; the held clock gives each pass all the time it needs.
    for (int i = 0; i < 3; ++i) {
      compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0),
                         1.f, 0);
      map->render(recti(0, 0, kWidth, kHeight));
      if (selected) renderer()->render2D(airport, map.get(), 0, false, true);
      if (i == 2) img = captureFrame(driver, png);
      driver->endScene();
    }
    return img;
  }
  IChartElementRenderer* renderer() { return ctx->renderer(IChartElement::AIRPORT); }
  vector2di at(const ChartPosition& p) const { return map->calcScreenCoordinates(p, false); }
  void makeTarget() {
    auto* leg = new ScriptedLeg("To XXCR");
    leg->locationType = 2;
    leg->locationChartIndex = 0;
    manager->addProcedure(leg);
  }

  irr::IrrlichtDevice* device = nullptr;
  std::unique_ptr<RendererTestContext> ctx;
  std::unique_ptr<ProcedureManager> manager;
  std::unique_ptr<Map2DFactory> factory;
  std::unique_ptr<Map2D> map;
  IChartElement* airport = nullptr;
};

}  // namespace

TEST_F(AirportWindow, EachStyleDrawsItsSymbolDirectlyAndThroughTheTiles) {
  // Dark: the towered hard-surface disc. Light ICAO: the runway bar across the middle of the
  // ring (turned east-west with the main runway), the map showing inside the ring, and the
  // orange rays of the lights.
  const PixelTest disc = near(SColor(0xff2f6fc8), 30);
  const PixelTest bar = near(SColor(0xff0a2a9c), 40);
  const PixelTest orange = [](SColor c) {
    return c.getRed() > 150 && c.getGreen() > 90 && int(c.getRed()) - int(c.getBlue()) > 80;
  };
  struct Case {
    int style;
    bool tiles;
    const char* png;
  };
  const Case cases[] = {{0, false, "airport_dark.png"},   {0, true, "airport_dark_tiles.png"},
                        {1, false, "airport_icao.png"},   {1, true, "airport_icao_tiles.png"},
                        {2, false, "airport_icao2.png"},  {2, true, "airport_icao2_tiles.png"}};
  for (const Case& c : cases) {
    ctx->setStyle2D(c.style);
    newMap(0.01, c.tiles);
    irr::video::IImage* img = frame(c.png);
    ASSERT_NE(img, nullptr);
    if (c.tiles) {
      EXPECT_TRUE(map->getTileGrid().hasTiles()) << c.png;
    }
    const vector2di p = at(kAirport);
    const int s = AirportRenderer::iconSize(map.get());
    // Inside the ring or disc, off the runway lines.
    const vector2di inside = p - vector2di(0, s * 15 / 100);
    const SColor centre = img->getPixel(irr::u32(p.X), irr::u32(p.Y));
    const SColor above = img->getPixel(irr::u32(inside.X), irr::u32(inside.Y));
    if (c.style == 0) {
      EXPECT_TRUE(disc(above)) << c.png << ": " << rgbText(above);
      EXPECT_FALSE(bar(centre)) << c.png << ": " << rgbText(centre);
    } else {
      EXPECT_TRUE(bar(centre)) << c.png << ": " << rgbText(centre);
      EXPECT_FALSE(disc(above)) << c.png << ": " << rgbText(above);
      EXPECT_GT(countPixels(img, around(p, s / 2), orange), 3) << c.png << ": lit";
    }
    img->drop();
  }
}

TEST_F(AirportWindow, ZoomedInTheRunwaysAreDrawnWithTheIdentifier) {
  newMap(0.08);
  irr::video::IImage* img = frame("airport_diagram.png");
  ASSERT_NE(img, nullptr);
  EXPECT_LT(map->currentDegAreaOverScreenArea(), 0.1);
  const vector2di p = at(kAirport), e27 = at(kEnd27), e21 = at(kEnd21);
  // Asphalt: a black core with the yellow of its lights along the edges.
  const vector2di asphalt((3 * e27.X + p.X) / 4, (3 * e27.Y + p.Y) / 4);
  EXPECT_GT(countPixels(img, around(asphalt, 2), near(SColor(0xff000000))), 4);
  EXPECT_GT(countPixels(img, around(asphalt, 6), near(SColor(0xffffff00), 60)), 4);
  const vector2di grass((3 * e21.X + p.X) / 4, (3 * e21.Y + p.Y) / 4);
  EXPECT_GT(countPixels(img, around(grass, 3), near(SColor(0xff008000))), 4);
  // The identifier in white on top of everything.
  EXPECT_GT(countPixels(img, around(p, 20), near(SColor(0xffffffff), 30)), 20);
  img->drop();
}

TEST_F(AirportWindow, TheSelectedOverlayDrawsTheIdentifierButNoRunways) {
  newMap(0.08);
  map->displaySettings.descriptions = false;
  irr::video::IImage* plain = frame("airport_diagram_plain.png");
  irr::video::IImage* selected = frame("airport_diagram_selected.png", true);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(selected, nullptr);
  const vector2di p = at(kAirport);
  const PixelTest white = near(SColor(0xffffffff), 30);
  // Without descriptions only the symbol's white rim shows; the selected call adds the
  // identifier's letters.
  EXPECT_GT(countPixels(selected, around(p, 20), white),
            countPixels(plain, around(p, 20), white) + 20)
      << "the selected call's identifier";
  plain->drop();
  selected->drop();
}

TEST_F(AirportWindow, TheTargetGetsExtendedCentreLinesOfTenKilometres) {
  const PixelTest green = near(SColor(0xff00ff00), 60);
  newMap(0.01);
  irr::video::IImage* before = frame("airport_no_target.png");
  ASSERT_NE(before, nullptr);
  makeTarget();
  newMap(0.01);
  irr::video::IImage* img = frame("airport_target.png");
  ASSERT_NE(img, nullptr);
  // 10 km are 100 px at this zoom; the line is dashed, so each sample spans a dash's period.
  const vector2di w = at(kEnd09), e = at(kEnd27);
  const auto beside = [](const vector2di& c) { return recti(c.X - 12, c.Y - 2, c.X + 13, c.Y + 3); };
  // (The name label stands right beside the symbol.)
  for (int d : {50, 70, 90}) {
    EXPECT_GT(countPixels(img, beside(w - vector2di(d, 0)), green), 4) << "west " << d;
    EXPECT_GT(countPixels(img, beside(e + vector2di(d, 0)), green), 4) << "east " << d;
    EXPECT_EQ(countPixels(before, beside(w - vector2di(d, 0)), green), 0) << d;
  }
  for (int d : {125, 150}) {
    EXPECT_EQ(countPixels(img, beside(w - vector2di(d, 0)), green), 0) << "west " << d;
    EXPECT_EQ(countPixels(img, beside(e + vector2di(d, 0)), green), 0) << "east " << d;
  }
  before->drop();
  img->drop();
}
