// Libraries: veltrin_test_renderers
// The details view of the fixture airport XXCR (tests/fixtures/charts/airports: ATIS and TWR,
// an RNP approach to runway 09) at 1280 x 800 in the dark skin, as the panel manager's own
// instance draws it over the whole screen: the caption, the COM and NAV sections on the left,
// the runway sketch on the right, the description and the decoded METAR below, Ok at the bottom
// and the go-to button at the top right. Written as details_view.png beside the tests.
#include "CHyperTextElement.h"
#include "DetailsPanel.h"
#include "DirectProcedureFactory.h"
#include "FISDataManager.h"
#include "IChart.h"
#include "IrrCompat.h"
#include "NullProcedureFactory.h"
#include "ProcedureManager.h"
#include "RendererTestContext.h"
#include "ReportText.h"
#include "Skin.h"
#include "Timing.h"
#include "WeatherServices.h"
#include "engine/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using irr::core::recti;
using irr::video::SColor;

namespace {

constexpr int kWidth = 1280, kHeight = 800;

class DetailsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(kWidth, kHeight);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    setTestClock(1000.0);
    ctx = std::make_unique<RendererTestContext>(
        device, std::vector<ISensorData::Type>{ISensorData::POSITION_DATA},
        [](PanelManager& panels) { return std::make_unique<WeatherServices>(panels); });
    manager = std::make_unique<ProcedureManager>(ctx.get());
    ctx->procedureManager = manager.get();
    manager->addProcedureFactory(new NullProcedureFactory);
    manager->addProcedureFactory(new DirectProcedureFactory(ctx.get()));
    ASSERT_NE(ctx->installPackage(VELTRIN_FIXTURES_DIR "/charts/airports"), nullptr);
    ASSERT_NE(ctx->panels->getChart()->getChartElement(0), nullptr);
  }
  void TearDown() override {
    panel.reset();
    if (ctx) ctx->panels->unload(false);
    manager.reset();
    ctx.reset();
    clearTestClock();
    if (device) device->drop();
  }
  // Frames of the view as the panel manager draws it: grey, the page, the GUI, what the page
  // draws over it.
  irr::video::IImage* frame(const char* png) {
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::video::IImage* img = nullptr;
    for (int i = 0; i < 3; ++i) {
      compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(0xff808080), 1.f,
                         0);
      panel->render(recti(0, 0, kWidth, kHeight));
      device->getGUIEnvironment()->drawAll();
      panel->renderAfterGUI();
      if (i == 2) img = captureFrame(driver, png);
      driver->endScene();
    }
    return img;
  }

  // The modal view of XXCR with that METAR in the weather cache, drawn as the PNG; null when
  // the report does not parse.
  irr::video::IImage* viewWithMetar(const char* metarText, const char* png) {
    FISDataManager* weather = getFISDataManager(ctx->panels.get());
    const ReportText metar = parseReportText(metarText);
    if (!weather || !metar.report) return nullptr;
    weather->addReport(0, *metar.report, getSecs());
    panel = std::make_unique<DetailsPanel>(ctx.get(), true);
    panel->setChartElement(false, ctx->panels->getChart()->getChartElement(0), 0);
    return frame(png);
  }

  irr::IrrlichtDevice* device = nullptr;
  std::unique_ptr<RendererTestContext> ctx;
  std::unique_ptr<ProcedureManager> manager;
  std::unique_ptr<DetailsPanel> panel;
};

// The test skin's text: black, or blue for the pages' headings; neither the panel's background
// nor the pages' grey pane.
bool text(SColor c) {
  return c.getRed() < 40 || (c.getBlue() > 150 && int(c.getBlue()) - int(c.getRed()) > 100);
}

}  // namespace

TEST_F(DetailsWindow, TheViewOfAnAirportShowsItsFrequenciesSketchAndPages) {
  irr::video::IImage* img =
      viewWithMetar("METAR XXCR 151950Z 27012KT 9999 FEW035 12/04 Q1018", "details_view.png");
  ASSERT_NE(img, nullptr);
  ASSERT_EQ(panel->getShownIndex(), 0);
  EXPECT_TRUE(panel->getFrequencyList()->isVisible());
  EXPECT_TRUE(panel->getGotoButton()->isVisible());

  // Frequency list (0, 50)-(640, 445), items 40 high: the COM heading, ATIS, TWR, the NAV
  // heading and the approach; every row holds text, the rows below them none.
  for (int row = 0; row < 5; ++row) {
    const recti item(0, 50 + 40 * row, 640, 50 + 40 * (row + 1));
    EXPECT_GT(countPixels(img, item, text), 30) << "frequency row " << row;
  }
  EXPECT_EQ(countPixels(img, recti(5, 260, 635, 440), text), 0);

  // The sketch (640, 50)-(1280, 445): the two runways across the dark background.
  const SColor background = Skin::bgColor[Skin::DARK];
  const int sketch = countPixels(img, recti(640, 50, 1280, 445),
                                 [&](SColor c) { return !colourNear(c, background, 20); });
  EXPECT_GT(sketch, 2000) << "the runway sketch";

  // The description page (0, 450)-(640, 750) and the weather page beside it hold text: the
  // decoded METAR.
  EXPECT_GT(countPixels(img, recti(5, 455, 635, 745), text), 200);
  EXPECT_GT(countPixels(img, recti(645, 455, 1275, 745), text), 200);
  EXPECT_EQ(panel->getWeatherPage().rfind("\\R", 0), 0u) << panel->getWeatherPage();
  EXPECT_NE(panel->getWeatherPage(), DetailsPanel::htiString2);
  img->drop();
}

TEST_F(DetailsWindow, TheWeatherBoxHoldsTheReportTextAndNoStationSymbol) {
  // Noon at 10 deg E: the map would draw the sun over a few clouds and a wind barb here.
  irr::video::IImage* img =
      viewWithMetar("METAR XXCR 151120Z 27012KT 9999 FEW035 12/04 Q1018", "details_view_day.png");
  ASSERT_NE(img, nullptr);
  const recti box(640, 450, 1280, 750);
  EXPECT_EQ(panel->getWeatherText()->getAbsolutePosition(), box) << "the text has the whole box";
  // No pixel of the symbol's sun yellow (#ffc21a) anywhere in the box; the decoded report is
  // there.
  const auto sun = [](SColor c) { return colourNear(c, SColor(255, 255, 194, 26), 40); };
  EXPECT_EQ(countPixels(img, box, sun), 0);
  EXPECT_GT(countPixels(img, recti(645, 455, 1275, 745), text), 200);
  img->drop();
}
