// Marks and points of interest on a real 2D map over a chart package, direct and in
// render-to-texture tiles, in the three chart styles: symbols at their centres, one label per
// element per pass with its text where the label solver put it, and the mark's selection ring.
// The frames are written as PNGs beside the tests.
#include "ConcurrentRectangleGradientDescent.h"
#include "IChart.h"
#include "IrrCompat.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "Map2DTileGrid.h"
#include "MarkElement.h"
#include "MarkRenderer.h"
#include "POIElement.h"
#include "RendererTestContext.h"
#include "Timing.h"
#include "WaitUntil.h"
#include "engine/WindowTestSupport.h"
#include "records/Altitude_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using irr::core::recti;
using irr::video::SColor;

namespace {

constexpr double kLon = 11.25, kLat = 47.5;
constexpr int kWidth = 1280, kHeight = 800;

// The package's elements in record order (chart index = position in this list).
enum Element { MARK, TOWN, PEAK, SEA, CITY, LAKE, COUNT };
const std::vector<std::string> kElements = {
    "Type=MARK\nName=XX Forest hut\nLong=11.1500\nLat=47.5500\n",
    "Type=POI\ntype=town\nname=XX Dorf\nLong=11.3500\nLat=47.5500\n",
    "Type=POI\ntype=peak\nname=XX Kopf\nLong=11.1500\nLat=47.4500\nAlt=1893\n",
    "Type=POI\ntype=sea\nname=XX Binnenmeer\nLong=11.3500\nLat=47.4500\n",
    "Type=POI\ntype=city\nname=XX Stadt\nLong=11.2500\nLat=47.4600\n",
    "Type=POI\ntype=LAKE_10\nname=XX Weiher\nLong=11.0500\nLat=47.5000\n",
};
const ChartPosition kPositions[COUNT] = {{11.15, 47.55}, {11.35, 47.55}, {11.15, 47.45},
                                         {11.35, 47.45}, {11.25, 47.46}, {11.05, 47.50}};

const SColor kFlagRed(0xffe0202a);
const SColor kPlaceDark(0xffd6d6d6);
const SColor kPlaceLight(0xffffd83a);
const SColor kPeak(0xff4c3f20);

class PointRenderersWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(kWidth, kHeight);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    if (!device->getVideoDriver()->queryFeature(irr::video::EVDF_FRAMEBUFFER_OBJECT))
      GTEST_SKIP() << "no frame buffer objects";
    ctx = std::make_unique<RendererTestContext>(device);
    ctx->set(std::make_unique<Position_Data>(kLon, kLat, 1));
    ctx->set(std::make_unique<Altitude_Data>(1500.0, 1));
    ctx->set(std::make_unique<Heading_Data>(0.0, 1));
    ctx->sensors.manager->Update();
    chart = ctx->installPackage("points", kElements);
    ASSERT_NE(chart, nullptr);
    factory = std::make_unique<Map2DFactory>(ctx.get());
    factory->display.terrainEnable = false;
    factory->display.marks = true;
    factory->options.drawNose = false;
  }
  void TearDown() override {
    map.reset();
    factory.reset();
    ctx.reset();
    clearTestClock();
    if (device) device->drop();
  }
  // A map over the whole window, zoomed in to a view-area ratio of about 0.08, where every
  // element of the package and its label shows.
  void newMap(bool direct) {
    map.reset(static_cast<Map2D*>(factory->Create()));
    map->rttsEnabled = !direct;
    ASSERT_TRUE(map->view.modifyZoom(4.0, true));
  }
  // One frame, with the renderer's selected overlay of one element drawn over it when asked;
  // written as png.
  irr::video::IImage* frame(const char* png, int selected = -1) {
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f,
                       0);
    map->render(recti(0, 0, kWidth, kHeight));
    if (selected >= 0) {
      IChartElement* element = chart->getChartElement(selected);
      ctx->renderer(element->getType())->render2D(element, map.get(), selected, false, true);
    }
    irr::video::IImage* img = captureFrame(driver, png);
    driver->endScene();
    return img;
  }
  // The chart drawn completely with every label placed: the first frame on a held clock, then
  // the label solver's result.
  irr::video::IImage* settledFrame(const std::string& png) {
    setTestClock(1000.0);
    frame(nullptr)->drop();
    clearTestClock();
    EXPECT_TRUE(map->rttsEnabled == false || map->rttFinished);
    EXPECT_TRUE(waitUntil([&] { return !map->getLabels().getSolver()->isRunning(); }));
    frame(nullptr)->drop();
    return frame(png.c_str());
  }
  recti symbolBox(Element e, double halfSymbols) const {
    const irr::core::vector2di c = map->calcScreenCoordinates(kPositions[e], false);
    const int h = int(halfSymbols * map->symbolSize());
    return recti(c.X - h, c.Y - h, c.X + h + 1, c.Y + h + 1);
  }
  int near(irr::video::IImage* img, const recti& box, SColor colour, int tol) {
    return countPixels(img, box, [&](SColor c) { return colourNear(c, colour, tol); });
  }

  irr::IrrlichtDevice* device = nullptr;
  std::unique_ptr<RendererTestContext> ctx;
  IChart* chart = nullptr;
  std::unique_ptr<Map2DFactory> factory;
  std::unique_ptr<Map2D> map;
};

}  // namespace

TEST_F(PointRenderersWindow, SymbolsAndLabelsInEveryStyleDirectAndInTiles) {
  for (int style = 0; style < 3; ++style) {
    for (bool direct : {true, false}) {
      ctx->setStyle2D(style);
      newMap(direct);
      const std::string name =
          "points_style" + std::to_string(style) + (direct ? "_direct.png" : "_tiles.png");
      irr::video::IImage* img = settledFrame(name);
      ASSERT_NE(img, nullptr);
      SCOPED_TRACE(name);
      EXPECT_LT(map->currentDegAreaOverScreenArea(), 0.095);
      EXPECT_EQ(map->getTileGrid().hasTiles(), !direct);

      // Symbols at their centres: the flag's pennant, the places' discs in the style's look,
      // the peak's tinted triangle; seas and lakes have none.
      EXPECT_GT(near(img, symbolBox(MARK, 0.5), kFlagRed, 50), 20);
      const SColor place = style == 0 ? kPlaceDark : kPlaceLight;
      EXPECT_GT(near(img, symbolBox(TOWN, 0.25), place, 50), 20);
      EXPECT_GT(near(img, symbolBox(CITY, 0.25), place, 50), 20);
      EXPECT_GT(near(img, symbolBox(PEAK, 0.2), kPeak, 25), 10);

      // One label per element, each anchored at its element.
      std::vector<int> perElement(COUNT, 0);
      for (const Map2D::RGDContent& item : map->getLabels().getLabels())
        for (int e = 0; e < COUNT; ++e)
          if (std::abs(item.position.longitude - kPositions[e].longitude) < 1e-6 &&
              std::abs(item.position.latitude - kPositions[e].latitude) < 1e-6)
            ++perElement[size_t(e)];
      EXPECT_EQ(map->getLabels().getLabels().size(), size_t(COUNT));
      for (int e = 0; e < COUNT; ++e) EXPECT_EQ(perElement[size_t(e)], 1) << "element " << e;

      // The labels are drawn where they were placed: the mark's in its grey box, the
      // places' text in their colours.
      for (const Map2D::RGDContent& item : map->getLabels().getLabels()) {
        irr::core::vector2d<double> centre;
        recti rect;
        map->calcFinalRGDContentRect(item, centre, rect);
        ASSERT_FALSE(rect.getArea() == 0);
        if (item.drawBackground) {
          EXPECT_GT(near(img, rect, SColor(MarkRenderer::kBoxColor), 12), rect.getArea() / 4);
          EXPECT_GT(near(img, rect, SColor(MarkRenderer::kTextColor), 60), 10);
        }
      }
      img->drop();
    }
  }
}

TEST_F(PointRenderersWindow, TheSelectedMarkGetsItsRingButNoSecondLabel) {
  if (!std::filesystem::exists(ctx->getPath("media/selected.png")))
    GTEST_SKIP() << "media/selected.png is not in this build";
  newMap(true);
  irr::video::IImage* plain = settledFrame("points_mark_plain.png");
  const size_t labels = map->getLabels().getLabels().size();
  irr::video::IImage* ring = frame("points_mark_selected.png", MARK);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(map->getLabels().getLabels().size(), labels);
  // The ring (1.5 symbols across) changes pixels around the flag, none beyond it.
  const recti inner = symbolBox(MARK, 0.8), outer = symbolBox(MARK, 1.2);
  int changedInside = 0, changedOutside = 0;
  for (int y = outer.UpperLeftCorner.Y; y < outer.LowerRightCorner.Y; ++y)
    for (int x = outer.UpperLeftCorner.X; x < outer.LowerRightCorner.X; ++x) {
      const bool changed = !colourNear(plain->getPixel(irr::u32(x), irr::u32(y)),
                                       ring->getPixel(irr::u32(x), irr::u32(y)), 24);
      (inner.isPointInside({x, y}) ? changedInside : changedOutside) += changed;
    }
  EXPECT_GT(changedInside, 30);
  EXPECT_EQ(changedOutside, 0);
  plain->drop();
  ring->drop();
}

TEST_F(PointRenderersWindow, SketchesAndTheFallbackOfAnUnknownKind) {
  // Sketches in 100 px cells of a 1280 x 800 screen, 80 px squares (a tenth of the height),
  // in a row: a mark's flag; a town, a sea (no symbol of its own:
  // the place disc in the sea's tint) and a kind no table knows (the city's look).
  auto poi = [](int kind) {
    POIElement p;
    p.kind = kind;
    p.name = "XX Ort";
    return p;
  };
  MarkElement mark;
  POIElement town = poi(POIElement::TOWN), sea = poi(POIElement::SEA), unknown = poi(200);
  struct Case {
    IChartElement* element;
    SColor colour;
  } cases[] = {
      {&mark, kFlagRed}, {&town, kPlaceDark}, {&sea, SColor(0xff5ca8ff)}, {&unknown, kPlaceDark}};
  ctx->setStyle2D(0);
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f, 0);
  driver->setViewPort(recti(0, 0, kWidth, kHeight));
  int x = 0;
  for (const Case& c : cases) {
    ctx->renderer(c.element->getType())->renderSketch(c.element, recti(x, 0, x + 100, 100));
    x += 100;
  }
  irr::video::IImage* img = captureFrame(driver, "points_sketches.png");
  driver->endScene();
  ASSERT_NE(img, nullptr);
  x = 0;
  for (const Case& c : cases) {
    EXPECT_GT(near(img, recti(x, 0, x + 100, 100), c.colour, 40), 100) << x / 100;
    // The square is centred: nothing in the 10 px margin on the left.
    EXPECT_EQ(near(img, recti(x, 0, x + 9, 100), c.colour, 40), 0) << x / 100;
    x += 100;
  }
  img->drop();
}
