// Libraries: veltrin_test_renderers
// The vertical profile panel in an OpenGL window over a chart package with two airspaces along a
// 20 km route (built by chartpkg) and terrain from a made-up function of the distance: the
// terrain, the airspace boxes drawn by the airspace renderer, the planned altitudes, the handles
// and the aircraft, in the dark and the light chart style, widened and full screen. Every frame
// is written as a PNG.
#include "IrrCompat.h"
#include "NullProcedureFactory.h"
#include "PointCall.h"
#include "ProcedureManager.h"
#include "RendererTestContext.h"
#include "ScriptedLeg.h"
#include "SideViewPanel.h"
#include "engine/WindowTestSupport.h"
#include "records/Altitude_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using irr::core::recti;
using irr::video::SColor;

namespace {

constexpr int kWidth = 1280, kHeight = 800;
constexpr double kKm = 0.0089932;  // degrees of latitude per kilometre

CourseElement point(double northKm, double altitude) {
  CourseElement e;
  e.position = ChartPosition(11.0, 47.0 + northKm * kKm);
  e.altitude = altitude;
  return e;
}

// An airspace box across the route from `southKm` to `northKm`, between the limits in feet.
std::string airspace(const char* kind, double southKm, double northKm, int bottom, int top) {
  const double s = 47.0 + southKm * kKm, n = 47.0 + northKm * kKm;
  return std::string("Type=AIRSPACE\nClass=") + kind + "\nname=XX " + kind + "\nBot=" +
         std::to_string(bottom) + "\nmslReferenceBottom=1\nTop=" + std::to_string(top) +
         "\nmslReferenceTop=1\nexcludes=0\nVCount=4\n\n[0]\nLong=10.9\nLat=" + std::to_string(n) +
         "\n\n[1]\nLong=11.1\nLat=" + std::to_string(n) + "\n\n[2]\nLong=11.1\nLat=" +
         std::to_string(s) + "\n\n[3]\nLong=10.9\nLat=" + std::to_string(s) + "\n";
}

// Hills from 300 m to 900 m along the route.
float terrain(unsigned i, unsigned n) {
  const float x = float(i) / float(n - 1);
  return 600.f + 300.f * std::sin(x * 9.f) * std::cos(x * 2.3f);
}

bool bluish(SColor c) { return c.getBlue() > c.getRed() + 20 && c.getBlue() > c.getGreen(); }

class SideViewPanelWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(kWidth, kHeight);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    driver = device->getVideoDriver();
    ctx = std::make_unique<RendererTestContext>(device);
    ctx->set(std::make_unique<Position_Data>(11.0, 47.0 + 6.0 * kKm, 1));
    ctx->set(std::make_unique<Altitude_Data>(1150.0, 1));
    ctx->set(std::make_unique<GroundSpeed_Data>(100.0, 1));
    ctx->sensors.manager->Update();
    // A control zone from the ground to 3500 ft over km 2 to 5, a class D from 3000 to 6500 ft
    // over km 10 to 15.
    ASSERT_NE(ctx->installPackage("XXSV", {airspace("CTR", 2, 5, 0, 3500),
                                           airspace("D", 10, 15, 3000, 6500)}),
              nullptr);
    manager = std::make_unique<ProcedureManager>(ctx.get());
    manager->addProcedureFactory(new NullProcedureFactory());
    ctx->procedureManager = manager.get();
    auto a = new ScriptedLeg("A");
    a->setCourseList({point(0, 900), point(8, 1500)});
    a->altitudeMutable = true;
    a->setLocationAltitude(1500.0);
    auto b = new ScriptedLeg("B");
    b->setCourseList({point(8, 1500), point(12, 1500), point(12.5, 1500), point(20, 1200)});
    b->altitudeMutable = true;
    manager->addProcedure(a);
    manager->addProcedure(b);
    manager->setCurrentProcedure(0);
    manager->calculateCourseList(true, false);
    ASSERT_FALSE(ctx->heightRequests.empty());
    std::unique_ptr<PointCall> request = std::move(ctx->heightRequests.back());
    ctx->heightRequests.clear();
    const unsigned n = request->getSampleCount();
    request->minimumHeight = 10000.f;
    request->maximumHeight = -10000.f;
    for (unsigned i = 0; i < n; ++i) {
      request->terrainHeights[i] = terrain(i, n);
      request->minimumHeight = std::min(request->minimumHeight, request->terrainHeights[i]);
      request->maximumHeight = std::max(request->maximumHeight, request->terrainHeights[i]);
    }
    manager->OnPointCallResult(std::move(request));
    ASSERT_NE(manager->getLastPointCall(), nullptr);
    panel = std::make_unique<SideViewPanel>(ctx.get());
  }
  void TearDown() override {
    panel.reset();
    if (ctx) ctx->procedureManager = nullptr;
    manager.reset();
    ctx.reset();
    if (device) device->drop();
  }
  // Frames until the airspace fill has finished, then one more, captured.
  irr::video::IImage* frame(const recti& rect, const char* png) {
    for (int i = 0; i < 50; ++i) {
      compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0),
                         1.f, 0);
      panel->render(rect);
      const bool done = manager->getLastPointCall()->isFillingFinished() &&
                        !panel->isAirspaceFillRunning();
      irr::video::IImage* img = done ? captureFrame(driver, png) : nullptr;
      driver->endScene();
      if (done) return img;
    }
    return nullptr;
  }
  // The screen column of a point `km` along the 20 km route in a panel from x0, w wide.
  static int column(double km, int x0, int w) { return x0 + int(km / 20.0 * w); }

  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  std::unique_ptr<RendererTestContext> ctx;
  std::unique_ptr<ProcedureManager> manager;
  std::unique_ptr<SideViewPanel> panel;
};

}  // namespace

TEST_F(SideViewPanelWindow, TerrainAirspacesAndRouteInBothStyles) {
  const recti rect(0, 500, kWidth, kHeight);
  const struct {
    int style;
    const char* png;
    SColor top;
  } styles[] = {{0, "side_view_dark.png", SColor(0xff193280)},
                {1, "side_view_light.png", SColor(0xff3264ff)}};
  for (const auto& s : styles) {
    SCOPED_TRACE(s.png);
    ctx->setStyle2D(s.style);
    irr::video::IImage* img = frame(rect, s.png);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(manager->getLastPointCall()->getCrossings().size(), 2u);
    // The sky of the gradient at the top, right of the airspaces.
    EXPECT_TRUE(colourNear(img->getPixel(column(18.5, 0, kWidth), 502), s.top, 12))
        << rgbText(img->getPixel(column(18.5, 0, kWidth), 502));
    // The first hill (876 m at km 3.4) rises well into the panel; the sky stays above it.
    const SColor hill = img->getPixel(column(3.4, 0, kWidth), 720);
    EXPECT_FALSE(bluish(hill)) << rgbText(hill);
    EXPECT_NE(hill.color & 0xffffff, 0u);
    EXPECT_TRUE(bluish(img->getPixel(column(3.4, 0, kWidth), 640)));
    // Inside the class D box (above the terrain) the colour differs from the sky beside it.
    const int row = 540;
    const SColor inBox = img->getPixel(column(12.5, 0, kWidth), row);
    const SColor sky = img->getPixel(column(18.5, 0, kWidth), row);
    EXPECT_FALSE(colourNear(inBox, sky, 10)) << rgbText(inBox) << " " << rgbText(sky);
    img->drop();
  }
}

TEST_F(SideViewPanelWindow, WidenedAndFullScreen) {
  const recti half(640, 500, kWidth, kHeight);
  irr::video::IImage* img = frame(half, "side_view_half.png");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->getPixel(100, 510).color & 0xffffff, 0u) << "left of the slot stays black";
  img->drop();
  irr::SEvent click;
  click.EventType = irr::EET_GUI_EVENT;
  click.GUIEvent.Caller = panel->getExpandButton();
  click.GUIEvent.Element = nullptr;
  click.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
  panel->processEvent(click);
  img = frame(half, "side_view_widened.png");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(panel->getPanelRect(), recti(0, 500, kWidth, kHeight));
  EXPECT_TRUE(bluish(img->getPixel(100, 510))) << rgbText(img->getPixel(100, 510));
  img->drop();
  panel->processEvent(click);
  img = frame(recti(0, 0, kWidth, kHeight), "side_view_full_screen.png");
  ASSERT_NE(img, nullptr);
  EXPECT_TRUE(bluish(img->getPixel(column(18.5, 0, kWidth), 10)));
  img->drop();
}
