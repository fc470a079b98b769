// Libraries: veltrin_test_ui
// The details page of an airport drawn by the hypertext view on a real OpenGL window, in the
// dark and the light skin, on a wide screen and a narrow portrait one
// (AirportPageWindowTest_<width>_<skin>.png beside the tests).
#include "AirportElement.h"
#include "ChartPageWindowFixture.h"
#include "RemarksEncoding.h"
#include "UnitConverter.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

using namespace irr;
using core::rect;
using video::SColor;

namespace {

// An airport with two runways (one with approaches on both ends), frequencies and remarks.
void fillAirport(AirportElement& a) {
  a.position = ChartPosition(11.7861, 48.3538);
  a.ident = "EDXM";
  a.name = "Example Municipal";
  a.towered = true;
  a.accuracy = 2;
  a.elevation = 1487;
  a.trafficPatternAltitude = 1000;
  a.fuel = "AVGAS 100LL, JET A1";
  a.remarks = std::string("PPR for gliders;          Customs on request\\nLanding fee 12 EUR") +
              kRemarksExtensionMarker + "i=XMU;g=Example";
  a.frequencies = {{"TOWER", {Frequency{118, 705}}}, {"ATIS", {Frequency{123, 130}}}};
  Runway main;
  main.surface = Runway::SOLID;
  main.direction = 83;
  main.length = 13123;
  main.width = 197;
  main.lights = true;
  main.name[0] = "08L";
  main.name[1] = "26R";
  main.trafficSide[0] = Runway::LEFT;
  main.trafficSide[1] = Runway::RIGHT;
  main.approaches[0] = {Approach{"ILS", 108, 300}};
  main.approaches[1] = {Approach{"ILS", 110, 500}, Approach{"LOC", 110, 500}};
  Runway grass;
  grass.surface = Runway::GRASS;
  grass.direction = 83;
  grass.length = 2625;
  grass.width = 98;
  grass.name[0] = "08R";
  grass.name[1] = "26L";
  a.runways = {main, grass};
}

bool isHeading(SColor c) {
  return c.getBlue() > 180 && c.getRed() < 90;
}

class AirportPageWindowTest : public ChartPageWindowTest,
                              public testing::WithParamInterface<core::dimension2du> {
 protected:
  AirportPageWindowTest() { windowSize = GetParam(); }
};

}  // namespace

TEST_P(AirportPageWindowTest, TheDetailsPageInBothSkins) {
  AirportElement airport;
  fillAirport(airport);
  const units::UnitConverter metric(false);
  const std::string page = airport.createHTI(&metric);
  const s32 w = s32(windowSize.Width), h = s32(windowSize.Height);
  // About 26 pixels from line to line on the wide screen, 22 on the narrow one.
  setLineHeight(w > 800 ? 26.f : 22.f);

  for (Skin::Mode mode : kSkinModes) {
    skin->setMode(mode);
    const CHyperTextElement* view = showPage(page, rect<s32>(8, 8, w - 8, h - 8));
    const std::string png = pngName("AirportPageWindowTest_" + std::to_string(w), mode);
    drawFrame(png.c_str())->drop();  // the first frame lays the page out
    video::IImage* img = drawFrame(png.c_str());
    ASSERT_NE(img, nullptr);

    const rect<s32> pane = view->getContentRect();
    const std::vector<rect<s32>> rows = rowsOnScreen(view);
    // Kind, warning, elevation, 2 x (heading, size, pattern), fuel, remarks heading and text.
    ASSERT_EQ(rows.size(), 12u);
    const SColor paneColour = skin->getColor(gui::EGDC_3D_HIGH_LIGHT);
    const bool dark = mode == Skin::DARK;
    auto isText = [dark](SColor c) {
      const u32 lum = c.getRed() + c.getGreen() + c.getBlue();
      return dark ? lum > 450 : lum < 200;
    };
    for (size_t k = 0; k < rows.size(); ++k) {
      const rect<s32>& row = rows[k];
      // Wrapped to the pane: nothing runs past its right edge.
      EXPECT_LE(row.LowerRightCorner.X, pane.LowerRightCorner.X) << png << " row " << k;
      EXPECT_GT(row.getHeight(), 10) << png << " row " << k;
      if (row.LowerRightCorner.Y > pane.LowerRightCorner.Y) break;  // below the pane
      const bool heading = k == 1 || k == 2 || k == 3 || k == 6 || k == 9 || k == 10;
      if (heading) {
        EXPECT_GT(countPixels(img, row, isHeading), 60) << png << " heading row " << k;
      } else {
        EXPECT_GT(countPixels(img, row, isText), 60) << png << " text row " << k;
      }
    }
    // The pane is drawn in the skin's list colour around the text.
    EXPECT_GT(countPixels(img, pane, [&](SColor c) { return colourNear(c, paneColour, 8); }),
              pane.getArea() / 3)
        << png;
    img->drop();
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, AirportPageWindowTest,
                         testing::Values(core::dimension2du(1280, 800),
                                         core::dimension2du(480, 800)),
                         [](const testing::TestParamInfo<core::dimension2du>& info) {
                           return std::to_string(info.param.Width) + "x" +
                                  std::to_string(info.param.Height);
                         });
