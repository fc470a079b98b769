// The main menu stand-in's calibration and flight-plan buttons on the engine's null device: their
// places and labels (the calibration button's from the attitude sensor), and what a press runs.
#include "IniFile.h"
#include "MainMenuStandIn.h"
#include "PanelServicesTestContext.h"
#include "engine/GuiSearch.h"
#include "engine/NullDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a panel manager on a null screen and checks two buttons of its menu: where they stand,
// what they say and what a click on them runs. Opening makes the screen, then a context with an
// attitude sensor, then an empty layout, and the tests work on the menu that this load leaves.
// Clicks go in as GUI events through the manager's processEvent, with the button as caller. The
// context is built on the screen's device, so it has to go before the screen, both when a test
// opens a second size and at the end.
struct CalibButton : ::testing::Test {
  std::unique_ptr<NullScreen> screen;
  std::unique_ptr<PanelServicesTestContext> ctx;

  MainMenuStandIn* open(irr::u32 width, irr::u32 height) {
    ctx.reset();
    screen = std::make_unique<NullScreen>(width, height);
    ctx = std::make_unique<PanelServicesTestContext>(screen->device,
                                                     std::vector<ISensorData::Type>{ISensorData::ATTITUDE_DATA});
    // Set before loadChart, because the menu made there is laid out for one orientation. A square
    // screen counts as landscape.
    ctx->portrait = height > width;
    ctx->loadChart();  // an empty layout, with its menu
    return ctx->panels->getMenu();
  }
  void TearDown() override { ctx.reset(); }

  // Returns the manager's own answer, which is false when the event goes no further. The menu must
  // be the one of the latest layout.
  bool press(MainMenuStandIn* menu) {
    irr::SEvent click{};
    click.EventType = irr::EET_GUI_EVENT;
    click.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
    click.GUIEvent.Caller = menu->getCalibButton();
    return ctx->panels->processEvent(click);
  }
};

}  // namespace

TEST_F(CalibButton, SitsBesideTheMenuButtonAndTakesTheAttitudeSensorsLabel) {
  struct Case {
    irr::u32 width, height;
    irr::core::rect<int> place;
  };
  // The button is 40 high at the bottom edge in both: a tenth of the width in landscape (1152 -
  // 1024 = 128), a fifth in portrait (640 - 480 = 160).
  for (const Case& c : {Case{1280, 800, {1024, 760, 1152, 800}}, Case{800, 1280, {480, 1240, 640, 1280}}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    MainMenuStandIn* menu = open(c.width, c.height);
    ASSERT_NE(menu, nullptr);
    irr::gui::IGUIButton* button = menu->getCalibButton();
    EXPECT_EQ(button->getAbsolutePosition(), c.place);
    EXPECT_EQ(std::wstring(button->getText()), L"Calib.");
    // The sensor serving attitude asks for its own label, once the menu hears of it.
    ctx->sensors.sensor->calibLabel = L"A/P";
    EXPECT_EQ(std::wstring(button->getText()), L"Calib.");
    ctx->panels->OnSensorChanged();
    EXPECT_EQ(std::wstring(button->getText()), L"A/P");
    // A menu made for a new layout asks at once.
    menu = (ctx->loadChart(), ctx->panels->getMenu());
    EXPECT_EQ(std::wstring(menu->getCalibButton()->getText()), L"A/P");
    menu->setVisible(false);
    EXPECT_FALSE(menu->getCalibButton()->isVisible());
  }
}

TEST_F(CalibButton, RunsTheSensorsCalibrationWithScreenChangesHeldOrSaysThereIsNone) {
  MainMenuStandIn* menu = open(1280, 800);
  ASSERT_NE(menu, nullptr);
  // Starts at -1 so that a calibration that did not run differs from one that ran without a hold.
  int holdsDuringCalibration = -1;
  bool handled = true;
  // Runs inside press and so sees the hold count of that moment. It takes handled by reference,
  // which lets the second press answer false.
  ctx->sensors.sensor->calibrate = [&] {
    holdsDuringCalibration = ctx->resizeHolds;
    return handled;
  };
  EXPECT_FALSE(press(menu));
  EXPECT_EQ(holdsDuringCalibration, 1);
  EXPECT_EQ(ctx->resizeHolds, 0);
  EXPECT_TRUE(takeMessageBoxTexts(screen->device->getGUIEnvironment()).empty());

  handled = false;
  EXPECT_FALSE(press(menu));
  EXPECT_EQ(ctx->resizeHolds, 0);
  EXPECT_EQ(takeMessageBoxTexts(screen->device->getGUIEnvironment()),
            std::vector<std::wstring>{L"The sensor currently in use does not support calibration."});
}

using FlightPlanButton = CalibButton;

TEST_F(FlightPlanButton, SitsAtItsPlaceAndOpensWhatItWasGiven) {
  struct Case {
    irr::u32 width, height;
    irr::core::rect<int> place;
    const wchar_t* label;  // "FPL" where "FlightPlan" is wider than 0.9 of the button
  };
  // At 200 x 160 the button is 20 wide, which leaves 0.9 * 20 = 18 pixels for the label.
  const Case cases[] = {{1280, 800, {512, 760, 640, 800}, L"FlightPlan"},
                        {800, 1280, {640, 0, 800, 40}, L"FlightPlan"},
                        {200, 160, {80, 120, 100, 160}, L"FPL"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    MainMenuStandIn* menu = open(c.width, c.height);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getFlightPlanButton(), nullptr);  // nothing to open: no button
    int opened = 0;
    // The callback counts into this round's variable, so the button must not be clicked after the
    // round.
    menu->setFlightPlanButton(-1, [&] { ++opened; });
    irr::gui::IGUIButton* button = menu->getFlightPlanButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getAbsolutePosition(), c.place);
    EXPECT_EQ(std::wstring(button->getText()), c.label);
    irr::SEvent click{};
    click.EventType = irr::EET_GUI_EVENT;
    click.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
    click.GUIEvent.Caller = button;
    EXPECT_FALSE(ctx->panels->processEvent(click));
    EXPECT_EQ(opened, 1);
    // Not from behind the manual.
    ctx->panels->setManualVisible();
    EXPECT_FALSE(ctx->panels->processEvent(click));
    EXPECT_EQ(opened, 1);
  }
}
