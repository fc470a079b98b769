// Libraries: veltrin_test_panels
// The 2D map's answer to touch, pointer and GUI events on the null device, on a square screen
// of 1000 x 1000 pixels (its scale S is 1000, so the input distances are whole pixels): view
// modes, pinch, taps and drags, the controls, the long press, leg drops, the buttons, the
// options and create-element windows, and input that must not break the map.
#include "DotRenderer.h"
#include "ChartServices.h"
#include "IChart.h"
#include "IChartElementFactory.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "Map2D.h"
#include "Map2DCreateElement.h"
#include "Map2DFactory.h"
#include "Map2DInput.h"
#include "Map2DOptionsWindow.h"
#include "NullDevice.h"
#include "PanelServicesTestContext.h"
#include "Timing.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using irr::core::recti;

// Context for the map under test: the panel services come from the base class, and the chart
// services are answered here from plain fields, so that no real renderer or stored style is
// involved.
class InputContext : public PanelServicesTestContext, public ChartServices {
 public:
  explicit InputContext(irr::IrrlichtDevice* device) : PanelServicesTestContext(device, {}) {
    // The loop variable is a reference to the pointer, so the assignment fills the array itself.
    // With a plain copy the slots would stay null.
    for (auto*& renderer : renderers) renderer = &standIn;
  }
  IChartElementFactory* getChartElementFactory(int type) override {
    // A type outside 0 to INVALID - 1 gives null instead of an access outside chartFactories.
    return type >= 0 && type < IChartElement::INVALID ? chartFactories[type] : nullptr;
  }
  IChartElementRenderer** getChartElementRenderer() override { return renderers; }
  int getStyle2D() const override { return style; }
  void setStyle2D(int s) override { style = s; }

  // One object stands in every slot of renderers, which holds plain pointers to it. Both live as
  // long as the context.
  DotRenderer standIn;
  IChartElementRenderer* renderers[kChartElementRendererCount] = {};
  int style = 0;
};

// The members depend on one another in the order of their declaration: the screen gives the
// context its device, the context goes to the factory, and the factory makes the map. Keep this
// order; destruction then runs the other way round. In the tests viewMode 0 is the free mode, 1 a
// press or drag in progress, 2 the follow mode and 3 track-up.
struct Map2DInputTest : ::testing::Test {
  NullScreen screen{1000, 1000};
  InputContext ctx{screen.device};
  Map2DFactory factory{&ctx};
  std::unique_ptr<Map2D> map;

  Map2DInputTest() {
    // The clock is held before the map exists, so the times it takes from this clock move on just
    // when a test calls advanceTestClock.
    setTestClock(1000.0);
    // The directory must exist before a test saves the configuration: the commit of the options
    // and "apply to all" both work on data/config.ini.
    std::filesystem::create_directories(
        std::filesystem::path(ctx.getPath("data/config.ini")).parent_path());
    map.reset(static_cast<Map2D*>(factory.Create()));
    // Events are converted with the spans of the view, so one frame is drawn before a test sends
    // any. BadInputLeavesTheMapWhole covers a map that has had no frame.
    frame();
  }
  ~Map2DInputTest() override {
    // The map is destroyed by hand so that its destructor still runs under the held clock.
    map.reset();
    clearTestClock();
  }
  void frame() { map->render(recti(0, 0, 1000, 1000)); }
  Map2DInput& in() { return *map->input; }
  bool post(const irr::SEvent& e) { return map->processEvent(e); }
  void press(int x, int y) { post(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, x, y, true)); }
  // The last argument tells whether the left button is down during the move. It defaults to true
  // because the moves here are mostly parts of a drag.
  void move(int x, int y, bool left = true) { post(mouseEvent(irr::EMIE_MOUSE_MOVED, x, y, left)); }
  void release(int x, int y) { post(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, x, y, false)); }
  void touch(compat::ETOUCH_INPUT_EVENT kind, std::size_t id, int x, int y) {
    post(compat::makeTouch(kind, id, x, y));
  }
  // Sends the event a pressed button would cause and returns the map's answer: false means the map
  // consumed the click, true that it passes on.
  bool click(irr::gui::IGUIElement* element) {
    irr::SEvent e{};
    e.EventType = irr::EET_GUI_EVENT;
    e.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
    e.GUIEvent.Caller = element;
    return post(e);
  }
  // The new state is set first because the event carries just the box and not its value; the map
  // has to read the value from the box.
  void checkBoxChanged(irr::gui::IGUIElement* box, bool on) {
    static_cast<irr::gui::IGUICheckBox*>(box)->setChecked(on);
    irr::SEvent e{};
    e.EventType = irr::EET_GUI_EVENT;
    e.GUIEvent.EventType = irr::gui::EGET_CHECKBOX_CHANGED;
    e.GUIEvent.Caller = box;
    post(e);
  }
  // at() throws for an unknown id, so a mistyped name fails the test instead of yielding a null
  // control.
  irr::gui::IGUIElement* option(const char* id) { return map->optionControls.at(id); }
  std::wstring text(const char* id) { return option(id)->getText(); }
  // A tap: press and release at one point.
  void tap(int x, int y) {
    // The clock does not move between the two events, so the tap has a distance of 0 pixels and a
    // duration of 0 s.
    press(x, y);
    release(x, y);
  }
  // A NaN or infinity in the zoom, the offsets or the speed would spread into later frames, so
  // these are tested after degenerate and extreme input. For the corners of the view one
  // coordinate each is taken.
  bool finiteState() const {
    const MapView& v = map->view;
    return std::isfinite(v.zoom) && std::isfinite(v.panOffset[0]) &&
           std::isfinite(v.panOffset[1]) && std::isfinite(v.dragOffset[0]) &&
           std::isfinite(v.dragOffset[1]) && std::isfinite(v.viewNW.longitude) &&
           std::isfinite(v.viewSE.latitude) && std::isfinite(v.mouseSpeed[0]) &&
           std::isfinite(v.mouseSpeed[1]);
  }
};

}  // namespace

// The same gesture has two meanings: in the follow mode a tap just switches to the free mode, and
// once there it starts a glide to the tapped point.
TEST_F(Map2DInputTest, TheFirstTapFreesTheMapAndTheSecondCentresItWithAGlide) {
  tap(500, 500);
  EXPECT_EQ(map->view.viewMode, 0);
  EXPECT_EQ(map->homeViewMode, 2);
  EXPECT_TRUE(map->buttons[Map2D::BTN_ZOOM_IN]->isVisible());
  EXPECT_FALSE(map->controls.centringGlide);
  // The spans are taken before the second tap, since the expected target is a fraction of the view
  // as it was when tapped.
  const double lonSpan = map->view.lonSpan, latSpan = map->view.latSpan;
  tap(700, 300);
  ASSERT_TRUE(map->controls.centringGlide);
  // The tap is 200 pixels right of the centre and 200 above it: -(500 - 700) / 1000 is 0.2 of the
  // longitude span to the east, and -(300 - 500) / 1000 is 0.2 of the latitude span to the north.
  EXPECT_DOUBLE_EQ(map->controls.centringTo[0], -(500 - 700) / 1000.0 * lonSpan);
  EXPECT_DOUBLE_EQ(map->controls.centringTo[1], -(300 - 500) / 1000.0 * latSpan);
  // A tap never moves the pan by itself.
  EXPECT_EQ(map->view.panOffset[0], 0.0);
  EXPECT_EQ(map->view.viewMode, 0);
}

TEST_F(Map2DInputTest, AReleaseIsATapOnlyWithinItsDistanceAndSecond) {
  // The distance is the straight line, with its limit included: (15, 0) and (9, 12) are both
  // exactly 15 pixels and count, while (15, 1) is about 15.03 and does not. The time limit is
  // excluded: 0.999 s is a tap, 1.0 s is none.
  struct Case {
    int dx, dy;
    double held;
    bool tap;
  };
  // 0.015 x h = 15 pixels; 1.0 s is already too long.
  const Case cases[] = {
      {15, 0, 0.5, true}, {15, 1, 0.5, false}, {0, 0, 1.0, false}, {9, 12, 0.999, true}};
  for (const Case& c : cases) {
    // A new map for each case, so that a glide or pan left by the one before cannot decide the
    // result.
    map.reset(static_cast<Map2D*>(factory.Create()));
    frame();
    tap(500, 500);  // the free mode, and a tap may centre now
    const double latSpan = map->view.latSpan;
    press(400, 400);
    advanceTestClock(c.held);
    move(400 + c.dx, 400 + c.dy);
    release(400 + c.dx, 400 + c.dy);
    EXPECT_EQ(map->controls.centringGlide, c.tap) << c.dx << "," << c.dy << " " << c.held;
    // What is no tap stays a pan: (15, 1) leaves 1/1000 of the latitude span. The tap of (9, 12)
    // leaves 0, although its drag had reached 12 pixels. Held for 1.0 s without moving, the press
    // is neither a tap nor a pan.
    EXPECT_DOUBLE_EQ(map->view.panOffset[1], c.tap ? 0.0 : c.dy / 1000.0 * latSpan);
    EXPECT_EQ(map->view.viewMode, 0);
  }
}

// Follows one drag through its stages: the press enters mode 1, moves change dragOffset alone, and
// the release hands the sum to panOffset and returns to mode 0.
TEST_F(Map2DInputTest, ADragPansTheMapAndLeavesAGlideSpeed) {
  const double lonSpan = map->view.lonSpan, latSpan = map->view.latSpan;
  press(500, 500);
  EXPECT_EQ(map->view.viewMode, 1);
  advanceTestClock(0.02);
  move(400, 550);
  EXPECT_EQ(map->view.viewMode, 1);
  // Pulling the map 100 pixels to the left shows what lies further east, so the offset is
  // positive. Screen y grows downwards, so pulling it 50 pixels down moves the view north.
  EXPECT_DOUBLE_EQ(map->view.dragOffset[0], 100 / 1000.0 * lonSpan);
  EXPECT_DOUBLE_EQ(map->view.dragOffset[1], 50 / 1000.0 * latSpan);
  advanceTestClock(0.02);
  release(300, 600);
  EXPECT_EQ(map->view.viewMode, 0);
  // The release counts its own position too: from 500 to 300 is 200 pixels, not the 100 of the
  // last move. dragOffset must return to 0, or the same way would count twice.
  EXPECT_DOUBLE_EQ(map->view.panOffset[0], 200 / 1000.0 * lonSpan);
  EXPECT_DOUBLE_EQ(map->view.panOffset[1], 100 / 1000.0 * latSpan);
  EXPECT_EQ(map->view.dragOffset[0], 0.0);
  // The speed comes from the last stretch alone, 300 - 400 pixels in 0.02 s, or -5000 pixels per
  // second. The tolerance covers the rounding of a small time difference on a clock near 1000.
  EXPECT_NEAR(map->view.mouseSpeed[0], -100 / 0.02, 1e-3);
  EXPECT_DOUBLE_EQ(map->controls.glideStartPan[0], map->view.panOffset[0]);
  // Pan in track-up: none; the compass clears it.
  map->controls.compassRect = recti(0, 900, 100, 1000);
  tap(50, 950);
  EXPECT_EQ(map->view.viewMode, 3);
  EXPECT_EQ(map->view.panOffset[0], 0.0);
  EXPECT_FALSE(map->buttons[Map2D::BTN_ZOOM_IN]->isVisible());
  press(500, 500);
  move(300, 300);
  release(300, 300);
  EXPECT_EQ(map->view.viewMode, 3);
  EXPECT_EQ(map->view.panOffset[0], 0.0);
  // A second tap on the compass leads back from track-up to the follow mode.
  tap(50, 950);
  EXPECT_EQ(map->view.viewMode, 2);
}

TEST_F(Map2DInputTest, PinchZoomsByHalfTheChangeOfTheFingerDistanceAndPansPastATenthOfTheScreen) {
  const double zoom = map->view.zoom;
  touch(compat::ETIE_PRESSED_DOWN, 0, 400, 500);
  touch(compat::ETIE_PRESSED_DOWN, 1, 600, 500);
  EXPECT_FALSE(in().noPinch);
  // 200 -> 300 pixels apart: x 1.25; the midpoint moved 50 pixels, not yet a pan.
  touch(compat::ETIE_MOVED, 1, 700, 500);
  // The distance ratio is 300 / 200 = 1.5, and half of its excess over 1 counts: 1 + 0.5 / 2 =
  // 1.25.
  EXPECT_DOUBLE_EQ(map->view.zoom, zoom * 1.25);
  EXPECT_FALSE(in().dragStarted);
  // Mouse events of the fingers are ignored during the gesture.
  press(10, 10);
  EXPECT_EQ(map->view.viewMode, 2);
  // Exactly 0.1 x S (100 pixels) is no pan yet; one more pixel is.
  touch(compat::ETIE_MOVED, 0, 500, 500);
  EXPECT_FALSE(in().dragStarted);
  touch(compat::ETIE_MOVED, 0, 502, 500);
  EXPECT_TRUE(in().dragStarted);
  // The pan starts from a point between the old midpoint 500 and the new one 601, so the map does
  // not jump by the whole 101 pixels: (500 + 601) / 2 is 550.5, held as 550.
  EXPECT_EQ(in().pinchMid[0], 550);  // half way to the midpoint 601
  // The fingers are now at 502 and 800, so the midpoint is 651 and the drag 651 - 550 = 101
  // pixels. The span is read after this move, to match the zoom the drag is checked at.
  touch(compat::ETIE_MOVED, 1, 800, 500);
  const double lonSpan = map->view.lonSpan;
  EXPECT_DOUBLE_EQ(map->view.dragOffset[0], -(651 - 550) / 1000.0 * lonSpan);
  touch(compat::ETIE_LEFT_UP, 0, 502, 500);
  // Lifting one finger already ends the pan and hands dragOffset to panOffset, but the pinch as a
  // whole lasts until the second finger is up.
  EXPECT_DOUBLE_EQ(map->view.panOffset[0], -(651 - 550) / 1000.0 * lonSpan);
  EXPECT_EQ(map->view.dragOffset[0], 0.0);
  EXPECT_TRUE(map->rttZoomPending);
  EXPECT_FALSE(in().noPinch);  // one finger still down
  touch(compat::ETIE_LEFT_UP, 1, 800, 500);
  EXPECT_TRUE(in().noPinch);
}

// Two degenerate pinches: a starting distance of 0 has no ratio to zoom by, and in track-up the
// midpoint must not pan.
TEST_F(Map2DInputTest, FingersThatStartOnOnePixelChangeNoZoomAndTrackUpOnlyZooms) {
  const double zoom = map->view.zoom;
  touch(compat::ETIE_PRESSED_DOWN, 0, 500, 500);
  touch(compat::ETIE_PRESSED_DOWN, 1, 500, 500);
  touch(compat::ETIE_MOVED, 1, 800, 500);
  EXPECT_EQ(map->view.zoom, zoom);
  touch(compat::ETIE_LEFT_UP, 1, 800, 500);
  touch(compat::ETIE_LEFT_UP, 0, 500, 500);
  EXPECT_TRUE(finiteState());

  map->view.viewMode = 3;
  touch(compat::ETIE_PRESSED_DOWN, 0, 300, 500);
  touch(compat::ETIE_PRESSED_DOWN, 1, 500, 500);
  // The midpoint goes from (400, 500) to (600, 700), far beyond the 100 pixels that start a pan in
  // the other modes. The distance grows from 200 to about 721 pixels, so the zoom does change.
  touch(compat::ETIE_MOVED, 1, 900, 900);
  EXPECT_GT(map->view.zoom, zoom);
  EXPECT_FALSE(in().dragStarted);
  EXPECT_EQ(map->view.dragOffset[0], 0.0);
  touch(compat::ETIE_LEFT_UP, 1, 900, 900);
  EXPECT_EQ(map->view.panOffset[0], 0.0);
  EXPECT_EQ(map->view.viewMode, 3);
}

TEST_F(Map2DInputTest, TheZoomWidgetZoomsByTapsInItsSquaresAndByAVerticalDrag) {
  // A tap in the top square multiplies the zoom by 1.5, one in the bottom square divides it, and
  // one between them does nothing. A drag of dy pixels multiplies it by exp(dy * -2.0149 / 1000):
  // 10 down gives about 0.980, 500 up about 2.739. The fourth case is released where it was
  // pressed, in the top square, yet counts as the drag to 40 and not as a tap.
  struct Case {
    int pressY, releaseY;
    int moveY;  // 0: no move
    double factor;
  };
  // A widget of width 75 and height 1000: the top square reaches y 75, the bottom one 925.
  const Case cases[] = {{30, 30, 0, 1.5},
                        {970, 970, 0, 1 / 1.5},
                        {500, 500, 0, 1.0},
                        {30, 30, 40, std::exp(10 * -2.0149030205422647 / 1000)},
                        {750, 250, 250, std::sqrt(7.5)}};
  for (const Case& c : cases) {
    map.reset(static_cast<Map2D*>(factory.Create()));
    frame();
    // Set after the frame and with none following, so the presses at x 960 fall into this
    // rectangle.
    map->controls.zoomWidgetRect = recti(925, 0, 1000, 1000);
    const double zoom = map->view.zoom;
    press(960, c.pressY);
    EXPECT_TRUE(map->controls.zoomWidgetPressed);
    if (c.moveY) move(960, c.moveY);
    release(960, c.releaseY);
    EXPECT_NEAR(map->view.zoom / zoom, c.factor, 1e-9) << c.pressY << " " << c.moveY;
    EXPECT_FALSE(map->controls.zoomWidgetPressed);
    EXPECT_EQ(map->view.viewMode, 2);  // the widget is no press on the map
  }
}

// The loop taps twice, lock on and then off, so the lock is open when the tap in track-up has to
// leave it open.
TEST_F(Map2DInputTest, TheLockTogglesWithItsMessageButNotInTrackUp) {
  map->controls.lockRect = recti(0, 800, 100, 900);
  PanelManager& panels = *ctx.panels;
  const std::wstring texts[] = {L"Leg/Procedure dragging disabled",
                                L"Leg/Procedure dragging enabled"};
  for (const std::wstring& expected : texts) {
    tap(50, 850);
    EXPECT_EQ(panels.isAccidentalChangeLocked(), expected == texts[0]);
    // Messages are keyed by their panel: the second text replaces the first instead of joining it.
    ASSERT_EQ(panels.getMessages().count(map.get()), 1u);
    EXPECT_EQ(panels.getMessages().at(map.get()).text, expected);
  }
  map->view.viewMode = 3;
  tap(50, 850);
  EXPECT_FALSE(panels.isAccidentalChangeLocked());
}

TEST_F(Map2DInputTest, ALongPressOpensThePositionMenuAfterMoreThanOneSecondWithinItsTolerance) {
  std::vector<ChartPosition> asked;
  in().legs.askForDirect = [&](const ChartPosition& p) { asked.push_back(p); };
  // Both limits are tested from either side: 19 pixels keep the long press and 20 cancel it; 1.001
  // s opens the menu and exactly 1.0 s does not.
  struct Case {
    int moveBy;  // 0.02 x S = 20 pixels cancels
    double held;
    bool twoFingers;
    bool opens;
  };
  const Case cases[] = {{19, 1.001, false, true},
                        {20, 1.001, false, false},
                        {0, 1.0, false, false},
                        {0, 0.5, true, false}};
  for (const Case& c : cases) {
    asked.clear();
    map.reset(static_cast<Map2D*>(factory.Create()));
    frame();
    // The callback belongs to the input of one map, so a rebuilt map needs it again.
    in().legs.askForDirect = [&](const ChartPosition& p) { asked.push_back(p); };
    press(500, 500);
    move(500 + c.moveBy, 500);
    // A second finger drops the pending long press by the next frame, before the clock has moved
    // at all.
    if (c.twoFingers) {
      touch(compat::ETIE_PRESSED_DOWN, 0, 500, 500);
      touch(compat::ETIE_PRESSED_DOWN, 1, 600, 500);
      frame();
      EXPECT_FALSE(map->controls.longPressPending);
    }
    advanceTestClock(c.held);
    // A finger held still sends no events, so it is the frame that notices the elapsed time and
    // opens the menu.
    frame();
    EXPECT_EQ(asked.size(), c.opens ? 1u : 0u) << c.moveBy << " " << c.held;
    if (c.opens) {
      const ChartPosition centre =
          map->view.calcChartPositionFromScreenCoordinates({500.f, 500.f}, false);
      // The pointer stands at 519 by now, but the position asked for is the one at (500, 500),
      // where the press began.
      EXPECT_NEAR(asked[0].longitude, centre.longitude, 1e-9);
      EXPECT_NEAR(asked[0].latitude, centre.latitude, 1e-9);
      EXPECT_FALSE(map->controls.longPressPending);
      EXPECT_EQ(map->view.viewMode, 2);  // back to the follow mode
    }
  }
}

TEST_F(Map2DInputTest, TheWheelCountsAsAnInteractionOnlyInTheFreeMode) {
  post(mouseEvent(irr::EMIE_MOUSE_WHEEL, 500, 500, false, 1.f));
  EXPECT_EQ(map->view.viewMode, 2);
  EXPECT_FALSE(map->buttons[Map2D::BTN_ZOOM_IN]->isVisible());
  tap(500, 500);
  // The buttons are hidden and the clock moved on, so that showing them again and the new
  // interaction time can come from the wheel alone.
  map->setButtonsVisibility(false);
  advanceTestClock(4.0);
  const double zoom = map->view.zoom;
  post(mouseEvent(irr::EMIE_MOUSE_WHEEL, 500, 500, false, 1.f));
  EXPECT_EQ(map->lastInteractionTime, unsigned(getMilliSecs()));
  EXPECT_TRUE(map->buttons[Map2D::BTN_ZOOM_IN]->isVisible());
  // The wheel leaves the zoom as it was, even in the free mode.
  EXPECT_EQ(map->view.zoom, zoom);
}

TEST_F(Map2DInputTest, ALegIsGrabbedMovedAndDroppedInsideOrOutsideOrDroppedByASecondFinger) {
  std::vector<std::string> calls;
  // Stands for the state of the real leg drag: begin sets it, end and cancel clear it, and the
  // input asks for it through isProcedureDragged.
  bool dragged = false;
  Map2DInput::Legs& legs = in().legs;
  const auto at = [](const irr::core::vector2df& p) {
    return std::to_string(int(p.X)) + "," + std::to_string(int(p.Y));
  };
  legs.beginProcedureDrag = [&](const irr::core::vector2df& p) {
    calls.push_back("begin " + at(p));
    // Assigns and returns true in one step: true tells the input that a leg was grabbed at this
    // point.
    return dragged = true;
  };
  legs.moveProcedureDrag = [&](const irr::core::vector2df& p) { calls.push_back("move " + at(p)); };
  legs.endProcedureDrag = [&](const irr::core::vector2df& p, bool inside) {
    calls.push_back("end " + at(p) + (inside ? " in" : " out"));
    dragged = false;
  };
  legs.cancelProcedureDrag = [&] {
    calls.push_back("cancel");
    dragged = false;
  };
  legs.isProcedureDragged = [&] { return dragged; };
  struct Case {
    int releaseX;
    bool secondFinger;
    std::vector<std::string> calls;
  };
  // The screen edge counts as inside: 1000 is still a drop in the map, 1001 is outside. After a
  // cancel by the second finger the later mouse release must not add an "end".
  const Case cases[] = {{600, false, {"begin 300,300", "move 600,600", "end 600,600 in"}},
                        {1000, false, {"begin 300,300", "move 1000,600", "end 1000,600 in"}},
                        {1001, false, {"begin 300,300", "move 1001,600", "end 1001,600 out"}},
                        {600, true, {"begin 300,300", "move 600,600", "cancel"}}};
  for (const Case& c : cases) {
    calls.clear();
    press(300, 300);
    // A grabbed leg starts no free mode; held still, its press may still become a long press,
    // which the move beyond the tap distance ends.
    EXPECT_TRUE(map->controls.longPressPending);
    EXPECT_EQ(map->view.viewMode, 2);
    move(c.releaseX, 600);
    EXPECT_FALSE(map->controls.longPressPending);
    if (c.secondFinger) {
      touch(compat::ETIE_PRESSED_DOWN, 0, 600, 600);
      touch(compat::ETIE_PRESSED_DOWN, 1, 700, 600);
      touch(compat::ETIE_LEFT_UP, 1, 700, 600);
      touch(compat::ETIE_LEFT_UP, 0, 600, 600);
    }
    release(c.releaseX, 600);
    EXPECT_EQ(calls, c.calls) << c.releaseX;
  }
  // No leg is grabbed with the lock on, nor during an inertial glide.
  calls.clear();
  map->controls.inertialGlide = true;
  tap(300, 300);
  map->controls.inertialGlide = false;
  ctx.panels->setAccidentalChangeLock(true);
  tap(300, 300);
  EXPECT_TRUE(calls.empty());
}

TEST_F(Map2DInputTest, OnlyZoomCentreOkAndApplyToAllConsumeTheirClicks) {
  ctx.frameService = [] { return 1; };  // the help pages' modal loop ends at once
  struct Case {
    irr::gui::IGUIElement* element;
    // The expected return value of processEvent: false where the map keeps the click to itself.
    bool passesOn;
  };
  // The cases hold plain pointers to the controls of this one map, so it is not rebuilt between
  // them as in other tests. The tap at the start of each round brings the free mode back instead.
  Map2D& m = *map;
  const Case cases[] = {{m.buttons[Map2D::BTN_ZOOM_IN], false},
                        {m.buttons[Map2D::BTN_ZOOM_OUT], false},
                        {m.buttons[Map2D::BTN_CENTER], false},
                        {option("boptOk"), false},
                        {option("bapplyall"), false},
                        {m.buttons[Map2D::BTN_NEXT], true},
                        {m.buttons[Map2D::BTN_OPTIONS], true},
                        {option("btextsizeminus"), true},
                        {option("btextsizeplus"), true},
                        {option("boptCancel"), true},
                        {m.buttons[Map2D::BTN_INFO], true},
                        {m.buttons[Map2D::BTN_PROCEDURE], true},
                        {m.buttons[Map2D::BTN_CREATE], true},
                        {m.input->createElement->closeButton, true},
                        {m.input->createElement->createButton, true},
                        {m.buttons[Map2D::BTN_HELP], true},
                        {option("boptHelp"), true},
                        {nullptr, true}};
  for (const Case& c : cases) {
    tap(500, 500);
    ASSERT_EQ(map->view.viewMode, 0) << (c.element ? c.element->getID() : -1);
    // The engine gives a pressed element the focus, and the element keeps it.
    screen.env->setFocus(c.element);
    // Every consumed click keeps the free mode; of those passed on, just the next and procedure
    // buttons do.
    const bool keepsFreeMode = !c.passesOn || c.element == m.buttons[Map2D::BTN_NEXT] ||
                               c.element == m.buttons[Map2D::BTN_PROCEDURE];
    EXPECT_EQ(click(c.element), c.passesOn) << (c.element ? c.element->getID() : -1);
    // Zooming, centring, stepping and committing keep the free mode; the rest end it.
    EXPECT_EQ(map->view.viewMode, keepsFreeMode ? 0 : 2) << (c.element ? c.element->getID() : -1);
    // An open options window has the focus: it takes the map's input until it is closed.
    if (map->optionsWindow->isVisible()) {
      // The tap must leave the mode as the click left it, since it goes to the open window and not
      // to the map.
      tap(500, 500);
      EXPECT_EQ(map->view.viewMode, keepsFreeMode ? 0 : 2);
      screen.env->setFocus(option("boptCancel"));
      click(option("boptCancel"));
    }
  }
}

TEST_F(Map2DInputTest, CentringGlidesOnlyFromAPanAlongBothAxes) {
  // The other axis is still 0, and a pan along one axis is reset at once. With 0.5 and 0.2 the
  // same button starts a glide, which runs from the current pan to 0.
  map->view.panOffset[0] = 0.5;
  click(map->buttons[Map2D::BTN_CENTER]);
  EXPECT_FALSE(map->controls.centringGlide);
  EXPECT_EQ(map->view.panOffset[0], 0.0);
  map->view.panOffset[0] = 0.5;
  map->view.panOffset[1] = 0.2;
  click(map->buttons[Map2D::BTN_CENTER]);
  ASSERT_TRUE(map->controls.centringGlide);
  EXPECT_EQ(map->controls.centringFrom[1], 0.2);
  EXPECT_EQ(map->controls.centringTo[0], 0.0);
  EXPECT_EQ(map->view.viewMode, 2);
}

TEST_F(Map2DInputTest, TheOptionsWindowShowsStepsAndCommitsTheSettings) {
  // 1.125 is 112.5 %, which the window shows rounded as 113%.
  map->options.textSize = 1.125f;
  map->options.noseLength = 7;
  map->displaySettings.cities = false;
  click(map->buttons[Map2D::BTN_OPTIONS]);
  ASSERT_TRUE(map->optionsWindow->isVisible());
  EXPECT_EQ(text("tcurrenttextsize"), L"113%");
  EXPECT_EQ(text("enose"), L"7");
  EXPECT_FALSE(static_cast<irr::gui::IGUICheckBox*>(option("ccities"))->isChecked());
  // 10 percentage points a step, never below 10 %, no upper limit.
  struct Step {
    const wchar_t* from;
    const char* button;
    const wchar_t* to;
  };
  // The step works on the shown text: 15 - 10 would be 5 and is raised to 10, and "x" reads as 0,
  // so a step up gives 10.
  const Step steps[] = {{L"100%", "btextsizeminus", L"90%"},  {L"100%", "btextsizeplus", L"110%"},
                        {L"10%", "btextsizeminus", L"10%"},   {L"15%", "btextsizeminus", L"10%"},
                        {L"990%", "btextsizeplus", L"1000%"}, {L"x", "btextsizeplus", L"10%"}};
  for (const Step& s : steps) {
    option("tcurrenttextsize")->setText(s.from);
    click(option(s.button));
    EXPECT_EQ(text("tcurrenttextsize"), s.to) << s.button;
  }
  // Commit: the shown values, edit boxes without a number as 0, the nose limited.
  click(map->buttons[Map2D::BTN_OPTIONS]);
  option("etraffic")->setText(L"abc");
  option("eairspaces")->setText(L"4500ft");
  option("enose")->setText(L"100000");
  static_cast<irr::gui::IGUIComboBox*>(option("cbackground"))->setSelected(1);
  static_cast<irr::gui::IGUICheckBox*>(option("cmarks"))->setChecked(true);
  EXPECT_FALSE(click(option("boptOk")));
  EXPECT_TRUE(std::filesystem::exists(ctx.getPath("data/config.ini")));
  EXPECT_FALSE(map->optionsWindow->isVisible());
  // The size is read back from the text 113%, so the commit turns 1.125 into 1.13.
  EXPECT_FLOAT_EQ(map->options.textSize, 1.13f);
  EXPECT_EQ(map->options.trafficFilterAlt, 0);
  // The leading number of "4500ft" is taken and the rest ignored, while "abc" has none and gives
  // 0.
  EXPECT_EQ(map->options.airspacesBelow, 4500);
  EXPECT_EQ(map->options.noseLength, 100);
  EXPECT_EQ(map->options.bgType, IArea::IFR);
  EXPECT_TRUE(map->displaySettings.marks && map->ownDisplaySettings.marks);
  EXPECT_TRUE(map->rttZoomPending);
  IniFile preferences(ctx.getPath("data/preferences.ini"));
  EXPECT_EQ(preferences.get("", "settings"), "0");
  EXPECT_EQ(ctx.panels->getMessages().at(map.get()).text,
            L"Changes successfully saved in \"Custom\" profile.");
}

TEST_F(Map2DInputTest, TheCheckBoxRulesShowOnlyWhatMeansSomething) {
  click(map->buttons[Map2D::BTN_OPTIONS]);
  // Switching off the chart elements hides the boxes that depend on them; points of interest,
  // cities and peaks stay available.
  checkBoxChanged(option("cchartElements"), false);
  for (const char* id : {"cdescriptions", "cprivateAirports", "cheliports", "cclosed", "cglider",
                         "ctaxiways", "chighways", "crailways", "cwater", "ccoastline", "cborder"})
    EXPECT_FALSE(option(id)->isVisible()) << id;
  for (const char* id : {"cpois", "ccities", "cpeaks"}) EXPECT_TRUE(option(id)->isVisible()) << id;
  // The airways box is shown as long as low or high IFR is on, and goes when both are off.
  checkBoxChanged(option("clowIFR"), false);
  checkBoxChanged(option("chighIFR"), true);
  EXPECT_TRUE(option("cairways")->isVisible());
  checkBoxChanged(option("chighIFR"), false);
  EXPECT_FALSE(option("cairways")->isVisible());
  checkBoxChanged(option("cterrain"), false);
  checkBoxChanged(option("cnose"), false);
  EXPECT_FALSE(option("clowObstacles")->isVisible());
  EXPECT_FALSE(option("enose")->isVisible());
  // Opening again shows the nose length and low obstacles by the settings alone.
  click(option("boptCancel"));
  click(map->buttons[Map2D::BTN_OPTIONS]);
  EXPECT_TRUE(option("enose")->isVisible());
  EXPECT_TRUE(option("clowObstacles")->isVisible());
}

TEST_F(Map2DInputTest, ApplyToAllRewritesEveryMapSectionOfTheConfiguration) {
  const std::string path = ctx.getPath("data/config.ini");
  {
    IniFile prepared;
    prepared.setFromString(
        "[Panel0]\nFactoryName = 2D-Map\nbgType = vfr\ntextSize = 1\n"
        "[Panel1]\nFactoryName = 3D-Map\ntextSize = 2\n"
        "[Panel2]\nFactoryName = 2D-Map\nbgType = none\n");
    // "Apply to all" rewrites the file on disk, so the prepared sections must be saved there
    // before the click.
    ASSERT_TRUE(prepared.save(path));
  }
  map->options.bgType = IArea::IFR;
  map->options.textSize = 0.9f;
  click(map->buttons[Map2D::BTN_OPTIONS]);
  EXPECT_FALSE(click(option("bapplyall")));
  IniFile saved(path);
  for (const char* section : {"Panel0", "Panel2"}) {
    EXPECT_EQ(saved.get(section, "bgType"), "low ifr") << section;
    EXPECT_EQ(saved.get(section, "textSize"), "0.9") << section;
    // The prepared sections had no such key: missing settings are added, not just existing ones
    // changed.
    EXPECT_EQ(saved.get(section, "peaks"), "1") << section;
  }
  // The 3D map's section keeps its own text size and gains no key from the 2D map.
  EXPECT_EQ(saved.get("Panel1", "textSize"), "2");
  EXPECT_FALSE(saved.isAvailable("Panel1", "bgType"));

  // Profile 3 saved becomes the panel's own: profile 0 keeps its low IFR switches.
  map->applyOptimizedSettings(IPanel::OPTIMIZED_3);
  map->applyCurrentConfiguration(&saved, "Panel0");
  map->applyOptimizedSettings(IPanel::OPTIMIZED_NONE);
  EXPECT_TRUE(map->displaySettings.lowIFR && map->displaySettings.airways);
  EXPECT_FALSE(map->displaySettings.peaks);
}

TEST_F(Map2DInputTest, CreateOpensTheFactoryEditorAtTheChosenPositionOrNotAtAll) {
  // Takes the place of the waypoint factory and notes each edit call. The bool sums up the three
  // conditions on the arguments: a chart is given, the element is new and the index is 0. A null
  // position is noted as a default ChartPosition.
  struct RecordingFactory : IChartElementFactory {
    IChartElement* Create(IIndexCorrectionCallback*) override { return nullptr; }
    void edit(IChart* chart, bool isNew, int index, ChartPosition* position) override {
      calls.push_back(
          {chart != nullptr && isNew && index == 0, position ? *position : ChartPosition()});
    }
    std::wstring getName() const override { return L"Recorder"; }
    const std::string& getStringDescriptor() const override { return key; }
    std::string key = "WAYPOINT";
    std::vector<std::pair<bool, ChartPosition>> calls;
  };
  // The chart is loaded first because edit has to receive one; the recorder checks it for null.
  ASSERT_NE(ctx.loadChart(), nullptr);
  auto* recorder = new RecordingFactory;
  // The slot holds a plain pointer, so the old factory is deleted before the recorder replaces it.
  delete ctx.chartFactories[IChartElement::WAYPOINT];
  ctx.chartFactories[IChartElement::WAYPOINT] = recorder;
  // The map is rebuilt after the swap, so that it is created with the recorder already in place.
  map.reset(static_cast<Map2D*>(factory.Create()));
  frame();
  map->view.aircraftPosition = ChartPosition(11.5, 47.25);
  map->view.panOffset[0] = 0.5;
  frame();
  Map2DCreateElement& create = *in().createElement;
  click(map->buttons[Map2D::BTN_CREATE]);
  ASSERT_TRUE(map->createWindow->isVisible());
  // The marked position is the centre of the view: the aircraft at 11.5 plus the pan of 0.5 gives
  // 12.0 degrees. The latitude has no pan and stays 47.25.
  EXPECT_NEAR(create.markedPosition.longitude, 12.0, 1e-6);
  EXPECT_EQ(std::wstring(create.position->getText()),
            L"Position:\n12.0000\u00b0E\n47.2500\u00b0N");
  // The two check boxes act as a pair; the text follows the choice.
  checkBoxChanged(create.aircraft, true);
  EXPECT_FALSE(create.marked->isChecked());
  checkBoxChanged(create.marked, false);
  EXPECT_TRUE(create.aircraft->isChecked());
  EXPECT_EQ(std::wstring(create.position->getText()),
            L"Position:\n11.5000\u00b0E\n47.2500\u00b0N");
  // The waypoint is the first type; no selected type creates nothing and keeps the window.
  map->createTypes->setSelected(-1);
  click(create.createButton);
  EXPECT_TRUE(recorder->calls.empty());
  click(map->buttons[Map2D::BTN_CREATE]);
  checkBoxChanged(create.aircraft, true);
  map->createTypes->setSelected(0);
  click(create.createButton);
  ASSERT_EQ(recorder->calls.size(), 1u);
  EXPECT_TRUE(recorder->calls[0].first);
  // Compared exactly, since the aircraft's position has to arrive as it was set, without a way
  // through screen coordinates.
  EXPECT_EQ(recorder->calls[0].second, ChartPosition(11.5, 47.25));
  EXPECT_FALSE(map->createWindow->isVisible());
}

TEST_F(Map2DInputTest, BadInputLeavesTheMapWhole) {
  // Touch ids and positions at the carrier's 16-bit limits, lifts without a press.
  touch(compat::ETIE_LEFT_UP, 0, 0, 0);
  touch(compat::ETIE_MOVED, 1, 5, 5);
  touch(compat::ETIE_PRESSED_DOWN, 0xFFFF, 500, 500);
  touch(compat::ETIE_PRESSED_DOWN, 0, 32767, 32767);
  touch(compat::ETIE_PRESSED_DOWN, 0, 0, 0);
  touch(compat::ETIE_PRESSED_DOWN, 1, 999, 999);
  touch(compat::ETIE_MOVED, 1, -32768, -32768);
  touch(compat::ETIE_MOVED, 0, 32767, 32767);
  touch(compat::ETIE_LEFT_UP, 1, 0, 0);
  touch(compat::ETIE_LEFT_UP, 0, 0, 0);
  // Finger 0xFFFF was never lifted and finger 0 was pressed twice, yet no pinch may be left
  // behind.
  EXPECT_TRUE(in().noPinch);
  // The mouse: a release without a press, points far outside, then a real drag and taps.
  release(500, 500);
  move(-32768, 32767, true);
  press(-32768, -32768);
  release(32767, 32767);
  press(500, 500);
  move(32767, -32768);
  release(32767, -32768);
  // A frame is drawn before the check, so that what the input left behind also passes through the
  // drawing.
  frame();
  EXPECT_TRUE(finiteState());
  // Events after the page changed, and before the map had any frame.
  map->OnPageChange();
  tap(500, 500);
  click(map->buttons[Map2D::BTN_CENTER]);
  // This map has had no frame, so its view has no size yet: the press must not take it out of the
  // follow mode.
  std::unique_ptr<Map2D> fresh(static_cast<Map2D*>(factory.Create()));
  fresh->processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 10, 10, true));
  fresh->processEvent(compat::makeTouch(compat::ETIE_PRESSED_DOWN, 0, 0, 0));
  EXPECT_EQ(fresh->view.viewMode, 2);
  frame();
  EXPECT_TRUE(finiteState());
}
