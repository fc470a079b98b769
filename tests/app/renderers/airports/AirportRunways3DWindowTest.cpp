// The numbered runways of an airport of a chart package in a 3D view over an OpenGL window.
#include "AirportElement.h"
#include "AirportRunways3D.h"
#include "IChartElementRenderer.h"
#include "IrrCompat.h"
#include "Map3D.h"
#include "Map3DSettings.h"
#include "RendererTestContext.h"
#include "engine/WindowTestSupport.h"
#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using irr::core::recti;
using irr::video::SColor;

namespace {

// The airport slot of the table drawing through AirportRunways3D alone, so that the picture
// holds the runways and the label and nothing of the 2D renderer.
class RunwaysOnly : public IChartElementRenderer {
 public:
  explicit RunwaysOnly(ICommonAppContext* context) : runways(context) {}
  void render3D(IChartElement* element, Map3D* map3D, int index) override {
    if (draw && element && element->getType() == IChartElement::AIRPORT)
      runways.render(static_cast<AirportElement*>(element), map3D, index);
  }
  bool isPotentiallyRenderable3D(int, Map3D* map3D, char* staticBytes) override {
    return isAirportShownIn3D(airportFlagsFromStaticByte(static_cast<unsigned char>(staticBytes[1])),
                              map3D->getLayers(), false);
  }
  void render2D(IChartElement*, Map2D*, int, bool, bool) override {}
  bool isMouseOver2D(Map2D*, IChartElement*, int, const irr::core::vector2d<irr::s32>&) override {
    return false;
  }
  bool isPotentiallyRenderable(int, Map2D*, char*) override { return false; }

  AirportRunways3D runways;
  bool draw = true;
};

std::unique_ptr<Attitude_Data> attitudeReading(const Matrix3x3& m) {
  auto record = std::make_unique<Attitude_Data>(m);
  record->timeStamp = 1;
  return record;
}

// A north-south runway 36/18 and an east-west one 09/27 crossing south of its middle.
const char* const kAirport =
    "Type=AIRPORT\nIdent=XXRN\nName=Numbers\nLong=9.1000\nLat=48.5000\nEle=0\nRunCnt=2\n"
    "FreqCnt=0\n"
    "[Run0]\nType=SOLID\nLen=6000\nWidth=150\nDir=360\nName0=36\nName1=18\n"
    "Long0=9.1000\nLat0=48.4920\nLong1=9.1000\nLat1=48.5080\n"
    "[Run1]\nType=SOLID\nLen=4000\nWidth=150\nDir=90\nName0=09\nName1=27\n"
    "Long0=9.0920\nLat0=48.4960\nLong1=9.1080\nLat1=48.4960\n";

}  // namespace

TEST(AirportRunways3DWindow, NumberedRunwaysSeenOnApproach) {
  irr::IrrlichtDevice* device = openTestWindow(640, 400);
  if (!device) GTEST_SKIP() << "no X display with OpenGL";
  {
    RendererTestContext ctx(device, {ISensorData::ATTITUDE_DATA, ISensorData::HEADING_DATA,
                                     ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA});
    ASSERT_NE(ctx.installPackage("XXRN", {kAirport}), nullptr);
    delete ctx.renderers[IChartElement::AIRPORT];
    auto* runways = new RunwaysOnly(&ctx);
    ctx.renderers[IChartElement::AIRPORT] = runways;
    if (!runways->runways.getNode()) GTEST_SKIP() << "no media/airport.b3d in the program directory";

    // 500 m south of the runway 36 threshold, 600 m up, heading north, nose 35° down: the
    // runway runs up the middle of the view, its number 36 readable.
    ctx.set(std::make_unique<Position_Data>(9.1, 48.492 - 500.0 / 111194.93, 1));
    ctx.set(std::make_unique<Altitude_Data>(600.0, 1));
    ctx.set(std::make_unique<Heading_Data>(0.0, 1));
    ctx.set(attitudeReading(createPitchMatrix(35.0 / 57.29577950560105)));
    ctx.sensors.manager->Update();
    Map3DSettings settings;
    settings.renderSpeedBar = settings.renderAltBar = settings.renderVSpeedBar = false;
    settings.renderTrackBar = settings.renderBank = false;
    settings.background = SColor(255, 0, 0, 0);
    Map3D map(&ctx, settings);

    irr::video::IVideoDriver* driver = device->getVideoDriver();
    const recti rect(0, 0, 640, 400);
    auto frame = [&](const char* png) {
      compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                         SColor(255, 40, 40, 40), 1.f, 0);
      map.render(rect);
      irr::video::IImage* img = captureFrame(driver, png);
      driver->endScene();
      return img;
    };
    irr::video::IImage* with = frame("airport_runways_3d.png");
    runways->draw = false;
    irr::video::IImage* without = frame("airport_runways_3d_none.png");
    ASSERT_NE(with, nullptr);
    ASSERT_NE(without, nullptr);
    // What the runways add to the view (its pitch ladder and symbols are in both frames):
    // the grey asphalt and the white bars and numbers, in the middle half of the view.
    auto added = [&](SColor colour, int tolerance) {
      int count = 0;
      for (irr::u32 y = 0; y < 400; ++y) {
        for (irr::u32 x = 0; x < 640; ++x) {
          const SColor a = with->getPixel(x, y), b = without->getPixel(x, y);
          if (colourNear(a, colour, tolerance) && !colourNear(a, b, 8)) {
            ++count;
            EXPECT_TRUE(x > 150 && x < 490) << x << " " << y;
          }
        }
      }
      return count;
    };
    EXPECT_GT(added(SColor(255, 60, 60, 60), 14), 1500) << "asphalt";
    EXPECT_GT(added(SColor(255, 240, 240, 240), 30), 200) << "bars, numbers and lines";
    with->drop();
    without->drop();
  }
  device->drop();
}
