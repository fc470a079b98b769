// Libraries: veltrin_test_panels
// VORs of the four kinds, an NDB and waypoints on a real 2D map over an OpenGL window, from a
// chart package (VELTRIN_BIN_DIR "/../tools/bin/chartpkg" builds it), drawn directly and
// through the render-to-texture tiles in the three chart styles: the symbol's colour at its
// centre, the label box above it, one label per element per pass, nothing for a non-public
// waypoint, the selection ring without a label, and the flight plan's target navaid beyond the
// zoom that hides the others. The frames are written as PNGs beside the tests.
#include "IChart.h"
#include "IrrCompat.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "Map2DSettings.h"
#include "NullProcedureFactory.h"
#include "ProcedureManager.h"
#include "RendererTestContext.h"
#include "ScriptedLeg.h"
#include "Timing.h"
#include "engine/WindowTestSupport.h"
#include "records/Altitude_Data.h"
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

constexpr double kLon = 9.5, kLat = 48.25;
constexpr int kWidth = 1280, kHeight = 800;

struct Symbol {
  const char* form;  // the element's ini keys besides its place
  double east, north;  // degrees from the aircraft
  bool labelled;
  // The colour at the symbol's centre per style; alpha 0: the map's background shows.
  irr::u32 centre[3];
};

// Chart index = position in this table.
const Symbol kSymbols[] = {
    {"Type=VOR\nIdent=XVA\nMHZ=113\nKHZ=650\n", -0.12, 0.03, true,
     {0xffffffff, 0xff0019b4, 0xff0019b4}},
    {"Type=VOR\nIdent=XVB\nVORType=VORDME\nMHZ=114\nKHZ=5\n", -0.04, 0.03, true,
     {0xffffffff, 0xff0019b4, 0xff0019b4}},
    {"Type=VOR\nIdent=XVC\nVORType=VORTAC\nMHZ=116\nKHZ=0\n", 0.04, 0.03, true,
     {0xffffffff, 0xff0019b4, 0xff0019b4}},
    {"Type=VOR\nIdent=XVD\nVORType=TACAN\nTacan=29X\n", 0.12, 0.03, true,
     {0xffffffff, 0xff0019b4, 0xff0019b4}},
    {"Type=NDB\nIdent=XNA\nFreq=375\n", -0.12, -0.035, true,
     {0xfffba7ff, 0xff8a1c8a, 0xff8a1c8a}},
    {"Type=WAYPOINT\nIdent=XWPA\npub=1\n", -0.04, -0.035, true,
     {0xff3c3c3c, 0xff3c3c3c, 0xff3c3c3c}},
    {"Type=WAYPOINT\nIdent=XRPA\npub=1\nrp=1\n", 0.04, -0.035, true,
     {0xff33f8ff, 0xff0012b4, 0xff0012b4}},
    {"Type=WAYPOINT\nIdent=XHID\npub=0\nlowAltUsage=1\nusedByAirways=1\n", 0.12, -0.035, false,
     {0, 0, 0}},
};
constexpr int kSymbolCount = int(sizeof kSymbols / sizeof kSymbols[0]);

ChartPosition placeOf(const Symbol& s) { return ChartPosition(kLon + s.east, kLat + s.north); }

class NavaidRenderersWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(kWidth, kHeight);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    if (!device->getVideoDriver()->queryFeature(irr::video::EVDF_FRAMEBUFFER_OBJECT))
      GTEST_SKIP() << "no frame buffer objects";
    ctx = std::make_unique<RendererTestContext>(device);
    factory = std::make_unique<Map2DFactory>(ctx.get());
    factory->display.terrainEnable = false;
    factory->options.drawNose = false;
    ctx->set(std::make_unique<Position_Data>(kLon, kLat, 1));
    ctx->set(std::make_unique<Altitude_Data>(1500.0, 1));
    ctx->set(std::make_unique<Heading_Data>(0.0, 1));
    ctx->sensors.manager->Update();
    std::vector<std::string> forms;
    for (const Symbol& s : kSymbols) {
      char place[96];
      std::snprintf(place, sizeof place, "Long=%.6f\nLat=%.6f\n", kLon + s.east, kLat + s.north);
      forms.push_back(std::string(s.form) + place);
    }
    ASSERT_NE(ctx->installPackage("XXNAV", forms), nullptr) << "chartpkg built no package";
    // The tiles take a time budget per frame; a held clock lets one frame draw them all.
    setTestClock(1000.0);
  }
  void TearDown() override {
    map.reset();
    factory.reset();
    ctx.reset();
    clearTestClock();
    if (device) device->drop();
  }
  // A new map over the whole window at that zoom (pixels per metre); direct: without tiles.
  Map2D* newMap(bool direct, double zoom) {
    map.reset(static_cast<Map2D*>(factory->Create()));
    map->rttsEnabled = !direct;
    map->view.viewMode = 2;
    EXPECT_TRUE(map->modifyZoom(zoom, false, false));
    return map.get();
  }
  // One frame; `after` draws over the finished map before the capture.
  template <typename After>
  irr::video::IImage* frame(const std::string& png, After after) {
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f,
                       0);
    map->render(recti(0, 0, kWidth, kHeight));
    after();
    irr::video::IImage* img = captureFrame(driver, png.c_str());
    driver->endScene();
    return img;
  }
  irr::video::IImage* frame(const std::string& png) {
    return frame(png, [] {});
  }
  vector2di centreOf(int index) const {
    return map->calcScreenCoordinates(placeOf(kSymbols[index]), false);
  }
  // Labels queued at the element's place.
  int labelsAt(int index) const {
    const ChartPosition p = placeOf(kSymbols[index]);
    int n = 0;
    for (const Map2D::RGDContent& item : map->getLabels().getLabels())
      if (std::fabs(item.position.longitude - p.longitude) < 1e-6 &&
          std::fabs(item.position.latitude - p.latitude) < 1e-6)
        ++n;
    return n;
  }
  recti labelRectAt(int index) const {
    const ChartPosition p = placeOf(kSymbols[index]);
    for (const Map2D::RGDContent& item : map->getLabels().getLabels())
      if (std::fabs(item.position.longitude - p.longitude) < 1e-6 &&
          std::fabs(item.position.latitude - p.latitude) < 1e-6) {
        irr::core::vector2d<double> centre;
        recti rect;
        map->calcFinalRGDContentRect(item, centre, rect);
        return rect;
      }
    return recti();
  }

  irr::IrrlichtDevice* device = nullptr;
  std::unique_ptr<RendererTestContext> ctx;
  std::unique_ptr<Map2DFactory> factory;
  std::unique_ptr<Map2D> map;
};

// A pixel near that colour within two pixels of the point.
bool colourAround(irr::video::IImage* img, vector2di at, SColor colour, int tolerance) {
  return countPixels(img, recti(at.X - 2, at.Y - 2, at.X + 3, at.Y + 3),
                     [&](SColor c) { return colourNear(c, colour, tolerance); }) > 0;
}

}  // namespace

TEST_F(NavaidRenderersWindow, EveryKindDirectAndInTilesInTheThreeStyles) {
  for (int style = 0; style < 3; ++style) {
    ctx->setStyle2D(style);
    const SColor background = map2dStyle(style).background;
    const SColor box(0xffc8c8c8);
    const SColor text(0xff0012b4);
    for (bool direct : {true, false}) {
      newMap(direct, 0.05);
      const std::string name = "navaids_style" + std::to_string(style) +
                               (direct ? "_direct.png" : "_tiles.png");
      irr::video::IImage* img = frame(name);
      ASSERT_NE(img, nullptr);
      ASSERT_LT(map->currentDegAreaOverScreenArea(), 0.075) << "every label shows at this zoom";
      for (int i = 0; i < kSymbolCount; ++i) {
        const Symbol& s = kSymbols[i];
        const vector2di c = centreOf(i);
        SCOPED_TRACE(name + " element " + std::to_string(i));
        ASSERT_TRUE(recti(0, 0, kWidth, kHeight).isPointInside(c));
        if (s.centre[style] >> 24) {
          EXPECT_TRUE(colourAround(img, c, SColor(s.centre[style]), 50))
              << rgbText(img->getPixel(irr::u32(c.X), irr::u32(c.Y)));
        } else {
          EXPECT_TRUE(colourNear(img->getPixel(irr::u32(c.X), irr::u32(c.Y)), background, 10))
              << "a non-public waypoint draws nothing";
        }
        EXPECT_EQ(labelsAt(i), s.labelled ? 1 : 0) << "one label per element and pass";
        if (!s.labelled) continue;
        // Dark: a grey box; light ICAO: outlined blue text, which the navaids and reporting
        // points use.
        const recti label = labelRectAt(i);
        ASSERT_GT(label.getArea(), 0);
        if (style == 0) {
          EXPECT_GT(countPixels(img, label, [&](SColor p) { return colourNear(p, box, 12); }),
                    label.getArea() / 4);
        } else if (i != 5) {
          EXPECT_GT(countPixels(img, label, [&](SColor p) { return colourNear(p, text, 60); }), 5);
        }
      }
      img->drop();
    }
  }
}

TEST_F(NavaidRenderersWindow, TheSelectedOverlayDrawsTheRingAndQueuesNoLabel) {
  newMap(true, 0.05);
  frame("navaids_unselected.png")->drop();
  const size_t labels = map->getLabels().getLabels().size();
  const int index = 1;  // the VOR/DME
  irr::video::IImage* img = frame("navaids_selected.png", [&] {
    IChartElement* element = ctx->panels->getChart()->getChartElement(index);
    ASSERT_NE(element, nullptr);
    ctx->renderer(IChartElement::VOR)->render2D(element, map.get(), index, false, true);
  });
  ASSERT_NE(img, nullptr);
  const vector2di c = centreOf(index);
  const int side = 2 * map->symbolSize();
  const SColor orange(0xffff8a14);
  const int ring = countPixels(img, recti(c.X - side / 2, c.Y - side / 2, c.X + side / 2, c.Y + side / 2),
                               [&](SColor p) { return colourNear(p, orange, 40); });
  EXPECT_GT(ring, side * 2) << "the ring around the symbol";
  EXPECT_TRUE(colourAround(img, c, SColor(0xffffffff), 50)) << "the symbol over the ring";
  EXPECT_EQ(map->getLabels().getLabels().size(), labels);
  img->drop();
}

TEST_F(NavaidRenderersWindow, TheTargetOfTheActiveLegShowsWhereTheZoomHidesItsKind) {
  // Zoomed out past the NDB's threshold: the NDB shows only as the active leg's target.
  const int ndb = 4;
  const SColor violet(kSymbols[ndb].centre[0]);
  ProcedureManager manager(ctx.get());
  manager.addProcedureFactory(new NullProcedureFactory);
  auto* leg = new ScriptedLeg("To XNA");
  leg->locationType = 2;
  leg->locationChartIndex = ndb;
  leg->locationPosition = placeOf(kSymbols[ndb]);
  manager.addProcedure(leg);
  for (bool direct : {true, false}) {
    for (bool target : {false, true}) {
      ctx->procedureManager = target ? &manager : nullptr;
      newMap(direct, 0.005);
      irr::video::IImage* img = frame(std::string("navaids_target") + (target ? "" : "_none") +
                                      (direct ? "_direct.png" : "_tiles.png"));
      ASSERT_NE(img, nullptr);
      const double ratio = map->currentDegAreaOverScreenArea();
      ASSERT_GT(ratio, 2.5);
      ASSERT_LE(ratio, 6.0) << "labels still show";
      EXPECT_EQ(colourAround(img, centreOf(ndb), violet, 50), target) << direct;
      EXPECT_EQ(labelsAt(ndb), target ? 1 : 0) << direct;
      img->drop();
    }
  }
  ctx->procedureManager = nullptr;
}
