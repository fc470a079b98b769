// Libraries: veltrin_test_ui
// The details page of a lit obstacle with remarks in a hypertext view, drawn with the dark and
// the light skin at 1280 x 800, checked row by row and written as ObstaclePageWindowTest_*.png.
#include "ObstructionElement.h"

#include "ChartPageWindowFixture.h"
#include "UnitConverter.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using irr::core::recti;
using irr::video::SColor;

namespace {

using ObstaclePageWindowTest = ChartPageWindowTest;

bool isHeadingBlue(SColor c) {
  return c.getBlue() > 150 && c.getBlue() > c.getRed() + 80;
}

}  // namespace

TEST_F(ObstaclePageWindowTest, LitObstacleWithRemarksInDarkAndLightSkin) {
  ObstructionElement obstacle;
  obstacle.altitudeMSL = 1000;
  obstacle.heightAGL = 150;
  obstacle.lighting = true;
  obstacle.accuratePosition = true;
  obstacle.remarks =
      "Wind turbine group;          3 masts, red \"flashing\" lights\\nRadius 0.5 NM";
  const units::UnitConverter metres(false);
  const std::string page = obstacle.createHTI(&metres);
  setFontScale(0.6f);

  for (Skin::Mode mode : kSkinModes) {
    SCOPED_TRACE(mode == Skin::DARK ? "dark" : "light");
    skin->setMode(mode);
    const CHyperTextElement* view = showPage(page, recti(40, 40, 1240, 760));
    irr::video::IImage* img = drawFrame(pngName("ObstaclePageWindowTest", mode).c_str());
    ASSERT_NE(img, nullptr);

    const SColor pane = skin->getColor(irr::gui::EGDC_3D_HIGH_LIGHT);
    const SColor text = skin->getColor(irr::gui::EGDC_BUTTON_TEXT);
    auto isText = [&](SColor c) { return colourNear(c, text, 60) && !colourNear(c, pane, 60); };
    // Lights, the two altitudes, the remarks heading and three lines of remarks.
    const bool headingRow[] = {false, true, true, true, false};
    recti last;
    for (size_t k = 0; k < 5; ++k) {
      const recti row = rowOnScreen(view, k);
      ASSERT_GT(row.getHeight(), 10) << "row " << k;
      EXPECT_GE(row.UpperLeftCorner.Y, last.LowerRightCorner.Y) << "row " << k << " overlaps";
      last = row;
      if (headingRow[k]) {
        EXPECT_GT(countPixels(img, row, isHeadingBlue), 40) << "row " << k;
      } else {
        EXPECT_GT(countPixels(img, row, isText), 40) << "row " << k;
      }
    }
    // Three lines of remarks are three text heights.
    EXPECT_GT(rowOnScreen(view, 4).getHeight(), 2 * rowOnScreen(view, 0).getHeight());
    // Below the page only the pane.
    const recti below(last.UpperLeftCorner.X, last.LowerRightCorner.Y + 4, 1200,
                      view->getContentRect().LowerRightCorner.Y - 6);
    EXPECT_EQ(countPixels(img, below, [&](SColor c) { return !colourNear(c, pane, 8); }), 0);
    img->drop();
  }
}
