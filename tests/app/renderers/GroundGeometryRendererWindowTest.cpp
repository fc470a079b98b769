// Libraries: veltrin_test_panels
// Ground features of a chart package on a real 2D map in an OpenGL window, drawn by the
// program's renderer table: zoomed in, the apron, the taxiway, the highway, the railway, the
// river, the lake and the border all show at their places and widths; zoomed out the airport
// ground and the railway go and the landscape stays. The frames are written as PNGs.
#include "IChart.h"
#include "IrrCompat.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "RendererTestContext.h"
#include "Timing.h"
#include "engine/WindowTestSupport.h"
#include "records/Altitude_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using irr::core::recti;
using irr::video::SColor;

namespace {

constexpr double kLon = 8.5, kLat = 49.5;
constexpr int kWidth = 640, kHeight = 400;
constexpr double kMetresPerDegree = 111194.94;

// A ground feature through points given in metres east and north of the aircraft.
std::string feature(int kind, int geotype, int additionalData,
                    const std::vector<std::pair<double, double>>& metres) {
  std::ostringstream ini;
  ini.precision(10);
  ini << "Type=GROUNDGEOMETRY\ntype=" << kind << "\ngeotype=" << geotype
      << "\nadditionalData=" << additionalData << "\nposCount=" << metres.size() << "\n";
  const double perLon = kMetresPerDegree * std::cos(kLat * 3.14159265358979 / 180.0);
  for (size_t i = 0; i < metres.size(); ++i) {
    ini << "[p" << i << "]\nLong=" << kLon + metres[i].first / perLon
        << "\nLat=" << kLat + metres[i].second / kMetresPerDegree << "\n";
  }
  return ini.str();
}

std::vector<std::pair<double, double>> box(double west, double south, double east, double north) {
  return {{west, north}, {east, north}, {east, south}, {west, south}};
}

const SColor kBackground(0xff518949);
const SColor kApron(0xff191919), kTaxiway(0xff323232), kHighway(0xff593721), kWater(0xff00326c);

class GroundGeometryWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(kWidth, kHeight);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    setTestClock(1000.0);
    ctx = std::make_unique<RendererTestContext>(
        device, std::vector<ISensorData::Type>{ISensorData::POSITION_DATA,
                                               ISensorData::HEADING_DATA,
                                               ISensorData::ALTITUDE_DATA});
    ctx->set(std::make_unique<Position_Data>(kLon, kLat, 1));
    ctx->set(std::make_unique<Altitude_Data>(500.0, 1));
    ctx->set(std::make_unique<Heading_Data>(0.0, 1));
    ctx->sensors.manager->Update();
    chart = ctx->installPackage(
                  "GROUND",
                  {
                      feature(4, 1, 0, box(-2000, 300, -800, 1200)),            // apron
                      feature(1, 1, 0, box(800, 300, 2000, 1200)),              // taxiway
                      feature(9, 0, 400, {{-2500, -1500}, {-2500, 40000}}),     // highway 40 m
                      feature(10, 0, 0, {{2200, -1500}, {2200, 40000}}),        // railway
                      // A river needs some height on the screen: a little north-west.
                      feature(11, 0, 600, {{-1500, 1500}, {-70000, 3000}}),     // river 60 m
                      feature(13, 1, 0, box(-1000, -30000, 30000, -800)),       // lake
                      feature(14, 0, 0, {{1500, -1800}, {70000, -1800}}),       // border
                  });
    ASSERT_NE(chart, nullptr);
    factory = std::make_unique<Map2DFactory>(ctx.get());
    factory->display.terrainEnable = false;
    factory->options.drawNose = false;
  }
  void TearDown() override {
    map.reset();
    factory.reset();
    ctx.reset();
    clearTestClock();
    if (device) device->drop();
  }
  // A frame of a new direct map at the zoom (pixels per metre), written as png; the elements
  // of the chart indices in `selected` are drawn over it as the picked one is.
  irr::video::IImage* frame(double zoom, const char* png, std::vector<int> selected = {}) {
    map.reset(static_cast<Map2D*>(factory->Create()));
    map->rttsEnabled = false;
    EXPECT_TRUE(map->modifyZoom(zoom, false, false));
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::video::IImage* img = nullptr;
    // The first frame settles the view; the second is the picture.
    for (int i = 0; i < 2; ++i) {
      compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0),
                         1.f, 0);
      map->render(recti(0, 0, kWidth, kHeight));
      for (int index : selected) {
        IChartElement* element = chart->getChartElement(index);
        ctx->renderer(element->getType())->render2D(element, map.get(), index, false, true);
      }
      if (i == 1) img = captureFrame(driver, png);
      driver->endScene();
    }
    return img;
  }
  // Pixels near the colour in a box around (x, y).
  static int near(irr::video::IImage* img, int x, int y, int r, SColor colour) {
    return countPixels(img, recti(x - r, y - r, x + r + 1, y + r + 1),
                       [colour](SColor c) { return colourNear(c, colour, 24); });
  }
  static bool offBackground(SColor c) { return !colourNear(c, kBackground, 10); }
  static bool magenta(SColor c) {
    return c.getRed() > 120 && c.getBlue() > 120 && c.getGreen() < 80;
  }

  irr::IrrlichtDevice* device = nullptr;
  std::unique_ptr<RendererTestContext> ctx;
  IChart* chart = nullptr;
  std::unique_ptr<Map2DFactory> factory;
  std::unique_ptr<Map2D> map;
};

}  // namespace

TEST_F(GroundGeometryWindow, ZoomedInEveryFeatureAtItsPlaceAndWidth) {
  // 10 m per pixel: the aircraft at (320, 200).
  irr::video::IImage* img = frame(0.1, "ground_geometry_near.png");
  ASSERT_NE(img, nullptr);
  ASSERT_LT(map->currentDegAreaOverScreenArea(), 0.0085);
  EXPECT_GT(near(img, 180, 125, 20, kApron), 300) << "apron filled";
  EXPECT_GT(near(img, 460, 125, 20, kTaxiway), 300) << "taxiway filled";
  EXPECT_GT(near(img, 400, 330, 20, kWater), 300) << "lake filled";
  // Across the highway at x = 70, 40 m wide: 4 px (the outer two anti-aliased); across the
  // river at y = 47, 60 m: 6 px.
  EXPECT_NEAR(countPixels(img, recti(40, 250, 100, 251), offBackground), 4, 1);
  EXPECT_NEAR(countPixels(img, recti(20, 20, 21, 80), offBackground), 6, 1);
  EXPECT_GT(countPixels(img, recti(20, 20, 21, 80),
                        [](SColor c) { return colourNear(c, kWater, 30); }),
            3);
  // The railway at x = 540 and the border at y = 380: 2 px lines.
  EXPECT_NEAR(countPixels(img, recti(520, 20, 560, 21), offBackground), 2, 1);
  EXPECT_GT(countPixels(img, recti(470, 370, 560, 390), magenta), 20);
  img->drop();
}

TEST_F(GroundGeometryWindow, ZoomedOutOnlyTheLandscapeStays) {
  // 250 m per pixel.
  irr::video::IImage* img = frame(0.004, "ground_geometry_far.png");
  ASSERT_NE(img, nullptr);
  const double v = map->currentDegAreaOverScreenArea();
  ASSERT_GT(v, 0.44);
  ASSERT_LT(v, 4.21);
  // The lake at (316..440, 203..320), the highway at x = 310, the river at y = 190 at x = 150,
  // the border at y = 207 east of x = 326.
  EXPECT_GT(near(img, 400, 280, 15, kWater), 200) << "lake";
  EXPECT_GT(countPixels(img, recti(300, 100, 320, 101),
                        [](SColor c) { return colourNear(c, kHighway, 40); }),
            0)
      << "highway";
  EXPECT_GT(countPixels(img, recti(150, 185, 151, 205),
                        [](SColor c) { return colourNear(c, kWater, 40); }),
            0)
      << "river";
  EXPECT_GT(countPixels(img, recti(450, 200, 550, 215), magenta), 20) << "border";
  // No railway at x = 329.
  EXPECT_EQ(countPixels(img, recti(324, 40, 335, 150),
                        offBackground),
            0)
      << "railway hidden";
  img->drop();
}

TEST_F(GroundGeometryWindow, SelectedApronKeepsAnOutlineSelectedTaxiwayHasNone) {
  // Index 0 the apron (x 120..240), 1 the taxiway (x 400..520), both y 80..170.
  irr::video::IImage* img = frame(0.1, "ground_geometry_selected.png", {0, 1});
  ASSERT_NE(img, nullptr);
  const auto orange = [](SColor c) {
    return c.getRed() > 140 && c.getGreen() > 60 && c.getGreen() < 130 && c.getBlue() < 60;
  };
  EXPECT_GT(countPixels(img, recti(160, 110, 200, 140), orange), 1000) << "apron fill";
  EXPECT_GT(countPixels(img, recti(440, 110, 480, 140), orange), 1000) << "taxiway fill";
  // Just outside the apron's west edge the black outline is tinted orange; outside the
  // taxiway's the background stays.
  const SColor apronRim = img->getPixel(119, 125);
  EXPECT_GT(apronRim.getRed(), 50) << rgbText(apronRim);
  EXPECT_GT(apronRim.getRed(), 3 * apronRim.getBlue() + 20) << rgbText(apronRim);
  EXPECT_EQ(countPixels(img, recti(396, 100, 399, 150), offBackground), 0) << "taxiway rim";
  img->drop();
}
