// Libraries: veltrin_test_panels
// What the user does with the 3D view: its buttons, pinches, drags and taps, the options window
// with its stores into the layout and the preferences, and the preference profiles; events as
// the engine and the touch carrier deliver them, on the null device.
#include "CHyperTextElement.h"
#include "ConeTerrainFolder.h"
#include "GUI.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "TestMenu.h"
#include "Map3D.h"
#include "Map3DFactory.h"
#include "PanelServicesTestContext.h"
#include "TerrainManager.h"
#include "Timing.h"
#include "WindowClosing.h"
#include "engine/NullDevice.h"
#include "engine/UserInput.h"
#include "records/Altitude_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using irr::core::rect;

// Degrees per radian: the view gives its field of view in radians, while the tables here state
// degrees.
constexpr double kDeg = 57.29577950560105;

// The event names the element as its caller and is handed straight to the view. The element's
// place and visibility play no part, so a test can click a button that is hidden.
irr::SEvent click(irr::gui::IGUIElement* element) {
  return guiEvent(irr::gui::EGET_BUTTON_CLICKED, element);
}

irr::SEvent touch(compat::ETOUCH_INPUT_EVENT kind, std::size_t id, int x, int y) {
  return compat::makeTouch(kind, id, x, y);
}

// The cast is not checked: the id must name a check box in the options file.
irr::gui::IGUICheckBox* checkBox(Map3D& map, const char* id) {
  return static_cast<irr::gui::IGUICheckBox*>(map.getOptionElement(id));
}

// A view alone, drawn into the rectangle so that it knows its panel.
struct ViewFixture {
  explicit ViewFixture(rect<int> panel = rect<int>(0, 0, 1280, 800))
      : screen(1280, 800), ctx(screen.device, {}), map(&ctx, Map3DSettings()) {
    // Presses and touches are tested against the rectangle of the last drawing, so an event sent
    // before this call would have no panel to fall into.
    map.render(panel);
  }
  // True means the view passes the event on, false that it consumed it.
  bool send(const irr::SEvent& e) { return map.processEvent(e); }
  // The index is one of the enum values below.
  bool clickButton(int index) { return send(click(map.getButtons()[index])); }
  bool mouse(irr::EMOUSE_INPUT_EVENT kind, int x, int y, bool leftDown) {
    return send(mouseEvent(kind, x, y, leftDown));
  }
  // A press and release at one point.
  void tap(int x, int y) {
    // Both halves of a tap are passed on, even when the view reacts to them.
    EXPECT_TRUE(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, x, y, true));
    EXPECT_TRUE(mouse(irr::EMIE_LMOUSE_LEFT_UP, x, y, false));
  }
  // The order of the members matters: the context needs the screen's device and the map needs the
  // context. They are destroyed in reverse, so the map goes first.
  NullScreen screen;
  PanelServicesTestContext ctx;
  Map3D map;
};

// The values are positions in getButtons(), which is also the order of the column from top to
// bottom. A button added or moved in the view must be changed here too.
enum { QNH = 0, PLUS, CENTRE, MINUS, OPTIONS, HELP };

}  // namespace

TEST(Map3DInput, TheZoomButtonsStepBetweenChaseViewPilotViewAndZoom) {
  ViewFixture f;
  // The rows build on each other: each one starts from the state the row before it left.
  struct Step {
    int button;
    int mode;
    // A minus from the pilot view enters the chase view at 0, and each further click moves by the
    // model size, 20. A plus at 0 gives -20, which is the pilot view. From there the field of view
    // loses 10 degrees per zoom step: zoom 3 gives 70 - 30 = 40. At zoom 6 another plus changes
    // nothing.
    double chase, zoom, fieldOfView;  // fieldOfView in degrees
  };
  // Model size 20, from the pilot view.
  const Step steps[] = {
      {MINUS, Map3D::CHASE, 0, 0, 70},        {MINUS, Map3D::CHASE, 20, 0, 70},
      {PLUS, Map3D::CHASE, 0, 0, 70},         {PLUS, Map3D::PILOT, -20, 0, 70},
      {PLUS, Map3D::PILOT_ZOOMED, -20, 1, 60}, {PLUS, Map3D::PILOT_ZOOMED, -20, 2, 50},
      {PLUS, Map3D::PILOT_ZOOMED, -20, 3, 40}, {PLUS, Map3D::PILOT_ZOOMED, -20, 4, 30},
      {PLUS, Map3D::PILOT_ZOOMED, -20, 5, 20}, {PLUS, Map3D::PILOT_ZOOMED, -20, 6, 10},
      {PLUS, Map3D::PILOT_ZOOMED, -20, 6, 10}, {MINUS, Map3D::PILOT_ZOOMED, -20, 5, 20},
      {MINUS, Map3D::PILOT_ZOOMED, -20, 4, 30}, {MINUS, Map3D::PILOT_ZOOMED, -20, 3, 40},
      {MINUS, Map3D::PILOT_ZOOMED, -20, 2, 50}, {MINUS, Map3D::PILOT_ZOOMED, -20, 1, 60},
      {MINUS, Map3D::PILOT, -20, 0, 70},
  };
  // The table's first row assumes this starting view.
  ASSERT_EQ(f.map.getViewMode(), Map3D::PILOT);
  int i = 0;
  for (const Step& s : steps) {
    // The trace shows the row's index, since many rows look alike.
    SCOPED_TRACE(i++);
    EXPECT_FALSE(f.clickButton(s.button)) << "consumed";
    EXPECT_EQ(f.map.getViewMode(), s.mode);
    EXPECT_DOUBLE_EQ(f.map.getChaseDistance(), s.chase);
    EXPECT_DOUBLE_EQ(f.map.getZoom(), s.zoom);
    EXPECT_NEAR(f.map.getFieldOfView() * kDeg, s.fieldOfView, 1e-4);
  }
}

TEST(Map3DInput, TwoFingersMoveTheCameraOrZoomThePilotView) {
  struct Case {
    const char* name;
    int minusClicks, plusClicks;  // from the pilot view: the start of the gesture
    int from, to;                 // finger distance in pixels
    int mode;
    // A new pilot view holds a chase distance of -39, which plus clicks and zooming leave alone.
    // Rows that went through the chase view start from 0 or -20 instead.
    double chase, zoom, fieldOfView;
  };
  // What counts is the change relative to the starting distance. In the chase rows it is
  // multiplied by the model size of 20: 200 to 300 px is +0.5 and brings the camera 10 closer, 200
  // to 100 px is -0.5, counts double and gives +20, and 200 to 400 px is +1, giving -20 and so the
  // pilot view. Below zoom 1 the mode is the plain pilot view with its 70 degrees, even at zoom
  // 0.5.
  const Case cases[] = {
      {"zoom 1 spread to 300 px", 0, 1, 200, 300, Map3D::PILOT_ZOOMED, -39, 1.5, 55},
      {"zoom 1 closed to 150 px counts double", 0, 1, 200, 150, Map3D::PILOT, -39, 0.5, 70},
      {"zoom 1 closed below zoom 0", 0, 1, 200, 20, Map3D::PILOT, -39, 0, 70},
      {"zoom 5 spread past 6", 0, 5, 200, 600, Map3D::PILOT_ZOOMED, -39, 6, 10},
      {"pilot view spread by more than half", 0, 0, 200, 320, Map3D::PILOT_ZOOMED, -39, 1, 60},
      {"pilot view spread by half", 0, 0, 200, 300, Map3D::PILOT, -39, 0, 70},
      {"pilot view closed by more than half", 1, 1, 200, 80, Map3D::CHASE, 0, 0, 70},
      {"chase spread brings the camera closer", 1, 0, 200, 300, Map3D::CHASE, -10, 0, 70},
      {"chase closed moves it away twice as fast", 1, 0, 200, 100, Map3D::CHASE, 20, 0, 70},
      {"chase spread into the pilot view", 1, 0, 200, 400, Map3D::PILOT, -20, 0, 70},
      {"fingers starting on one point", 0, 1, 0, 300, Map3D::PILOT_ZOOMED, -39, 1, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own view, so no zoom, chase distance or held finger carries over.
    ViewFixture f;
    // Minus then plus from the pilot view leaves the chase view at 0; plus alone zooms.
    for (int i = 0; i < c.minusClicks; ++i) f.clickButton(MINUS);
    // The plus clicks must follow the minus clicks: one minus and one plus return to the pilot
    // view, but with a chase distance of -20.
    for (int i = 0; i < c.plusClicks; ++i) f.clickButton(PLUS);
    if (c.minusClicks && c.plusClicks) {
      ASSERT_EQ(f.map.getViewMode(), Map3D::PILOT);
    }
    // The fingers start evenly around x = 640, at 540 and 740 for 200 px. Only the second one
    // moves, so its target x0 + c.to makes the distance exactly c.to, and even 600 px ends at
    // 1140, inside the panel.
    const int x0 = 640 - c.from / 2, y = 400;
    EXPECT_TRUE(f.send(touch(compat::ETIE_PRESSED_DOWN, 0, x0, y)));
    EXPECT_TRUE(f.send(touch(compat::ETIE_PRESSED_DOWN, 1, x0 + c.from, y)));
    // The whole movement comes as one event, so the result depends on the start and end distances
    // and not on steps between them.
    EXPECT_TRUE(f.send(touch(compat::ETIE_MOVED, 1, x0 + c.to, y)));
    EXPECT_EQ(f.map.getViewMode(), c.mode);
    EXPECT_DOUBLE_EQ(f.map.getChaseDistance(), c.chase);
    EXPECT_DOUBLE_EQ(f.map.getZoom(), c.zoom);
    EXPECT_NEAR(f.map.getFieldOfView() * kDeg, c.fieldOfView, 1e-4);
    // Covers the case of both fingers on one point, where a ratio to the starting distance would
    // divide by zero.
    EXPECT_TRUE(std::isfinite(f.map.getChaseDistance()) && std::isfinite(f.map.getZoom()));
    // While two fingers are down the mouse events they cause are not the view's.
    f.mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 100, 100, true);
    // Clicks sent to the view do not show the buttons, only a press does. Buttons still hidden
    // here mean that the press was ignored.
    EXPECT_FALSE(f.map.areButtonsShown());
    // The fingers are lifted one by one, and the mouse is tried again only after the second.
    EXPECT_TRUE(f.send(touch(compat::ETIE_LEFT_UP, 1, x0 + c.to, y)));
    EXPECT_TRUE(f.send(touch(compat::ETIE_LEFT_UP, 0, x0, y)));
    f.mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 100, 100, true);
    EXPECT_TRUE(f.map.areButtonsShown()) << "both fingers up: the mouse is handled again";
  }
}

TEST(Map3DInput, TouchesOfAThirdFingerOrOutsideThePanelAreIgnored) {
  ViewFixture f(rect<int>(0, 0, 640, 400));
  // Starting at zoom 1 makes a wrongly accepted pinch visible, whether it would raise or lower the
  // zoom.
  f.clickButton(PLUS);
  EXPECT_TRUE(f.send(touch(compat::ETIE_PRESSED_DOWN, 0, 200, 200)));
  EXPECT_TRUE(f.send(touch(compat::ETIE_PRESSED_DOWN, 2, 400, 200)));
  // Were finger 2 taken as the second one, its distance to finger 0 would go from 200 to 400 px
  // and the zoom would change.
  EXPECT_TRUE(f.send(touch(compat::ETIE_MOVED, 2, 600, 200)));
  EXPECT_TRUE(f.send(touch(compat::ETIE_PRESSED_DOWN, 1, 640, 200))) << "x = 640 lies outside";
  EXPECT_TRUE(f.send(touch(compat::ETIE_MOVED, 1, 700, 200)));
  // One check covers both cases, the third finger and the one outside, since either would have
  // moved the zoom from 1.
  EXPECT_DOUBLE_EQ(f.map.getZoom(), 1.0);
  EXPECT_EQ(f.map.getViewMode(), Map3D::PILOT_ZOOMED);
}

TEST(Map3DInput, ADragTurnsTheChaseViewByTheWidthAndKeepsTheTurnWhenReleased) {
  // The panel is twice as high as wide, so a division by the wrong side gives a different angle.
  ViewFixture f(rect<int>(0, 0, 400, 800));
  f.clickButton(MINUS);
  ASSERT_EQ(f.map.getViewMode(), Map3D::CHASE);
  EXPECT_TRUE(f.mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 100, 300, true));
  EXPECT_TRUE(f.map.areButtonsShown());
  EXPECT_TRUE(f.mouse(irr::EMIE_MOUSE_MOVED, 200, 300, true));
  // 100 / 400 of the width times 45 degrees is 11.25.
  EXPECT_FLOAT_EQ(f.map.getDragYaw(), 11.25f) << "100 px of a 400 px wide panel";
  EXPECT_FLOAT_EQ(f.map.getDragPitch(), 0.f);
  EXPECT_TRUE(f.mouse(irr::EMIE_MOUSE_MOVED, 200, 380, true));
  // 80 / 400 * 45 = 9; divided by the height of 800 it would be 4.5.
  EXPECT_FLOAT_EQ(f.map.getDragPitch(), 9.f) << "80 px divided by the width, not the height";
  // While the button is held the turn is kept apart as the drag's. The user's turn changes only on
  // release.
  EXPECT_FLOAT_EQ(f.map.getUserYaw(), 0.f);
  EXPECT_TRUE(f.mouse(irr::EMIE_LMOUSE_LEFT_UP, 200, 380, false));
  // The release adds the drag to the user's turn and clears the drag, so the view does not jump or
  // count the turn twice.
  EXPECT_FLOAT_EQ(f.map.getUserYaw(), 11.25f);
  EXPECT_FLOAT_EQ(f.map.getUserPitch(), 9.f);
  EXPECT_FLOAT_EQ(f.map.getDragYaw(), 0.f);

  // A second press without a movement since the first (its release was missed) keeps no turn.
  f.mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 100, 300, true);
  // Taken as a drag, the 200 px between the two presses would add 22.5 degrees.
  f.mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 300, 300, true);
  EXPECT_FLOAT_EQ(f.map.getUserYaw(), 11.25f);
  EXPECT_FLOAT_EQ(f.map.getUserPitch(), 9.f);
  // The release is at the place of the last press and so adds nothing itself.
  f.mouse(irr::EMIE_LMOUSE_LEFT_UP, 300, 300, false);

  // Centre clears every turn; in the pilot view a drag turns nothing.
  EXPECT_FALSE(f.clickButton(CENTRE));
  EXPECT_FLOAT_EQ(f.map.getUserYaw(), 0.f);
  EXPECT_FLOAT_EQ(f.map.getUserPitch(), 0.f);
  // Chase distance 0 is one plus away from the pilot view.
  f.clickButton(PLUS);
  ASSERT_EQ(f.map.getViewMode(), Map3D::PILOT);
  f.mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 100, 300, true);
  f.mouse(irr::EMIE_MOUSE_MOVED, 200, 300, true);
  f.mouse(irr::EMIE_LMOUSE_LEFT_UP, 200, 300, false);
  EXPECT_FLOAT_EQ(f.map.getDragYaw(), 0.f);
  EXPECT_FLOAT_EQ(f.map.getUserYaw(), 0.f);
}

TEST(Map3DInput, ATapTurnsTheViewOnlyOnceAPressHasEnded) {
  // 1280 x 800: the buttons (125 px square) leave the top 50 px of the right edge free.
  ViewFixture f;
  f.clickButton(MINUS);
  struct Tap {
    const char* name;
    // Hides the buttons before the tap, which puts the view back to where a tap only shows them.
    bool hideFirst;
    int x, y;
    double yaw, pitch;  // the change of the user's turn, degrees
  };
  // A tap turns by its offset from the panel's centre, with both directions divided by the width:
  // at (1270, 20) the yaw changes by -630 / 1280 * 45, about -22.1 degrees, and the pitch by 380 /
  // 1280 * 45, about 13.4. The rows run on one view and in this order, since a tap counts only
  // after an earlier one has shown the buttons.
  const Tap taps[] = {
      {"the first tap only shows the buttons", false, 1270, 20, 0, 0},
      {"near the right edge", false, 1270, 20, (640 - 1270) / 1280.0 * 45,
       (400 - 20) / 1280.0 * 45},
      {"in the centre", false, 640, 400, 0, 0},
      {"after the buttons went", true, 1270, 20, 0, 0},
      {"armed again", false, 1270, 20, (640 - 1270) / 1280.0 * 45, (400 - 20) / 1280.0 * 45},
  };
  for (const Tap& t : taps) {
    SCOPED_TRACE(t.name);
    if (t.hideFirst) f.map.OnHideGUI();
    // The turns add up over the taps, so each row compares with the value just before its own tap.
    const float yaw = f.map.getUserYaw(), pitch = f.map.getUserPitch();
    f.tap(t.x, t.y);
    EXPECT_NEAR(f.map.getUserYaw() - yaw, t.yaw, 1e-4);
    EXPECT_NEAR(f.map.getUserPitch() - pitch, t.pitch, 1e-4);
  }
}

TEST(Map3DInput, APressShowsTheSixButtonsInAColumnAtTheRightEdge) {
  // The panel does not start at the origin, so a button placed without the panel's offset would
  // show up in the rectangles below.
  ViewFixture f(rect<int>(100, 50, 700, 650));
  for (irr::gui::IGUIButton* b : f.map.getButtons()) EXPECT_FALSE(b->isVisible());
  EXPECT_TRUE(f.mouse(irr::EMIE_MOUSE_MOVED, 300, 300, false));
  EXPECT_FALSE(f.map.areButtonsShown()) << "a movement alone shows nothing";
  f.mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 100, 300, true);
  EXPECT_FALSE(f.map.areButtonsShown()) << "on the edge, outside";
  // The same press as before except for x, now inside the panel.
  f.mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 300, 300, true);
  ASSERT_TRUE(f.map.areButtonsShown());
  // Width: 1.25 x 100 (the recommended width) under 0.3 x 600 and 0.15 x 1280; height 100.
  for (int i = 0; i < 6; ++i) {
    const irr::gui::IGUIButton* b = f.map.getButtons()[i];
    EXPECT_TRUE(b->isVisible());
    // The column ends at the panel's right edge, 700 - 125 = 575, and six buttons of 100 px fill
    // the height from 50 to 650.
    EXPECT_EQ(b->getAbsolutePosition(), rect<int>(575, 50 + 100 * i, 700, 150 + 100 * i)) << i;
  }
}

TEST(Map3DInput, OnlyThePlusMinusCentreOkAndApplyToAllClicksAreConsumed) {
  ViewFixture f;
  // The options and help rows need this window and the manual, so the test stops here if either is
  // absent.
  ASSERT_NE(f.map.getOptionsWindow(), nullptr);
  ASSERT_NE(f.ctx.panels->getManualView(), nullptr);
  // It stands for an element that is not the view's: its click must be passed on.
  irr::gui::IGUIButton* other = f.screen.env->addButton(rect<int>(0, 0, 10, 10));
  std::vector<std::string> pages;
  f.ctx.frameService = [&] {
    // The manual's modal loop runs until the user closes it.
    pages.push_back(f.ctx.panels->getManualView()->getDocument().getCurrentFile());
    // Hiding the window ends the manual's loop after one frame. Without it the click on a help
    // button would not return.
    f.ctx.panels->getManualWindow()->setVisible(false);
    return 0;
  };
  const auto& b = f.map.getButtons();
  auto option = [&](const char* id) { return f.map.getOptionElement(id); };
  struct Click {
    const char* name;
    irr::gui::IGUIElement* element;
    // The value processEvent must return: true for a click that is passed on.
    bool passed, buttonsShown, optionsShown;
    const char* page;
  };
  // The order of the rows matters: the options' own help, cancel, Ok and apply to all each need
  // the window that an earlier options row opened, and a row's state is where the next one starts.
  const Click clicks[] = {
      {"QNH", b[QNH], true, false, false, nullptr},
      {"plus", b[PLUS], false, true, false, nullptr},
      {"minus", b[MINUS], false, true, false, nullptr},
      {"centre", b[CENTRE], false, true, false, nullptr},
      {"another panel's button", other, true, false, false, nullptr},
      {"options", b[OPTIONS], true, false, true, nullptr},
      {"the options' help", option("boptHelp"), true, false, true, "Map3DOptions.hti"},
      {"cancel", option("boptCancel"), true, false, false, nullptr},
      {"help", b[HELP], true, false, false, "Map3D.hti"},
      {"options again", b[OPTIONS], true, false, true, nullptr},
      {"Ok", option("boptOk"), false, false, false, nullptr},
      {"options once more", b[OPTIONS], true, false, true, nullptr},
      {"apply to all", option("bapplyall"), false, false, false, nullptr},
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.name);
    // An id that the options file does not have gives a null element and ends the test here.
    ASSERT_NE(c.element, nullptr);
    // The buttons are up when the click comes, unless the options window holds the focus.
    f.tap(300, 300);
    // Cleared after the tap, so that what is compared below comes from this click alone.
    pages.clear();
    EXPECT_EQ(f.send(click(c.element)), c.passed);
    EXPECT_EQ(f.map.areButtonsShown(), c.buttonsShown);
    // The flag and the real visibility of every button must agree.
    for (irr::gui::IGUIButton* button : b) EXPECT_EQ(button->isVisible(), c.buttonsShown);
    EXPECT_EQ(f.map.getOptionsWindow()->isVisible(), c.optionsShown);
    // The whole list is compared, so a page opened twice fails just as a missing one does.
    EXPECT_EQ(pages, c.page ? std::vector<std::string>{c.page} : std::vector<std::string>{});
  }
  EXPECT_TRUE(f.send(guiEvent(irr::gui::EGET_CHECKBOX_CHANGED, option("cterrain"))));
  EXPECT_TRUE(f.send(keyEvent(irr::KEY_PLUS, true, L'+'))) << "keys are not the view's";
}

TEST(Map3DInput, InputWhileTheOptionsWindowHasTheFocusIsIgnored) {
  ViewFixture f;
  // Zoom 1 is the value the ignored pinch below must leave alone.
  f.clickButton(PLUS);
  f.send(click(f.map.getButtons()[OPTIONS]));
  ASSERT_TRUE(f.map.getOptionsWindow()->isVisible());
  // The window's focus is what blocks the input, so it is checked as well as the visibility.
  ASSERT_EQ(f.screen.env->getFocus(), f.map.getOptionsWindow());
  EXPECT_TRUE(f.mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 300, 300, true));
  EXPECT_FALSE(f.map.areButtonsShown());
  f.send(touch(compat::ETIE_PRESSED_DOWN, 0, 300, 300));
  f.send(touch(compat::ETIE_PRESSED_DOWN, 1, 500, 300));
  // The distance doubles from 200 to 400 px, which would change the zoom if the touches counted.
  f.send(touch(compat::ETIE_MOVED, 1, 700, 300));
  EXPECT_DOUBLE_EQ(f.map.getZoom(), 1.0);
  // Closed, it gives the focus back.
  f.send(click(f.map.getOptionElement("boptCancel")));
  EXPECT_EQ(f.screen.env->getFocus(), nullptr);
  // The two fingers were never lifted. Had the view counted them as down, it would now ignore this
  // press as mouse input caused by touches.
  f.mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 300, 300, true);
  EXPECT_TRUE(f.map.areButtonsShown());
}

TEST(Map3DInput, AProfileReplacesTheCurrentLayersAndProfile0GivesBackTheOwn) {
  NullScreen screen(1280, 800);
  PanelServicesTestContext ctx(screen.device, {});
  Map3DSettings settings;
  // The own layers differ from those of every profile in the table, so a mix-up of the two would
  // be noticed.
  settings.layers = Map3DLayers{false, true, false, true, false, true, false, true, true};
  Map3D map(&ctx, settings);
  const Map3DLayers own = settings.layers;
  struct Row {
    int profile;
    Map3DLayers current;
  };
  // All rows are applied to one view in turn. The rows for 5 and -1 expect profile 3's layers
  // because a number without a profile changes nothing.
  const Row rows[] = {
      {1, {true, false, true, false, true, false, false, false, false}},
      {2, {true, false, false, false, false, false, false, false, false}},
      {4, {true, false, false, false, false, false, false, true, false}},
      {0, own},
      {3, {true, false, false, false, false, false, true, false, false}},
      {5, {true, false, false, false, false, false, true, false, false}},  // no such profile
      {-1, {true, false, false, false, false, false, true, false, false}},
      {0, own},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.profile);
    map.applyOptimizedSettings(IPanel::OptimizedSettings(r.profile));
    EXPECT_TRUE(map.getLayers() == r.current);
    EXPECT_TRUE(map.getLayerSwitches().own == own) << "the own layers never change here";
  }
}

namespace {

// A layout of two 3D views (pages 0 and 1) and a 2D map, loaded from "data/config.ini" over
// the cone's terrain service, which the test services by hand on the test clock.
class Map3DLayoutTest : public ::testing::Test {
 protected:
  // Only a factory for the 3D view is registered, so the third section yields no panel. It is
  // there to show that stores meant for 3D views leave it alone. P1 differs from P0 in lowIFR,
  // which reveals what is copied between them.
  static constexpr const char* kLayout =
      "PanelCount=3\n"
      "[P0]\nFactoryIndex=0\nFactoryName=3D-Map\nPage=0\nterrain=1\nlowIFR=1\nspeedRange=60\n"
      "renderTrueAirspeed=1\n"
      "[P1]\nFactoryIndex=0\nFactoryName=3D-Map\nPage=1\nterrain=1\nlowIFR=0\n"
      "[P2]\nFactoryIndex=1\nFactoryName=2D-Map\nPage=2\nterrain=1\n";

  void SetUp() override {
    // The clock is held before anything reads it, so terrain updates depend only on the steps the
    // test makes.
    setTestClock(1000.0);
    // Set before the layout is loaded, so that the terrain service the views get is this one.
    ctx.makeTerrainManager = [this](const std::string&, bool, int type, int capacity) {
      TerrainManager::Environment env;
      // With no thread of its own the service does nothing between calls, and the test decides
      // when a cycle runs.
      env.startThread = false;
      return makeTerrainManager(&ctx, sharedConeFolder(), false, type, capacity, env);
    };
    ctx.set(std::make_unique<Position_Data>(kSummitLon + 0.02, kSummitLat, 1));
    ctx.set(std::make_unique<Altitude_Data>(3000.0, 1));
    ctx.sensors.manager->Update();
    ctx.panels->addPanelFactory(new Map3DFactory(&ctx));
    std::filesystem::create_directories(ctx.storage / "data");
    // The same text goes to the file and into the layout: the views are built from the layout in
    // memory, while the options are stored into the file.
    std::ofstream(ctx.storage / "data/config.ini") << kLayout;
    // A settings value of 3 makes the change to 0 on Ok visible, and the language shows that the
    // rest of the file survives.
    std::ofstream(ctx.storage / "data/preferences.ini") << "language=2\nsettings=3\n";
    layout.setFromString(kLayout);
    // Comes last, because building the views uses the terrain hook, the factory and the records
    // set above.
    ctx.panels->loadPanelSettingsFromIni(&layout, nullptr, true, false);
  }
  // The held clock is shared by the whole process and would otherwise still stand in later tests.
  void TearDown() override { clearTestClock(); }

  // One exchange of the terrain meshes, as the terrain thread and the main loop make it.
  void serviceTerrain() {
    // A failed ASSERT leaves only this helper, not the test that called it.
    auto* service = dynamic_cast<TerrainManager*>(ctx.panels->getTerrainManager());
    ASSERT_NE(service, nullptr);
    advanceTestClock(0.5);
    // The first update, the thread's cycle and the second update run one after another on the
    // test's thread, so the result is there when the helper returns. The clock moves on before
    // each update.
    service->Update();
    service->runThreadCycle();
    advanceTestClock(0.5);
    service->Update();
  }
  // Null if the panel is no 3D view; at() throws if there is no such panel. The pointer is good
  // only until the layout is rebuilt, after which the view must be fetched again.
  Map3D* view(int index) { return dynamic_cast<Map3D*>(ctx.panels->getPanels().at(index)); }
  // Reads the file from disk at each call, so it shows only what was stored before the call.
  IniFile saved(const char* file) { return IniFile(ctx.storage / file); }

  // Declared before the context, which uses its device, and therefore destroyed after it.
  NullScreen screen{1280, 800};
  PanelServicesTestContext ctx{screen.device, {ISensorData::POSITION_DATA,
                                               ISensorData::ALTITUDE_DATA}};
  IniFile layout;
};

}  // namespace

TEST_F(Map3DLayoutTest, OkStoresTheOptionsIntoTheViewsSectionAndDropsTheTerrainWhenCleared) {
  // Three sections but two panels: the 2D map has no factory here.
  ASSERT_EQ(ctx.panels->getPanels().size(), 2u);
  Map3D* map = view(0);
  ASSERT_NE(map, nullptr);
  serviceTerrain();
  // Both nodes must exist first, or their absence after Ok would prove nothing.
  ASSERT_NE(map->getNearTerrainNode(), nullptr);
  ASSERT_NE(map->getWideTerrainNode(), nullptr);

  EXPECT_TRUE(map->processEvent(click(map->getButtons()[OPTIONS])));
  ASSERT_TRUE(map->getOptionsWindow()->isVisible());
  // Buttons without a text are left out as well: the window's own title bar buttons are such, and
  // not all of them are shown.
  for (irr::gui::IGUIElement* e : map->getOptionsWindow()->getChildren())
    // The closer the back key uses is a hidden child of the window.
    if (!keyClosableOf(e) && (e->getType() != irr::gui::EGUIET_BUTTON || e->getText()[0] != 0)) {
      EXPECT_TRUE(e->isVisible()) << "a cleared box hides no other element";
    }
  EXPECT_TRUE(checkBox(*map, "cterrain")->isChecked()) << "the current layers are shown";
  EXPECT_TRUE(checkBox(*map, "clowIFR")->isChecked());
  // The layout does not name lowObstacles, so the box shows the default.
  EXPECT_FALSE(checkBox(*map, "clowObstacles")->isChecked());
  EXPECT_TRUE(checkBox(*map, "ctrueairspeed")->isChecked());
  // Setting a box from code sends no event. The changes therefore take effect only through the
  // click on Ok.
  checkBox(*map, "cterrain")->setChecked(false);
  checkBox(*map, "clowObstacles")->setChecked(true);
  checkBox(*map, "crenderTrueMagHeading")->setChecked(true);
  EXPECT_FALSE(map->processEvent(click(map->getOptionElement("boptOk"))));

  EXPECT_FALSE(map->getOptionsWindow()->isVisible());
  EXPECT_EQ(map->getNearTerrainNode(), nullptr) << "both terrain nodes go at once";
  EXPECT_EQ(map->getWideTerrainNode(), nullptr);
  EXPECT_FALSE(map->getLayers().terrain);
  // The stored options become the view's own layers too, so a later return to profile 0 does not
  // bring back the old ones.
  EXPECT_TRUE(map->getLayerSwitches().own == map->getLayers());
  EXPECT_TRUE(map->getSettings().renderTrueMagHeading);
  // Read only after the click, as the object is a copy of the file at this moment.
  const IniFile config = saved("data/config.ini");
  EXPECT_EQ(config.get("P0", "terrain"), "0");
  EXPECT_EQ(config.get("P0", "lowObstacles"), "1");
  EXPECT_EQ(config.get("P0", "renderTrueMagHeading"), "1");
  EXPECT_EQ(config.get("P0", "renderTrueAirspeed"), "1");
  EXPECT_EQ(config.get("P0", "speedRange"), "60") << "keys the options do not change stay";
  EXPECT_EQ(config.get("P1", "terrain"), "1") << "the other view keeps its own";
  // The layout text has no such key for P1, yet the stored file holds the default and not the
  // value just chosen in P0.
  EXPECT_EQ(config.get("P1", "lowObstacles"), "0");
  const IniFile preferences = saved("data/preferences.ini");
  EXPECT_EQ(preferences.get("", "settings"), "0") << "the panels' own settings";
  EXPECT_EQ(preferences.get("", "language"), "2") << "the other preferences stay";
  // Messages are kept by panel, so this one belongs to the view whose Ok was clicked.
  ASSERT_EQ(ctx.panels->getMessages().count(map), 1u);
  const PanelManager::MessageContent& message = ctx.panels->getMessages().at(map);
  EXPECT_EQ(message.text, L"Changes successfully saved in \"Custom\" profile.");
  EXPECT_EQ(message.level, PanelManager::MC_GREY);
  EXPECT_EQ(message.durationMs, 10000);

  // A full exchange is made on purpose: the service is still running and could hand the view new
  // meshes.
  serviceTerrain();
  EXPECT_EQ(map->getNearTerrainNode(), nullptr) << "no node is built while the layer is off";

  // QNH asks the menu for the altimeter setting.
  auto* menu = dynamic_cast<TestMenu*>(ctx.panels->getMenu());
  ASSERT_NE(menu, nullptr);
  // The count is compared with its value before the click, so earlier requests do not matter.
  const int requests = menu->altimeterSettingsRequests;
  EXPECT_TRUE(map->processEvent(click(map->getButtons()[QNH])));
  EXPECT_EQ(menu->altimeterSettingsRequests, requests + 1);
}

TEST_F(Map3DLayoutTest, ApplyToAllGivesTheOptionsToEvery3DViewAndRebuildsTheLayout) {
  Map3D* map = view(0);
  ASSERT_NE(map, nullptr);
  map->processEvent(click(map->getButtons()[OPTIONS]));
  // The boxes are changed without Ok, so apply to all has to take the values from the window
  // itself.
  checkBox(*map, "chighIFR")->setChecked(true);
  checkBox(*map, "ctrueairspeed")->setChecked(false);
  EXPECT_FALSE(map->processEvent(click(map->getOptionElement("bapplyall"))));
  // The layout was rebuilt: map is gone.
  const IniFile config = saved("data/config.ini");
  // lowIFR was 0 in P1 and was not touched in the dialog. It becomes 1 because P0's whole set of
  // options is copied, not just the changed boxes.
  for (const char* section : {"P0", "P1"}) {
    SCOPED_TRACE(section);
    EXPECT_EQ(config.get(section, "highIFR"), "1");
    EXPECT_EQ(config.get(section, "lowIFR"), "1");
    EXPECT_EQ(config.get(section, "renderTrueAirspeed"), "0");
  }
  // An empty result means that the key was not written at all.
  EXPECT_EQ(config.get("P2", "highIFR"), "") << "a 2D map is no 3D view";
  ASSERT_EQ(ctx.panels->getPanels().size(), 2u);
  for (int i : {0, 1}) {
    // The views are fetched anew, since the rebuild replaced them.
    ASSERT_NE(view(i), nullptr);
    EXPECT_TRUE(view(i)->getLayers().highIFR);
    EXPECT_FALSE(view(i)->getSettings().renderTrueAirspeed);
    EXPECT_FALSE(view(i)->getOptionsWindow()->isVisible());
  }
  EXPECT_EQ(saved("data/preferences.ini").get("", "settings"), "0");
  // One message for the whole action, although two views were changed.
  EXPECT_EQ(ctx.panels->getMessages().size(), 1u);
}

TEST_F(Map3DLayoutTest, TheOptionsWindowGoesWithItsViewOnAScreenChange) {
  irr::gui::IGUIElement* root = screen.env->getRootGUIElement();
  // This first rebuild makes the count below describe a layout after a screen change, so both
  // counts are taken in the same state.
  ctx.panels->OnScreenChanged(&layout);
  const std::size_t elements = root->getChildren().size();
  view(0)->processEvent(click(view(0)->getButtons()[OPTIONS]));
  // The window has to be open when the screen changes, since an open one also holds the focus.
  ASSERT_TRUE(view(0)->getOptionsWindow()->isVisible());
  ctx.panels->OnScreenChanged(&layout);
  // Each options window left behind by a former view would raise the number of the root's
  // children.
  EXPECT_EQ(root->getChildren().size(), elements) << "no window of a former view is left";
  EXPECT_FALSE(view(0)->getOptionsWindow()->isVisible());
  // The focus was on the old view's window and must not stay on an element that is gone.
  EXPECT_EQ(screen.env->getFocus(), nullptr);
}
