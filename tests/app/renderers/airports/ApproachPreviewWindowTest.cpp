// Libraries: procedures
// The preview of a runway approach on a real OpenGL window, as the new-leg dialog draws it: the
// airport's sketch by its renderer, the amber landing arrow short of the threshold of RWY 27 on
// the approach side, and the own aircraft 50 NM north in a marker square against the middle of
// the top edge (ApproachPreview_*.png beside the tests).
#include "ApproachProcedureFactory.h"
#include "IChart.h"
#include "RendererTestContext.h"
#include "WindowTestSupport.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <memory>

using irr::core::recti;
using irr::video::SColor;

namespace {
const SColor kBackground(0xff708090);
const SColor kArrow(0xffffc400);
}  // namespace

TEST(ApproachPreviewWindow, ArrowAndAircraftMarker) {
  irr::IrrlichtDevice* device = openTestWindow(640, 480);
  if (!device) GTEST_SKIP() << "no OpenGL window";
  {
    RendererTestContext ctx(device);
    IChart* chart = ctx.installPackage(VELTRIN_FIXTURES_DIR "/charts/approach");
    ASSERT_NE(chart, nullptr);
    const std::vector<int> found = chart->getMatchingChartElements("XXAP", 10);
    ASSERT_FALSE(found.empty());
    ApproachProcedureFactory factory(&ctx);
    IndicatedProcedure offer;
    offer.chartIndex = found.front();
    offer.parameters = {{"RWY", "0"}, {"otherSide", "1"}};
    // 50 NM north of the airport (48.5 N 10.5 E), heading east.
    ctx.set(std::make_unique<Position_Data>(10.5, 48.5 + 50.0 / 60.0, 1));
    ctx.set(std::make_unique<Heading_Data>(90.0, 1));
    ctx.sensors.manager->Update();

    irr::video::IVideoDriver* driver = device->getVideoDriver();
    const recti area(20, 40, 420, 440);
    driver->beginScene(true, true, kBackground);
    factory.renderPreview(&offer, area);
    irr::video::IImage* frame = captureFrame(driver, "ApproachPreview_north.png");
    driver->endScene();
    ASSERT_NE(frame, nullptr);

    // The arrow of RWY 27 lies east of the east threshold (the runway's 2 km span 280 px about
    // the middle at x 220), none west of the west one.
    auto amber = [](SColor c) { return colourNear(c, kArrow, 40); };
    EXPECT_GT(countPixels(frame, recti(372, 200, 470, 280), amber), 500);
    EXPECT_EQ(countPixels(frame, recti(20, 200, 68, 280), amber), 0);
    // The aircraft in its square at the middle of the top edge (80 px icons, a 114 px square).
    auto white = [](SColor c) { return colourNear(c, SColor(0xffffffff), 30); };
    EXPECT_GT(countPixels(frame, recti(190, 60, 250, 130), white), 300);
    const SColor outline = frame->getPixel(220, 40);
    EXPECT_TRUE(colourNear(outline, SColor(0xff000000), 30)) << rgbText(outline);
    frame->drop();

    // On the airport: no square, the icon over the sketch's middle.
    ctx.set(std::make_unique<Position_Data>(10.5, 48.5, 1));
    ctx.sensors.manager->Update();
    driver->beginScene(true, true, kBackground);
    factory.renderPreview(&offer, area);
    frame = captureFrame(driver, "ApproachPreview_on_field.png");
    driver->endScene();
    ASSERT_NE(frame, nullptr);
    EXPECT_LT(countPixels(frame, recti(190, 60, 250, 130), white), 10);
    EXPECT_GT(countPixels(frame, recti(200, 220, 240, 260), white), 100);
    frame->drop();
  }
  device->drop();
}
