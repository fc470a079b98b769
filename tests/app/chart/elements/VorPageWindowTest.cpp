// Libraries: veltrin_test_ui
// The details page of a VORTAC with FSS text and remarks in a hypertext view on the real OpenGL
// driver (under Xvfb), in the dark and the light skin: written as VorPageWindowTest_*.png beside
// the tests and checked row by row, so every block is on the screen, in its colour, and no two
// overlap.
#include "ChartPageWindowFixture.h"
#include "VORElement.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using irr::core::recti;
using irr::video::SColor;

namespace {

const recti kView(40, 40, 1240, 760);

bool isHeading(SColor c) {
  return colourNear(c, SColor(255, 0, 135, 255), 60);
}

class VorPageWindowTest : public ChartPageWindowTest {
 protected:
  void beforeClose() override {
    if (image) image->drop();
    ChartPageWindowTest::beforeClose();
  }

  irr::video::IImage* image = nullptr;
};

}  // namespace

TEST_F(VorPageWindowTest, VortacWithRemarksInBothSkins) {
  VORElement vor;
  vor.ident = "MUN";
  vor.name = "Munich";
  vor.vorType = VORElement::KIND_VORTAC;
  vor.frequency = Frequency{116, 0};
  vor.tacanChannel = "107X";
  vor.fss = "Munich Information 126.950;          Langen Radar \"East\" 129.575";
  vor.remarks =
      "Unusable below 3000 ft MSL in sector 240-270.\\nDME coverage C:\\ch2 "
      "\"limited\";          Monitored H24";
  const std::string page = vor.createHTI(nullptr);
  setFontScale(0.45f);

  for (Skin::Mode mode : kSkinModes) {
    const std::string png = pngName("VorPageWindowTest", mode);
    SCOPED_TRACE(png);
    skin->setMode(mode);
    const SColor text = skin->getColor(irr::gui::EGDC_BUTTON_TEXT);
    const SColor pane = skin->getColor(irr::gui::EGDC_3D_HIGH_LIGHT);
    const CHyperTextElement* view = showPage(page, kView);
    ASSERT_TRUE(view->getDocument().getParseError().empty()) << view->getDocument().getParseError();

    if (image) image->drop();
    image = drawFrame(png.c_str());
    ASSERT_NE(image, nullptr);
    const auto isText = [&](SColor c) { return colourNear(c, text, 40); };
    const auto isPane = [&](SColor c) { return colourNear(c, pane, 3); };

    // Channel, FSS heading, FSS lines, the empty text, remarks heading, remarks lines.
    const std::vector<recti> rows = rowsOnScreen(view);
    ASSERT_EQ(rows.size(), 6u);
    for (size_t k = 1; k < rows.size(); ++k) {
      EXPECT_GE(rows[k].UpperLeftCorner.Y, rows[k - 1].LowerRightCorner.Y) << "row " << k;
    }
    EXPECT_LT(rows.back().LowerRightCorner.Y, kView.LowerRightCorner.Y) << "the page is cut";
    for (size_t k : {0u, 2u, 5u}) {
      EXPECT_GT(countPixels(image, rows[k], isText), 150) << "no text in row " << k;
      EXPECT_EQ(countPixels(image, rows[k], isHeading), 0) << "heading colour in row " << k;
    }
    for (size_t k : {1u, 4u}) {
      EXPECT_GT(countPixels(image, rows[k], isHeading), 60) << "no heading in row " << k;
    }
    // Two lines of FSS text and three of remarks: taller rows than the channel's one line.
    EXPECT_GT(rows[2].getHeight(), rows[0].getHeight() * 3 / 2);
    EXPECT_GT(rows[5].getHeight(), rows[0].getHeight() * 5 / 2);
    // The pane shows beside and below the text.
    const recti below(kView.UpperLeftCorner.X + 10, rows.back().LowerRightCorner.Y + 10,
                      kView.LowerRightCorner.X - 10, kView.LowerRightCorner.Y - 10);
    EXPECT_EQ(countPixels(image, below, isPane), below.getArea());
  }
}
