// Libraries: veltrin_test_ui
#include "AirspaceElement.h"
#include "ChartPageWindowFixture.h"
#include "RemarksEncoding.h"
#include "TempFolder.h"
#include "UnitConverter.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>

// The details page of an airspace as the details panel will show it: a hypertext view of the
// whole window in the program's dark and light skins, written as AirspacePageWindowTest_*.png.

using irr::s32;
using irr::core::rect;
using irr::video::SColor;

namespace {

const SColor kHeadingBlue(255, 0, 135, 255);

AirspaceElement frankfurtSector() {
  AirspaceElement element;
  element.airspaceClass = "TMA";
  element.name = "Frankfurt TMA Sector C";
  element.bottom = 2500;
  element.bottomReference = AirspaceElement::MSL;
  element.top = 10000;
  element.topReference = AirspaceElement::FL;
  element.remarks = addExtensionsToRemark(
      "Active Mon-Fri 0600-2000;          HX outside these times\\nListen out on the monitor "
      "frequency",
      {{"t", "4427"}, {"m", "120.800"}, {"fr", "119.150"}, {"fn", "Langen Information"}});
  element.vertices = {{8.3, 50.2}, {8.9, 50.2}, {8.9, 49.9}, {8.3, 49.9}};
  element.recalculateBoundingBox();
  return element;
}

class AirspacePageWindowTest : public ChartPageWindowTest {
 protected:
  TempFolder folder;  // figures would be looked for in an empty folder
};

}  // namespace

TEST_F(AirspacePageWindowTest, DetailsPageWithExtensionsInDarkAndLightSkins) {
  const units::UnitConverter feet(true);
  const std::string page = frankfurtSector().createHTI(&feet);
  setFontScale(0.45f);
  for (Skin::Mode mode : kSkinModes) {
    const std::string png = pngName("AirspacePageWindowTest", mode);
    skin->setMode(mode);
    const SColor pane = skin->getColor(irr::gui::EGDC_3D_HIGH_LIGHT);
    const SColor ink = skin->getColor(irr::gui::EGDC_BUTTON_TEXT);
    CHyperTextElement* view = showPage(page, rect<s32>(20, 20, 1260, 780), folder.path().c_str());
    irr::video::IImage* image = drawFrame(png.c_str());
    ASSERT_NE(image, nullptr);

    // Title, two headings with their texts, the three extension lines and the advice: nine
    // rows, all inside the view without scrolling.
    const auto* rows = dynamic_cast<const DivideElement*>(view->getDocument().getRoot());
    ASSERT_NE(rows, nullptr) << view->getDocument().getParseError();
    EXPECT_EQ(rows->getChildCount(), 9u);
    const rect<s32> content = view->getContentRect();
    EXPECT_LE(view->getDocument().getPageHeight(), content.getHeight() - 6);

    const auto isPane = [&](SColor c) { return colourNear(c, pane, 6); };
    const auto isInk = [&](SColor c) { return colourNear(c, ink, 60); };
    const auto isHeading = [&](SColor c) { return colourNear(c, kHeadingBlue, 50); };
    EXPECT_GT(countPixels(image, content, isPane), content.getArea() / 2);
    EXPECT_GT(countPixels(image, content, isInk), 8000) << "too little text";
    // Both headings are blue, and they stand apart one above the other.
    int headingPixels = 0;
    const rect<s32> blue = pixelBox(image, content, isHeading, &headingPixels);
    EXPECT_GT(headingPixels, 300);
    EXPECT_GT(blue.getHeight(), 60) << "one heading only";
    // Outside the view only the skin's background shows.
    const rect<s32> margin(0, 0, 1280, 18);
    const SColor background = skin->getBackgroundColor();
    EXPECT_EQ(countPixels(image, margin, [&](SColor c) { return !colourNear(c, background, 2); }),
              0);
    image->drop();
  }
}
