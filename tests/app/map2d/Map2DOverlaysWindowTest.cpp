// Libraries: veltrin_test_panels
// The 2D map's names and traffic on a real OpenGL window: the renderers' names of a cluster of
// points overlap less once the label solver has placed them; traffic symbols show in their tint
// where the view puts them, the one without track with its own unturned symbol; the compass
// and, panned away, the cross. The frames are written as PNGs beside the tests.
#include "ConcurrentRectangleGradientDescent.h"
#include "IrrCompat.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "NamingMapContext.h"
#include "Map2DOverlays.h"
#include "Timing.h"
#include "WaitUntil.h"
#include "engine/WindowTestSupport.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"
#include "records/traffic/Traffic_Data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using irr::core::recti;
using irr::video::SColor;

namespace {

typedef NamingMapContext MapContext;

double overlapArea(const std::vector<recti>& rects) {
  double area = 0.0;
  for (std::size_t i = 0; i < rects.size(); ++i)
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      recti a = rects[i];
      a.clipAgainst(rects[j]);
      if (a.isValid()) area += double(a.getWidth()) * a.getHeight();
    }
  return area;
}

class Map2DOverlaysWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(1280, 800);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    ctx = std::make_unique<MapContext>(device);
    factory = std::make_unique<Map2DFactory>(ctx.get());
    factory->display.terrainEnable = false;
    ctx->set(std::make_unique<Position_Data>(11.25, 47.5, 1));
    ctx->set(std::make_unique<Heading_Data>(0.0, 1));
    ctx->sensors.manager->Update();
  }
  void TearDown() override {
    map.reset();
    factory.reset();
    ctx.reset();
    clearTestClock();
    if (device) device->drop();
  }
  irr::video::IImage* frame(const char* png) {
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f, 0);
    map->render(recti(0, 0, 1280, 800));
    irr::video::IImage* img = captureFrame(driver, png);
    driver->endScene();
    return img;
  }
  std::vector<recti> labelRects() {
    std::vector<recti> rects;
    for (const Map2D::RGDContent& item : map->getLabels().getLabels()) {
      irr::core::vector2d<double> centre;
      recti rect;
      map->calcFinalRGDContentRect(item, centre, rect);
      rects.push_back(rect);
    }
    return rects;
  }

  irr::IrrlichtDevice* device = nullptr;
  std::unique_ptr<MapContext> ctx;
  std::unique_ptr<Map2DFactory> factory;
  std::unique_ptr<Map2D> map;
};

}  // namespace

TEST_F(Map2DOverlaysWindow, PlacedNamesOverlapLessThanUnplacedOnes) {
  ASSERT_NE(ctx->loadChart(), nullptr);
  // A crowd of 36 points 30 px apart east of the aircraft, every name wanting to sit above
  // its symbol.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      ctx->addChartElement("Type = WAYPOINT\nIdent = P" + std::to_string(6 * i + j) +
                           "\nLong = " + std::to_string(11.3333 + 0.04163 * i) +
                           "\nLat = " + std::to_string(47.6406 - 0.028125 * j) + "\n");
  map.reset(static_cast<Map2D*>(factory->Create()));
  // The tiles take the names while they render within a time budget; a held clock lets the
  // first frame render them all however busy the machine is.
  setTestClock(1000.0);
  frame("map2d_labels_unplaced.png")->drop();
  clearTestClock();
  ASSERT_EQ(map->getLabels().getLabels().size(), 36u);
  const double unplaced = overlapArea(labelRects());
  ASSERT_TRUE(waitUntil([&] { return !map->getLabels().getSolver()->isRunning(); }));
  irr::video::IImage* img = frame("map2d_labels_placed.png");
  const double placed = overlapArea(labelRects());
  EXPECT_GT(unplaced, 0.0);
  EXPECT_LT(placed, 0.75 * unplaced) << unplaced << " -> " << placed;
  // The names are drawn: white text east of the aircraft.
  EXPECT_GT(countPixels(img, recti(680, 200, 900, 420),
                        [](SColor c) { return colourNear(c, SColor(255, 255, 255, 255), 40); }),
            30);
  img->drop();
}

TEST_F(Map2DOverlaysWindow, TrafficShowsInItsTintAndTheFreeModeShowsItsCross) {
  map.reset(static_cast<Map2D*>(factory->Create()));
  frame(nullptr)->drop();
  // Two targets 200 px west and east of the aircraft: one flying east, one without track.
  const ChartPosition west = map->view.calcChartPositionFromScreenCoordinates({440.f, 400.f}, false);
  const ChartPosition east = map->view.calcChartPositionFromScreenCoordinates({840.f, 400.f}, false);
  auto traffic = std::make_unique<Traffic_Data>();
  for (const auto& t : {std::make_pair(0x100001u, west), std::make_pair(0x100002u, east)}) {
    TrafficElement& e = traffic->targets[t.first];
    e.icaoAddress = int32_t(t.first);
    e.longitude = t.second.longitude;
    e.latitude = t.second.latitude;
    e.altitude = 2000;
    e.track = t.first == 0x100001u ? 90.f : -360.f;
    e.name = "N" + std::to_string(t.first & 0xF);
  }
  ctx->set(std::move(traffic));
  ctx->sensors.manager->Update();
  irr::video::IImage* img = frame("map2d_traffic.png");
  const SColor tint(Map2DTraffic::kSymbolColour);
  const auto tinted = [&](const recti& r) {
    return countPixels(img, r, [&](SColor c) { return colourNear(c, tint, 40); });
  };
  ASSERT_EQ(map->getOverlays().lastTraffic().size(), 2u);
  // 40 px symbols. The arrow flying east fills its middle; the target without track has a
  // ring round an open space and a dot in the middle.
  EXPECT_GT(tinted(recti(430, 390, 450, 410)), 150);
  EXPECT_GT(tinted(recti(837, 397, 843, 403)), 15);
  EXPECT_EQ(tinted(recti(847, 399, 849, 401)), 0);
  EXPECT_GT(tinted(recti(800, 360, 880, 440)), 200);
  // The compass sits at the lower left.
  const recti compass = map->controls.compassRect;
  EXPECT_GT(countPixels(img, compass, [](SColor c) { return !colourNear(c, SColor(0xff518949), 30); }),
            compass.getArea() / 4);
  img->drop();

  // Panned away (free mode): the cross at the centre and the distance at the lower left.
  map->options.drawNose = false;
  map->view.viewMode = 0;
  map->view.panOffset[0] = map->view.panOffset[1] = 0.2;
  map->lastInteractionTime = unsigned(getMilliSecs());
  img = frame("map2d_free_mode.png");
  EXPECT_GT(countPixels(img, recti(610, 370, 670, 430),
                        [](SColor c) { return colourNear(c, SColor(255, 255, 255, 255), 40); }),
            30);
  EXPECT_GT(countPixels(img, recti(0, 780, 120, 800),
                        [](SColor c) { return colourNear(c, SColor(255, 255, 255, 255), 20); }),
            200);
  img->drop();
}

// An Upper Rhine-like crowd at the start zoom: an airport with the NDB and the VOR beside it,
// reporting points close to the towns along the river, 25 to 40 px apart in groups of two to
// four, each group with room around it. Every name can sit clear of the others, and the solver
// leaves none on another.
TEST_F(Map2DOverlaysWindow, CloseElementsAlongTheRiverEndWithNoNameOnAnother) {
  ASSERT_NE(ctx->loadChart(), nullptr);
  map.reset(static_cast<Map2D*>(factory->Create()));
  frame(nullptr)->drop();
  struct Place {
    const char* type;
    const char* ident;
    int dx, dy;  // px from the aircraft, which sits in the middle of the map
  } places[] = {
      // Mannheim: the airfield, its NDB, the VOR and a reporting point.
      {"AIRPORT", "EDFM", 0, -60}, {"NDB", "LADNB", 30, -48}, {"VOR", "MNM", -34, -36},
      {"WAYPOINT", "ECHO", 18, -92},
      // Worms and Frankenthal.
      {"WAYPOINT", "WORMS", -80, -230}, {"WAYPOINT", "WO1", -48, -212},
      {"WAYPOINT", "FRK", -104, -196},
      // Heidelberg and Ladenburg.
      {"WAYPOINT", "HDB", 200, -20}, {"WAYPOINT", "HDB2", 226, -2},
      // Speyer and Hockenheim.
      {"AIRPORT", "EDRY", -190, 110}, {"WAYPOINT", "SPY", -160, 130},
      {"WAYPOINT", "HOCK", -126, 112},
      // Bruchsal and Karlsruhe.
      {"WAYPOINT", "BRU", 120, 230}, {"NDB", "KRH", 150, 250}, {"WAYPOINT", "KA1", 96, 262},
      {"WAYPOINT", "KA2", 130, 286},
  };
  std::vector<std::string> elements;
  for (const Place& p : places) {
    const ChartPosition at = map->view.calcChartPositionFromScreenCoordinates(
        {640.f + float(p.dx), 400.f + float(p.dy)}, false);
    elements.push_back(std::string("Type = ") + p.type + "\nIdent = " + p.ident +
                       "\nLong = " + std::to_string(at.longitude) +
                       "\nLat = " + std::to_string(at.latitude) + "\n");
  }
  map.reset();
  for (const std::string& e : elements) ctx->addChartElement(e);
  map.reset(static_cast<Map2D*>(factory->Create()));
  setTestClock(1000.0);
  frame("map2d_rhine_unplaced.png")->drop();
  clearTestClock();
  ASSERT_EQ(map->getLabels().getLabels().size(), std::size(places));
  EXPECT_GT(overlapArea(labelRects()), 0.0) << "the names start on each other";
  ASSERT_TRUE(waitUntil([&] { return !map->getLabels().getSolver()->isRunning(); }));
  frame("map2d_rhine_placed.png")->drop();
  const std::vector<recti> placed = labelRects();
  for (std::size_t i = 0; i < placed.size(); ++i)
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      recti a = placed[i];
      a.clipAgainst(placed[j]);
      EXPECT_FALSE(a.isValid() && a.getArea() > 0) << "names " << i << " and " << j << " overlap";
    }
}

// Names on each other stack in the order they were queued, however the map gathers its draws:
// the later name's box hides the earlier text beneath it, and each text keeps its own colour.
TEST_F(Map2DOverlaysWindow, ALaterNameHidesTheEarlierTextItCovers) {
  ASSERT_NE(ctx->loadChart(), nullptr);
  map.reset(static_cast<Map2D*>(factory->Create()));
  setTestClock(1000.0);
  frame(nullptr)->drop();
  const SColor red(255, 255, 0, 0), green(255, 0, 255, 0);
  auto add = [&](float x, float y, SColor colour) {
    map->addRGDText(L"WWWWWW", map->view.calcChartPositionFromScreenCoordinates({x, y}, false),
                    0.0, colour, 12, 12, nullptr, true, 2.0f, true, false, 1.0f);
  };
  add(600.f, 400.f, red);
  const recti first = labelRects().at(0);
  // The second a third of the width to the right and half the height down.
  add(600.f + float(first.getWidth() / 3), 400.f + float(first.getHeight() / 2), green);
  // The first frame with the names shows them where they were queued.
  irr::video::IImage* img = frame("map2d_labels_stacked.png");
  clearTestClock();
  ASSERT_NE(img, nullptr);
  const std::vector<recti> rects = labelRects();
  ASSERT_EQ(rects.size(), 2u);
  recti both = rects[0];
  both.clipAgainst(rects[1]);
  // Inside the rounded corners.
  both = recti(both.UpperLeftCorner + irr::core::vector2di(4, 4),
               both.LowerRightCorner - irr::core::vector2di(4, 4));
  ASSERT_TRUE(both.isValid() && both.getArea() > 100) << "the names overlap";
  const auto reddish = [](SColor c) { return c.getRed() > 120 && c.getGreen() < 100; };
  const auto greenish = [](SColor c) { return c.getGreen() > 120 && c.getRed() < 100; };
  EXPECT_EQ(countPixels(img, both, reddish), 0) << "the later box covers the earlier text";
  EXPECT_GT(countPixels(img, rects[0], reddish), 20) << "the earlier text shows beside it";
  EXPECT_GT(countPixels(img, both, greenish), 20) << "the later text over both";
  img->drop();
}

// Names of two sizes side by side, drawn in one frame: each text at its own size.
TEST_F(Map2DOverlaysWindow, NamesOfTwoSizesKeepTheirSizes) {
  ASSERT_NE(ctx->loadChart(), nullptr);
  map.reset(static_cast<Map2D*>(factory->Create()));
  setTestClock(1000.0);
  frame(nullptr)->drop();
  const SColor red(255, 255, 0, 0), green(255, 0, 255, 0);
  const struct {
    float x;
    SColor colour;
    float scale;
  } names[] = {{350.f, red, 1.5f}, {750.f, green, 3.0f}, {1100.f, red, 1.5f}};
  for (const auto& n : names)
    map->addRGDText(L"WWWW", map->view.calcChartPositionFromScreenCoordinates({n.x, 400.f}, false),
                    0.0, n.colour, 12, 12, nullptr, true, n.scale, false, false, 1.0f);
  irr::video::IImage* img = frame("map2d_labels_two_sizes.png");
  clearTestClock();
  ASSERT_NE(img, nullptr);
  // Strong colours only: the map's ground is a middle green.
  const auto reddish = [](SColor c) { return c.getRed() > 150 && c.getGreen() < 90; };
  const auto greenish = [](SColor c) { return c.getGreen() > 200 && c.getRed() < 90; };
  const recti small = pixelBox(img, recti(200, 250, 500, 450), reddish);
  const recti large = pixelBox(img, recti(520, 250, 980, 450), greenish);
  const recti last = pixelBox(img, recti(980, 250, 1270, 450), reddish);
  ASSERT_GT(small.getWidth(), 10);
  EXPECT_NEAR(double(large.getWidth()) / small.getWidth(), 2.0, 0.2);
  EXPECT_NEAR(double(large.getHeight()) / small.getHeight(), 2.0, 0.25);
  EXPECT_NEAR(last.getWidth(), small.getWidth(), 2) << "the third at the size of the first";
  img->drop();
}
