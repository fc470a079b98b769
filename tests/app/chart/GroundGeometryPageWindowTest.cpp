// Libraries: veltrin_test_ui
#include "CHyperTextElement.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "GroundGeometryElement.h"
#include "Skin.h"
#include "SkinnedWindowTest.h"
#include "TestFonts.h"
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

class GroundGeometryPageWindowTest : public SkinnedWindowTest {
 protected:
  GroundGeometryPageWindowTest() { windowSize = core::dimension2du(1280, 800); }

  void SetUp() override {
    SkinnedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    fmgr = makeFontManager(device);
    font = loadGeneratedFont(fmgr, "DejaVuSans.fnt");
    ASSERT_NE(font, nullptr) << "the generated font is missing: build the sdff_fonts target";
    // Text about 32 pixels from line to line.
    const f32 s = 32.f / f32(font->getFontDefintion().lineHeight);
    font->setDefaultScale(core::vector2df(s, s));
  }

  void beforeClose() override { delete fmgr; }

  FlexibleFontManager* fmgr = nullptr;
  FlexibleFont* font = nullptr;
};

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

  const rect<s32> area(80, 60, 1200, 740);
  struct Mode {
    Skin::Mode mode;
    const char* png;
  };
  for (const Mode& m : {Mode{Skin::DARK, "GroundGeometryPageWindowTest_dark.png"},
                        Mode{Skin::LIGHT, "GroundGeometryPageWindowTest_light.png"}}) {
    skin->setMode(m.mode);
    CHyperTextElement* view = new CHyperTextElement(device, area, hti.data(), hti.size(), 0, 0,
                                                    nullptr, nullptr, nullptr, -1);
    view->drop();
    view->setFlexibleFont(font);
    ASSERT_EQ(view->getDocument().getParseError(), "") << hti;

    video::IImage* frame = drawFrame(m.png);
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
    EXPECT_GT(count, 1000) << m.png;
    EXPECT_GT(box.getHeight(), 3 * 32) << m.png;
    EXPECT_TRUE(area.isPointInside(box.UpperLeftCorner) && area.isPointInside(box.LowerRightCorner))
        << m.png;
    frame->drop();
    view->setFlexibleFont(nullptr);
    view->remove();
  }
}
