// Libraries: veltrin_test_panels
// The 2D map's own ship on a real OpenGL window: its warning tints, the distance nose with its
// marks, and the track-up place low in the panel. A scripted sensor gives position, track and
// altitude; the frames are written as PNGs beside the tests.
#include "ChartServices.h"
#include "IChartElementFactory.h"
#include "IChartElementRenderer.h"
#include "IrrCompat.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "PanelServicesTestContext.h"
#include "ProcedureManager.h"
#include "ScriptedLeg.h"
#include "engine/WindowTestSupport.h"
#include "records/Altitude_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using irr::core::recti;
using irr::video::SColor;

namespace {

class MapContext : public PanelServicesTestContext, public ChartServices {
 public:
  explicit MapContext(irr::IrrlichtDevice* device)
      : PanelServicesTestContext(device, {ISensorData::POSITION_DATA, ISensorData::HEADING_DATA,
                                          ISensorData::ALTITUDE_DATA}) {}
  IChartElementFactory* getChartElementFactory(int type) override {
    return type >= 0 && type < IChartElement::INVALID ? chartFactories[type] : nullptr;
  }
  IChartElementRenderer** getChartElementRenderer() override { return renderers; }
  int getStyle2D() const override { return 0; }
  void setStyle2D(int) override {}
  IChartElementRenderer* renderers[kChartElementRendererCount] = {};
};

bool dark(SColor c) { return c.getRed() < 60 && c.getGreen() < 60 && c.getBlue() < 60; }

class Map2DWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // 640 x 400: reference height 400, own ship 40 x 40, zoom 400 / 83396 px/m (8.9 px per NM).
    device = openTestWindow(640, 400);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    ctx = std::make_unique<MapContext>(device);
    factory = std::make_unique<Map2DFactory>(ctx.get());
    factory->display.terrainEnable = false;
    ctx->set(std::make_unique<Position_Data>(11.25, 47.5, 1));
    ctx->set(std::make_unique<Altitude_Data>(1500.0, 1));
    ctx->set(std::make_unique<Heading_Data>(90.0, 1));
    ctx->sensors.manager->Update();
  }
  void TearDown() override {
    factory.reset();
    ctx.reset();
    if (device) device->drop();
  }
  // One frame of a new map over the whole window, read back as png.
  irr::video::IImage* frame(const char* png, int viewMode = 2) {
    std::unique_ptr<IPanel> panel(factory->Create());
    auto* map = static_cast<Map2D*>(panel.get());
    map->view.viewMode = viewMode;
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f, 0);
    map->render(recti(0, 0, 640, 400));
    irr::video::IImage* img = captureFrame(driver, png);
    driver->endScene();
    return img;
  }
  int count(irr::video::IImage* img, const recti& area, SColor colour) {
    return countPixels(img, area, [colour](SColor c) { return colourNear(c, colour, 50); });
  }

  irr::IrrlichtDevice* device = nullptr;
  std::unique_ptr<MapContext> ctx;
  std::unique_ptr<Map2DFactory> factory;
};

}  // namespace

TEST_F(Map2DWindow, TheOwnShipTurnsRedOrYellowWithTheSensorsWarnings) {
  // The nose's white edges would count as white.
  factory->options.drawNose = false;
  const recti ship(300, 180, 340, 220);
  struct Case {
    ISensor::WarningLevel position, heading;
    SColor colour;
    const char* png;
  };
  const Case cases[] = {
      {ISensor::GOOD, ISensor::GOOD, SColor(255, 255, 255, 255), "map2d_ownship.png"},
      {ISensor::MAYBE_WRONG, ISensor::GOOD, SColor(255, 255, 255, 0), "map2d_ownship_yellow.png"},
      {ISensor::GOOD, ISensor::WRONG, SColor(255, 255, 0, 0), "map2d_ownship_red.png"},
      // Both levels: red wins.
      {ISensor::MAYBE_WRONG, ISensor::WRONG, SColor(255, 255, 0, 0), "map2d_ownship_both.png"},
  };
  for (const Case& c : cases) {
    ctx->sensors.sensor->warnings[ISensorData::POSITION_DATA] = c.position;
    ctx->sensors.sensor->warnings[ISensorData::HEADING_DATA] = c.heading;
    irr::video::IImage* img = frame(c.png);
    ASSERT_NE(img, nullptr);
    EXPECT_GT(count(img, ship, c.colour), 150) << c.png;
    // The body is tinted as a whole: none of the other colours is there.
    for (const Case& other : cases) {
      if (other.colour == c.colour) continue;
      EXPECT_LT(count(img, ship, other.colour), 10) << c.png;
    }
    img->drop();
  }
}

TEST_F(Map2DWindow, TheNosePointsAlongTheTrackWithAMarkPerMileAndALongerFifth) {
  // In kilometres the nose is 10 x 4.8 px long.
  irr::video::IImage* img = frame("map2d_nose_km.png");
  ASSERT_NE(img, nullptr);
  EXPECT_NEAR(pixelBox(img, recti(342, 198, 640, 203), dark).LowerRightCorner.X, 320 + 48, 3);
  img->drop();

  // In nautical miles: ten of 8.9 px east of the centre (320, 200); nothing west of the ship.
  ctx->units = units::UnitConverter(true);
  img = frame("map2d_nose_east.png");
  ASSERT_NE(img, nullptr);
  int onLine = 0;
  const recti line = pixelBox(img, recti(342, 198, 640, 203), dark, &onLine);
  EXPECT_GT(onLine, 100);
  EXPECT_NEAR(line.LowerRightCorner.X, 320 + 89, 4);
  EXPECT_EQ(countPixels(img, recti(0, 190, 298, 210), dark), 0);
  // The marks stand across the nose; only the fifth (44.5 px out) reaches 8 px above it.
  const recti fifth = pixelBox(img, recti(342, 188, 640, 193), dark);
  EXPECT_FALSE(fifth.getArea() == 0);
  EXPECT_NEAR(fifth.getCenter().X, 320 + 44.5, 4);
  EXPECT_GT(countPixels(img, recti(340, 193, 640, 197), dark), 8 * 2) << "the eight short marks";
  img->drop();

  factory->options.drawNose = false;
  img = frame("map2d_nose_off.png");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(countPixels(img, recti(342, 185, 640, 215), dark), 0);
  img->drop();
}

TEST_F(Map2DWindow, TrackUpPutsTheShipLowAndTheNoseStraightUp) {
  ctx->units = units::UnitConverter(true);
  irr::video::IImage* img = frame("map2d_track_up.png", 3);
  ASSERT_NE(img, nullptr);
  // (w / 2, h / 2 + h / 4) = (320, 300), the ship upright and white.
  EXPECT_GT(count(img, recti(300, 280, 340, 320), SColor(255, 255, 255, 255)), 150);
  EXPECT_LT(count(img, recti(300, 180, 340, 220), SColor(255, 255, 255, 255)), 10);
  const recti nose = pixelBox(img, recti(310, 150, 330, 278), dark);
  EXPECT_NEAR(nose.UpperLeftCorner.Y, 300 - 89, 4);
  EXPECT_EQ(countPixels(img, recti(342, 290, 640, 310), dark), 0);
  img->drop();
}

TEST_F(Map2DWindow, TheActiveLegGetsAHandleAtItsPlaceExceptInTrackUp) {
  // 0.1 degrees north of the aircraft: 53 px above the centre (400 px span 0.75 degrees).
  ProcedureManager plan(ctx.get());
  ctx->procedureManager = &plan;
  auto* leg = new ScriptedLeg();
  leg->locationType = 1;
  leg->locationPosition = ChartPosition(11.25, 47.6);
  plan.addProcedure(leg);
  factory->options.drawNose = false;
  const auto magenta = [](SColor c) {
    return c.getRed() > 90 && c.getBlue() > 90 && c.getGreen() < 60;
  };
  irr::video::IImage* img = frame("map2d_leg_handle.png");
  ASSERT_NE(img, nullptr);
  int count = 0;
  const recti handle = pixelBox(img, recti(0, 0, 640, 400), magenta, &count);
  EXPECT_GT(count, 20);
  EXPECT_NEAR(handle.getCenter().X, 320, 2);
  EXPECT_NEAR(handle.getCenter().Y, 200 - 53, 2);
  img->drop();
  struct Case {
    int locationType, viewMode;
    const char* png;
  };
  for (const Case& c : {Case{0, 2, "map2d_leg_none.png"}, Case{1, 3, "map2d_leg_track_up.png"}}) {
    leg->locationType = c.locationType;
    img = frame(c.png, c.viewMode);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(countPixels(img, recti(0, 0, 640, 400), magenta), 0) << c.png;
    img->drop();
  }
  ctx->procedureManager = nullptr;
}
