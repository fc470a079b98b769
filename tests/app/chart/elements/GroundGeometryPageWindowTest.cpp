// Libraries: veltrin_test_ui
#include "ChartPageWindowFixture.h"
#include "GroundGeometryElement.h"
#include "UnitConverter.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdlib>
#include <string>

// The details page of a lake as the details panel will show it: a hypertext view in the
// program's skin, dark and light, on the real OpenGL driver (under Xvfb). The frames are
// written as GroundGeometryPageWindowTest_*.png beside the tests.

using namespace irr;
using core::rect;
using video::SColor;

namespace {

int brightness(SColor c) {
  return int(c.getRed()) + int(c.getGreen()) + int(c.getBlue());
}

using GroundGeometryPageWindowTest = ChartPageWindowTest;

}  // namespace

TEST_F(GroundGeometryPageWindowTest, LakeDetailsInDarkAndLightSkin) {
  GroundGeometryElement lake;
  lake.kind = 13;
  lake.geometryType = GroundGeometryElement::AREA;
  lake.name = "Bodensee \"Obersee\"";
  lake.description = "Fresh water. Seaplane landings only with permission; no ditching drills.";
  lake.altitude = 1296;
  lake.additionalData = 200;
  lake.points = {{9.1, 47.8}, {9.8, 47.5}, {9.5, 47.4}};
  lake.recalculateBoundingBox();
  const units::UnitConverter metres(false);
  const std::string hti = lake.createHTI(&metres);

  setLineHeight(32.f);  // text about 32 pixels from line to line

  const rect<s32> area(80, 60, 1200, 740);
  for (Skin::Mode mode : kSkinModes) {
    const std::string png = pngName("GroundGeometryPageWindowTest", mode);
    skin->setMode(mode);
    const CHyperTextElement* view = showPage(hti, area);
    ASSERT_EQ(view->getDocument().getParseError(), "") << hti;

    video::IImage* frame = drawFrame(png.c_str());
    ASSERT_NE(frame, nullptr);
    const SColor text = skin->getColor(gui::EGDC_BUTTON_TEXT);
    const SColor pane = skin->getColor(gui::EGDC_3D_HIGH_LIGHT);
    EXPECT_GT(std::abs(brightness(text) - brightness(pane)), 300)
        << "text " << rgbText(text) << " on " << rgbText(pane);
    // Text in the text colour inside the view: label, remarks and elevation, three lines with
    // a blank line between each two.
    int count = 0;
    const rect<s32> box = pixelBox(
        frame, area, [&](SColor c) { return colourNear(c, text, 40); }, &count);
    EXPECT_GT(count, 1000) << png;
    EXPECT_GT(box.getHeight(), 3 * 32) << png;
    EXPECT_TRUE(area.isPointInside(box.UpperLeftCorner) && area.isPointInside(box.LowerRightCorner))
        << png;
    frame->drop();
  }
}
