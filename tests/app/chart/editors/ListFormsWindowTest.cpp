// Libraries: veltrin_test_ui
// The airport form and the runway form after it, as the airport editor shows them, on the real
// OpenGL driver (under Xvfb) in a landscape and a portrait window: frames of the editing loop
// read back after the GUI is drawn and written as ListFormsWindowTest_<form>_<size>.png beside
// the tests.
#include "ChartElementFactories.h"
#include "ElementEditTesting.h"
#include "GuiSearch.h"
#include "SkinnedWindowTest.h"
#include "StringUtils.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

using namespace chart_database_testing;
using irr::core::recti;
using irr::video::SColor;

namespace {

// What one frame showed: its picture, the Ok button and the shown text fields and choices.
struct Shown {
  irr::video::IImage* image = nullptr;
  recti ok;
  std::vector<recti> boxes;
  std::vector<std::string> choices;  // the items of each shown choice list, joined by ";"
};

class ListFormsWindowTest : public SkinnedWindowTest,
                            public testing::WithParamInterface<irr::core::dimension2du> {
 protected:
  ListFormsWindowTest() { windowSize = GetParam(); }

  // The first frame of a new airport's form, then (after its Ok) the first frame of the runway
  // form; the test then ends the edit as a size change would.
  std::vector<Shown> showAirportForms() {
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
    const char* names[] = {"airport", "runway"};
    std::vector<Shown> frames;
    context.afterGUI = [&] {
      if (frames.size() >= 2) return;
      const std::string png =
          std::string("ListFormsWindowTest_") + names[frames.size()] + "_" + sizeName() + ".png";
      Shown shown;
      shown.image = captureFrame(driver, png.c_str());
      irr::gui::IGUIElement* root = env->getRootGUIElement();
      if (irr::gui::IGUIButton* ok = shownButton(root, L"Ok")) shown.ok = ok->getAbsolutePosition();
      for (irr::gui::IGUIElement* box : elementsOfType(root, irr::gui::EGUIET_EDIT_BOX)) {
        if (isShown(box)) shown.boxes.push_back(box->getAbsoluteClippingRect());
      }
      for (irr::gui::IGUIElement* element : elementsOfType(root, irr::gui::EGUIET_COMBO_BOX)) {
        auto* combo = static_cast<irr::gui::IGUIComboBox*>(element);
        if (!isShown(combo)) continue;
        std::string items;
        for (irr::u32 i = 0; i < combo->getItemCount(); ++i) {
          items += (i ? ";" : "") + convertWStringToUtf8String(combo->getItem(i));
        }
        shown.choices.push_back(items);
      }
      frames.push_back(shown);
    };
    context.onFrame = [&](int frame) {
      if (frame == 1) {
        if (irr::gui::IGUIButton* ok = shownButton(env->getRootGUIElement(), L"Ok")) context.queueClick(ok);
      }
      context.screenChangeWaits = frame >= 3;
    };
    factories.table()[IChartElement::AIRPORT]->edit(&chart, true, 0, nullptr);
    return frames;
  }

  std::string sizeName() const {
    return std::to_string(windowSize.Width) + "x" + std::to_string(windowSize.Height);
  }
};

bool isConfirmBlue(SColor c) {
  return c.getBlue() > 200 && c.getRed() < 120;
}

}  // namespace

TEST_P(ListFormsWindowTest, TheAirportAndRunwayFormsAreDrawnWithTheirFields) {
  std::vector<Shown> frames = showAirportForms();
  ASSERT_EQ(frames.size(), 2u);
  const recti screen(0, 0, int(windowSize.Width), int(windowSize.Height));
  const size_t textFields[] = {10, 13};  // of the airport form and of the runway form
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "airport form" : "runway form");
    const Shown& shown = frames[i];
    ASSERT_NE(shown.image, nullptr);
    EXPECT_TRUE(screen.isRectCollided(shown.ok));
    EXPECT_GT(countPixels(shown.image, shown.ok, isConfirmBlue), shown.ok.getArea() / 4)
        << "the confirmation button is drawn";
    // Every text field on the screen (a long form scrolls) shows a box that stands out from
    // the frame behind it.
    ASSERT_FALSE(shown.boxes.empty());
    EXPECT_LE(shown.boxes.size(), textFields[i]);
    for (const recti& box : shown.boxes) {
      recti visible = box;
      visible.clipAgainst(screen);
      if (visible.getArea() == 0) continue;
      const SColor inside =
          shown.image->getPixel(irr::u32(visible.getCenter().X), irr::u32(visible.getCenter().Y));
      EXPECT_FALSE(colourNear(inside, SColor(255, 128, 128, 128), 8))
          << "box at " << box.UpperLeftCorner.X << "," << box.UpperLeftCorner.Y;
    }
  }
  EXPECT_TRUE(frames[0].choices.empty());
  EXPECT_EQ(frames[1].choices, std::vector<std::string>{"SOLID;CRACKED;GRASS;WATER"})
      << "the surfaces offered";
  for (Shown& shown : frames) shown.image->drop();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ListFormsWindowTest,
                         testing::Values(irr::core::dimension2du(1280, 800),
                                         irr::core::dimension2du(480, 800)),
                         [](const testing::TestParamInfo<irr::core::dimension2du>& info) {
                           return std::to_string(info.param.Width) + "x" +
                                  std::to_string(info.param.Height);
                         });
