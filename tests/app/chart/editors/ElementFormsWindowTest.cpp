// Libraries: veltrin_test_ui
// The VOR and point-of-interest forms as their editors show them, on the real OpenGL driver
// (under Xvfb) in a landscape and a portrait window: one frame of the editing loop, read back
// after the GUI is drawn and written as ElementFormsWindowTest_<kind>_<size>.png beside the
// tests.
#include "ChartElementFactories.h"
#include "ElementEditTesting.h"
#include "GuiSearch.h"
#include "SkinnedWindowTest.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

using namespace chart_database_testing;
using irr::core::recti;
using irr::video::SColor;

namespace {

class ElementFormsWindowTest : public SkinnedWindowTest,
                               public testing::WithParamInterface<irr::core::dimension2du> {
 protected:
  ElementFormsWindowTest() { windowSize = GetParam(); }

  // The first frame of a new element's form of that kind, at the given position; the test then
  // ends the edit as a size change would.
  struct Shown {
    irr::video::IImage* image = nullptr;
    recti ok;
    std::vector<recti> boxes;
  };
  Shown showNewForm(IChartElement::Type type, const std::string& png, ChartPosition* position) {
    TempFolder temp;
    writeFile(temp / "data/data.ini", "");
    EditContext context(device, temp.path());
    ChartElementFactoryTable factories(&context);
    ChartDatabaseEnvironment chartEnv;
    chartEnv.context = &context;
    chartEnv.factories = factories.table();
    testing::internal::CaptureStdout();
    ExtendedChart chart(chartEnv, false, nullptr, 1000, 8);
    testing::internal::GetCapturedStdout();
    Shown shown;
    context.afterGUI = [&] {
      if (shown.image) return;
      shown.image = captureFrame(driver, png.c_str());
      irr::gui::IGUIElement* root = env->getRootGUIElement();
      if (irr::gui::IGUIButton* ok = shownButton(root, L"Ok")) shown.ok = ok->getAbsolutePosition();
      for (irr::gui::IGUIElement* box : elementsOfType(root, irr::gui::EGUIET_EDIT_BOX)) {
        if (isShown(box)) shown.boxes.push_back(box->getAbsoluteClippingRect());
      }
    };
    context.onFrame = [&](int frame) { context.screenChangeWaits = frame >= 2; };
    factories.table()[type]->edit(&chart, true, 0, position);
    return shown;
  }

  std::string sizeName() const {
    return std::to_string(windowSize.Width) + "x" + std::to_string(windowSize.Height);
  }
};

bool isConfirmBlue(SColor c) {
  return c.getBlue() > 200 && c.getRed() < 120;
}

}  // namespace

TEST_P(ElementFormsWindowTest, TheVorAndPointOfInterestFormsAreDrawnWithTheirFields) {
  ChartPosition at(8.6, 49.9);
  struct Form {
    IChartElement::Type type;
    const char* name;
    size_t boxes;  // text fields of the form
  };
  for (const Form& form : {Form{IChartElement::VOR, "vor", 10}, Form{IChartElement::POI, "poi", 4}}) {
    const std::string png = std::string("ElementFormsWindowTest_") + form.name + "_" + sizeName() + ".png";
    SCOPED_TRACE(png);
    Shown shown = showNewForm(form.type, png, &at);
    ASSERT_NE(shown.image, nullptr);
    const recti screen(0, 0, int(windowSize.Width), int(windowSize.Height));
    EXPECT_TRUE(colourNear(shown.image->getPixel(0, 0), SColor(255, 128, 128, 128), 8))
        << "the form stands on the grey frame: " << rgbText(shown.image->getPixel(0, 0));
    EXPECT_TRUE(screen.isRectCollided(shown.ok));
    EXPECT_GT(countPixels(shown.image, shown.ok, isConfirmBlue), shown.ok.getArea() / 4)
        << "the confirmation button is drawn";
    // Every text field on the screen (a long form scrolls) shows a box that stands out from
    // the frame behind it.
    ASSERT_FALSE(shown.boxes.empty());
    EXPECT_LE(shown.boxes.size(), form.boxes);
    for (const recti& box : shown.boxes) {
      recti visible = box;
      visible.clipAgainst(screen);
      if (visible.getArea() == 0) continue;
      const SColor inside = shown.image->getPixel(irr::u32(visible.getCenter().X), irr::u32(visible.getCenter().Y));
      EXPECT_FALSE(colourNear(inside, SColor(255, 128, 128, 128), 8))
          << "box at " << box.UpperLeftCorner.X << "," << box.UpperLeftCorner.Y;
    }
    shown.image->drop();
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ElementFormsWindowTest,
                         testing::Values(irr::core::dimension2du(1280, 800),
                                         irr::core::dimension2du(480, 800)),
                         [](const testing::TestParamInfo<irr::core::dimension2du>& info) {
                           return std::to_string(info.param.Width) + "x" +
                                  std::to_string(info.param.Height);
                         });
