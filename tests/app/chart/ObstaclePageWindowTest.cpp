// Libraries: veltrin_test_ui
// The details page of a lit obstacle with remarks in a hypertext view, drawn with the dark and
// the light skin at 1280 x 800, checked row by row and written as ObstaclePageWindowTest_*.png.
#include "ObstructionElement.h"

#include "CHyperTextElement.h"
#include "DivideElement.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "Skin.h"
#include "SkinnedWindowTest.h"
#include "TestFonts.h"
#include "UnitConverter.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using irr::core::recti;
using irr::video::SColor;

namespace {

class ObstaclePageWindowTest : public SkinnedWindowTest {
 protected:
  ObstaclePageWindowTest() { windowSize = irr::core::dimension2du(1280, 800); }

  void beforeClose() override {
    delete fonts;  // before the device: the engine's materials outlive the manager
  }

  // The view of the page as the details panel would hold it, made after the skin's mode is set
  // so the text takes that mode's colour.
  CHyperTextElement* showPage(const std::string& page) {
    env->clear();
    auto* view = new CHyperTextElement(device, recti(40, 40, 1240, 760), page.data(), page.size(),
                                       0, 0, nullptr, nullptr, nullptr, -1);
    view->drop();
    view->setFlexibleFont(font);
    return view;
  }

  // Row k of the page on the screen (the page's root is a row division).
  static recti rowOnScreen(const CHyperTextElement* view, size_t k) {
    const auto* rows = dynamic_cast<const DivideElement*>(view->getDocument().getRoot());
    if (!rows || k >= rows->getChildRects().size()) return recti();
    recti pane = view->getContentRect();
    pane.UpperLeftCorner += irr::core::vector2di(3, 3);
    int y = pane.UpperLeftCorner.Y;
    for (size_t i = 0; i < k; ++i) y += rows->getChildRects()[i].getHeight();
    return rows->getChildRects()[k] + irr::core::vector2di(pane.UpperLeftCorner.X, y);
  }

  void SetUp() override {
    SkinnedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    fonts = makeFontManager(device);
    font = loadGeneratedFont(fonts, "DejaVuSans.fnt");
    ASSERT_NE(font, nullptr) << "the generated fonts are missing: build the sdff_fonts target";
    font->setDefaultScale(irr::core::vector2df(0.6f, 0.6f));
  }

  FlexibleFontManager* fonts = nullptr;
  FlexibleFont* font = nullptr;
};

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

  for (Skin::Mode mode : {Skin::DARK, Skin::LIGHT}) {
    SCOPED_TRACE(mode == Skin::DARK ? "dark" : "light");
    skin->setMode(mode);
    CHyperTextElement* view = showPage(page);
    irr::video::IImage* img = drawFrame(mode == Skin::DARK ? "ObstaclePageWindowTest_dark.png"
                                                           : "ObstaclePageWindowTest_light.png");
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
