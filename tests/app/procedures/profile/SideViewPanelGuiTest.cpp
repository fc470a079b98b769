// Libraries: veltrin_test_panels
// The route's height profile through the procedure manager and the vertical profile panel on
// the engine's null device: requests and results, the automatic and zoomed altitude range, the
// airspace fill's states, dragging a leg's target altitude, taps that move the map, the pinch,
// and input at the panel's edges and on a panel without area.
#include "IrrCompat.h"
#include "NullProcedureFactory.h"
#include "PanelServicesTestContext.h"
#include "PointCall.h"
#include "ProcedureManager.h"
#include "ScriptedLeg.h"
#include "SideViewPanel.h"
#include "SideViewPanelFactory.h"
#include "Timing.h"
#include "engine/NullDevice.h"
#include "records/Altitude_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>

namespace {

constexpr double kKm = 0.0089932;  // degrees of latitude per kilometre on the program's sphere

// All points share one longitude, so the route runs along a meridian and distance grows evenly
// with latitude.
CourseElement point(double northKm, double altitude) {
  CourseElement e;
  e.position = ChartPosition(11.0, 47.0 + northKm * kKm);
  e.altitude = altitude;
  return e;
}

// The panel events the page's panels receive.
struct EventLog : IPanel {
  void OnPageChange() override {}
  void render(irr::core::rect<int>) override {}
  // True means the event is passed on, so this panel takes no input of its own.
  bool processEvent(irr::SEvent) override { return true; }
  std::string getName() override { return "EventLog"; }
  void processPanelEvent(const std::string& name,
                         const std::unordered_map<std::string, std::string>& values) override {
    // Events are kept in order of arrival, so a test can count them as well as read their values.
    events.push_back({name, values});
  }
  std::vector<std::pair<std::string, std::unordered_map<std::string, std::string>>> events;
};

// The panel manager calls Create while it loads the layout, so the factory writes the new panel's
// address through `made`. The pointer behind it has to outlive the factory's use.
struct EventLogFactory : IPanelFactory {
  EventLogFactory(ICommonAppContext* context, EventLog** made) : IPanelFactory(context, ""), made(made) {}
  void loadSetupFromIni(IniFile*, std::string) override {}
  bool setup(IniFile*, std::string) override { return true; }
  IPanel* Create() override {
    auto* panel = new EventLog;
    panel->factory = this;
    *made = panel;
    return panel;
  }
  std::string getName() override { return "EventLog"; }
  EventLog** made;
};

irr::SEvent mouse(irr::EMOUSE_INPUT_EVENT kind, int x, int y, bool leftHeld = false) {
  irr::SEvent e;
  e.EventType = irr::EET_MOUSE_INPUT_EVENT;
  e.MouseInput.Event = kind;
  e.MouseInput.X = x;
  e.MouseInput.Y = y;
  e.MouseInput.Wheel = 0.f;
  e.MouseInput.Shift = e.MouseInput.Control = false;
  // The button state travels with each event: a move with the left button held is a drag, one
  // without it is mere hovering.
  e.MouseInput.ButtonStates = leftHeld ? irr::EMBSM_LEFT : 0;
  return e;
}

// Builds the event a button sends when it is clicked. It goes straight to the panel, so the button
// need not be visible at the time.
irr::SEvent click(irr::gui::IGUIElement* button) {
  irr::SEvent e;
  e.EventType = irr::EET_GUI_EVENT;
  e.GUIEvent.Caller = button;
  e.GUIEvent.Element = nullptr;
  e.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
  return e;
}

// A plan of two legs of 10 km each northwards: the first climbs from 500 m to its target of
// 1000 m, the second flies on at 1000 m with an automatic target; both targets may be dragged.
// The panel lies at (100, 100), 1024 x 400 pixels, on a 1280 x 800 screen (1024 samples).
struct Profile : ::testing::Test {
  // Declared before the context, which is built from its device. Members are destroyed in reverse
  // order, so the device also outlasts the context.
  NullScreen screen{1280, 800};
  PanelServicesTestContext ctx{screen.device,
                               {ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA,
                                ISensorData::GROUNDSPEED_DATA}};
  std::unique_ptr<ProcedureManager> manager;
  std::unique_ptr<SideViewPanel> panel;
  EventLog* events = nullptr;
  // Borrowed pointers: plan() hands both legs to the manager, so they are valid only until the
  // manager's plan is deleted, and plan() sets them anew.
  ScriptedLeg* first = nullptr;
  ScriptedLeg* second = nullptr;
  // As wide as the profile has samples, so one pixel is one sample and sample k lies at X = 100 +
  // k.
  const irr::core::recti rect{100, 100, 1124, 500};

  void SetUp() override {
    // The clock stands still unless a test advances it, which keeps timed effects independent of
    // how fast the test runs.
    setTestClock(100.0);
    ctx.panels->addPanelFactory(new EventLogFactory(&ctx, &events));
    // One panel on page 0 made by factory 0, the event log just registered. Loading this layout is
    // what fills `events`.
    IniFile layout;
    layout.setFromString("PanelCount=1\n[P0]\nFactoryIndex=0\nPage=0\n");
    ctx.panels->loadPanelSettingsFromIni(&layout, nullptr, true, false);
    ASSERT_NE(events, nullptr);
    manager = std::make_unique<ProcedureManager>(&ctx);
    manager->addProcedureFactory(new NullProcedureFactory());
    // The panel is given nothing but the context, so the context has to know the manager before
    // the panel is made.
    ctx.procedureManager = manager.get();
    panel = std::make_unique<SideViewPanel>(&ctx);
  }
  void TearDown() override {
    // The panel goes first, then the waiting requests, whose altitude marks point at the manager's
    // legs. The context lets go of the manager before it is destroyed, so nothing is left holding
    // a dead pointer.
    panel.reset();
    ctx.heightRequests.clear();
    ctx.procedureManager = nullptr;
    manager.reset();
    clearTestClock();
  }
  // Adds to whatever plan the manager already has, so a test that needs a second plan deletes the
  // first one before calling this again. The second leg keeps its default, automatic target.
  void plan(double firstTarget = 1000.0) {
    auto a = std::make_unique<ScriptedLeg>("A");
    a->setCourseList({point(0, 500), point(10, 1000)});
    a->altitudeMutable = true;
    a->setLocationAltitude(firstTarget);
    auto b = std::make_unique<ScriptedLeg>("B");
    b->setCourseList({point(10, 1000), point(20, 1000)});
    b->altitudeMutable = true;
    first = a.release();
    second = b.release();
    manager->addProcedure(first);
    manager->addProcedure(second);
    manager->setCurrentProcedure(0);
    // This leaves a request for terrain heights in ctx.heightRequests; no profile is there until
    // deliver() answers it.
    manager->calculateCourseList(true, false);
  }
  // Fills the newest request with terrain rising from `low` to `high` and delivers it.
  PointCall* deliver(float low = 200.f, float high = 800.f) {
    // Null here means that nothing was requested. Null at the end means that the manager refused
    // the result or has no plan for it.
    if (ctx.heightRequests.empty()) return nullptr;
    std::unique_ptr<PointCall> request = std::move(ctx.heightRequests.back());
    ctx.heightRequests.clear();
    const unsigned n = request->getSampleCount();
    for (unsigned i = 0; i < n; ++i)
      request->terrainHeights[i] = low + (high - low) * float(i) / float(n - 1);
    // The manager takes the extremes as they are delivered, so they have to agree with the heights
    // filled in above.
    request->minimumHeight = low;
    request->maximumHeight = high;
    manager->OnPointCallResult(std::move(request));
    return manager->getLastPointCall();
  }
  // Two frames by default, because the first only shows the wait box and the second runs the
  // airspace fill.
  void frames(int count = 2) {
    for (int i = 0; i < count; ++i) panel->render(rect);
  }
  // The screen row of an altitude with the panel's last range.
  int rowOf(double altitude) const {
    // Needs a delivered profile and a rendered frame, or there is neither a minimum nor a range.
    // With a minimum of 200 m and a range of 900 m, 1000 m lies at 100 + int(400 - 355.6) = 144.
    const PointCall* p = manager->getLastPointCall();
    return rect.UpperLeftCorner.Y + int(400.0 - (altitude - p->minimumHeight) * 400.0 /
                                                    panel->getAltitudeRange());
  }
  // Gives back the panel's answer: false when it consumed the event, true when the event is passed
  // on.
  bool send(const irr::SEvent& e) { return panel->processEvent(e); }
};

}  // namespace

TEST_F(Profile, TheManagerKeepsOnlyTheNewestRequestsResult) {
  EXPECT_EQ(manager->getSideViewPoints(), 1024u);
  ASSERT_NE(manager->getSideTexture(), nullptr);
  plan();
  ASSERT_EQ(ctx.heightRequests.size(), 1u);
  // Held back here so that it can arrive after the second request has been made.
  std::unique_ptr<PointCall> older = std::move(ctx.heightRequests.front());
  ctx.heightRequests.clear();
  manager->calculateCourseList(true, false);
  ASSERT_EQ(ctx.heightRequests.size(), 1u);
  // The older result arrives first, after the newer request: dropped.
  manager->OnPointCallResult(std::move(older));
  EXPECT_EQ(manager->getLastPointCall(), nullptr);
  // Read before delivery: the number has to change with the new profile, since that is how a
  // change can be told without comparing pointers.
  const unsigned generation = manager->getProfileGeneration();
  PointCall* newest = deliver();
  ASSERT_NE(newest, nullptr);
  EXPECT_NE(manager->getProfileGeneration(), generation);
  EXPECT_NE(manager->getSideTexture(), nullptr);
  // An empty plan has no profile, and a result still on its way is not taken.
  manager->calculateCourseList(true, false);
  ASSERT_EQ(ctx.heightRequests.size(), 1u);
  manager->deleteAllProcedures();
  EXPECT_EQ(manager->getLastPointCall(), nullptr);
  // deliver() does fill and hand over the waiting request here; null shows that the manager turned
  // it down.
  EXPECT_EQ(deliver(), nullptr);
}

TEST_F(Profile, BadTerrainHeightsAreLoggedOnceAndNotDrawn) {
  plan();
  ASSERT_EQ(ctx.heightRequests.size(), 1u);
  // Counted beforehand, so that the three bad heights below can be shown to add a single entry
  // together.
  const size_t logged = ctx.log.size();
  std::unique_ptr<PointCall> filled = std::move(ctx.heightRequests.back());
  ctx.heightRequests.clear();
  for (float& h : filled->terrainHeights) h = 300.f;
  filled->terrainHeights[3] = NAN;
  filled->terrainHeights[4] = 1e30f;
  filled->terrainHeights[5] = -1e30f;
  // The extremes are bad too, so the manager has to work them out again from the good heights,
  // which are all 300 m.
  filled->minimumHeight = -1e30f;
  filled->maximumHeight = 1e30f;
  manager->OnPointCallResult(std::move(filled));
  ASSERT_EQ(ctx.log.size(), logged + 1);
  const PointCall* p = manager->getLastPointCall();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->minimumHeight, 300.f);
  EXPECT_EQ(p->maximumHeight, 300.f);
  frames();
  EXPECT_GE(panel->getAltitudeRange(), 100.0) << "flat terrain still spans 100 m";
  // Sample 3 was the NaN. With equal extremes a range of zero would also make this division
  // infinite or NaN.
  EXPECT_TRUE(std::isfinite(panel->transfromToScreenCoords(manager->getLastPointCall(), 3, 300.0).Y));
}

TEST_F(Profile, WithoutATerrainServiceTheRequestGoes) {
  // A manager whose context has no panel manager: nothing to ask, nothing kept.
  PanelServicesTestContext bare{screen.device, {}};
  bare.panels.reset();
  // Declared after its context and so destroyed before it, while the context it points to still
  // exists.
  ProcedureManager lonely(&bare);
  auto leg = new ScriptedLeg("A");
  leg->setCourseList({point(0, 500), point(10, 1000)});
  lonely.addProcedure(leg);
  lonely.calculateCourseList(true, false);
  EXPECT_EQ(lonely.getLastPointCall(), nullptr);
}

TEST_F(Profile, AutomaticRangeFollowsTerrainAndAircraftAndZoomLeavesIt) {
  plan();
  deliver(200.f, 800.f);
  frames();
  // Without an aircraft altitude the top is 800 m plus half the terrain's span of 600 m.
  EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 1100.0);
  ctx.set(std::make_unique<Altitude_Data>(1500.0, 1));
  frames(1);
  EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 1800.0);
  // 4200 + 300 gives a top of 4500 m, which the zoom factor of 1.5 takes to 3000 and then 2000.
  ctx.set(std::make_unique<Altitude_Data>(4200.0, 1));
  frames(1);
  ASSERT_DOUBLE_EQ(panel->getTopAltitude(), 4500.0);
  EXPECT_FALSE(send(click(panel->getZoomInButton())));
  EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 3000.0);
  // This frame matters: had the automatic range still been on, it would have put the top back to
  // 4500 m.
  frames(1);
  EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 3000.0) << "a zoom leaves the automatic range";
  send(click(panel->getZoomInButton()));
  EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 2000.0);
  send(click(panel->getZoomOutButton()));
  send(click(panel->getZoomOutButton()));
  EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 4500.0);
  // The top equals the automatic value again after zooming out, yet the mode stays off. Only the
  // flag tells the two apart.
  EXPECT_FALSE(panel->isAutoRange());
  send(click(panel->getCenterButton()));
  // Center only clears the top; the next frame builds it again from terrain and aircraft.
  EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 0.0);
  frames(1);
  EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 4500.0) << "Center returns to the automatic range";
  // A plan change and a page change return to it too.
  send(click(panel->getZoomInButton()));
  panel->OnProcedureChanged();
  EXPECT_TRUE(panel->isAutoRange());
  send(click(panel->getZoomInButton()));
  panel->OnPageChange();
  EXPECT_TRUE(panel->isAutoRange());
}

TEST_F(Profile, ButtonsTogglePanelWidthAndFullScreen) {
  plan();
  deliver();
  frames();
  EXPECT_FALSE(send(click(panel->getExpandButton())));
  EXPECT_STREQ(panel->getExpandButton()->getText(), L"<-");
  // The click changes the setting, and the rectangle follows with the next frame: the full 1280
  // pixels in width, the same rows as before.
  frames(1);
  EXPECT_EQ(panel->getPanelRect(), irr::core::recti(0, 100, 1280, 500));
  send(click(panel->getExpandButton()));
  EXPECT_STREQ(panel->getExpandButton()->getText(), L"->");
  EXPECT_TRUE(send(click(panel->getFullScreenButton()))) << "passed on to the panel manager";
  EXPECT_EQ(ctx.panels->getFullScreenPanel(), panel.get());
  EXPECT_STREQ(panel->getFullScreenButton()->getText(), L"-> <-");
  send(click(panel->getFullScreenButton()));
  EXPECT_EQ(ctx.panels->getFullScreenPanel(), nullptr);
  EXPECT_STREQ(panel->getFullScreenButton()->getText(), L"<-->");
}

TEST_F(Profile, TheWaitBoxComesOneFrameBeforeTheAirspaceFill) {
  plan();
  PointCall* p = deliver();
  ASSERT_NE(p, nullptr);
  // The fill may take long, so the first frame only draws the box. Filling at once would hold up
  // the very frame that should announce it.
  panel->render(rect);
  EXPECT_TRUE(panel->isPleaseWaitShown());
  EXPECT_FALSE(p->isFilled());
  panel->render(rect);
  EXPECT_FALSE(panel->isPleaseWaitShown());
  EXPECT_TRUE(p->isFilled());
  // No chart areas along the route: the fill ends in its first slice.
  EXPECT_TRUE(p->isFillingFinished());
  EXPECT_FALSE(panel->isAirspaceFillRunning());
}

TEST_F(Profile, DraggingAHandleSnapsAndReleasingItRecalculates) {
  // rowOf cuts to whole pixels toward the top. At 900 m over 400 rows a pixel is 2.25 m, so a
  // pointer at 1050 m reads back as about 1050.5 m and still snaps upward.
  struct Case {
    bool feet;
    double legAltitude;
    double pointerAltitude;
    double handleAltitude;
    bool recalculates;
  } cases[] = {
      {true, 1000.0, 1050.0, 1066.8, true},  // 3500 ft
      {false, 1000.0, 1050.0, 1100.0, true},
      {false, 1000.6, 1001.0, 1000.0, false},  // within 1 m: silent
      {false, 1002.0, 1001.0, 1000.0, true},   // 2 m away: recalculates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointerAltitude);
    // plan() appends, so the previous case's legs have to go first. This also ends the life of the
    // leg `first` points to until plan() replaces it.
    manager->deleteAllProcedures();
    ctx.units = units::UnitConverter(c.feet);
    plan(c.legAltitude);
    deliver();
    frames();
    const PointCall* p = manager->getLastPointCall();
    ASSERT_EQ(p->altitudeMarks.size(), 2u);
    const PointCall::AltitudeMark& handle = p->altitudeMarks.front();
    // The legs meet at 10 of 20 km, which is 511.5 of 1023 sample steps, so the next leg's first
    // sample is 512.
    ASSERT_EQ(handle.sample, 512);
    const int x = 100 + 512;
    EXPECT_FALSE(send(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, x, rowOf(c.legAltitude))));
    ASSERT_EQ(panel->getGrabbedHandle(), &handle);
    const int y = rowOf(c.pointerAltitude);
    // The 3 pixels sideways stay within what a vertical drag tolerates; a larger shift would make
    // the target automatic.
    send(mouse(irr::EMIE_MOUSE_MOVED, x + 3, y, true));
    EXPECT_NEAR(handle.altitude, c.handleAltitude, 1e-6);
    EXPECT_EQ(first->getLocationAltitude(), c.legAltitude) << "the leg changes on release";
    // Emptied just before the release, so that the count below holds only what the release itself
    // asked for.
    ctx.heightRequests.clear();
    send(mouse(irr::EMIE_LMOUSE_LEFT_UP, x + 3, y));
    EXPECT_EQ(panel->getGrabbedHandle(), nullptr);
    EXPECT_EQ(ctx.heightRequests.size(), c.recalculates ? 1u : 0u);
    // A leg at 1000.6 m differs from the handle's 1000 m by 0.6 m and keeps its own value; at 1002
    // m the difference of 2 m is taken over.
    EXPECT_NEAR(first->getLocationAltitude(), c.recalculates ? c.handleAltitude : c.legAltitude,
                1e-6);
  }
}

TEST_F(Profile, DraggingBelowTheTerrainStopsAtItsLowestPoint) {
  plan();
  deliver(200.f, 800.f);
  frames();
  send(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 612, rowOf(1000.0)));
  ASSERT_NE(panel->getGrabbedHandle(), nullptr);
  // Row 499 is the last one inside the panel. Whichever step of the altitude unit is nearest
  // there, the handle may not go below the terrain's minimum of 200 m.
  send(mouse(irr::EMIE_MOUSE_MOVED, 612, 499, true));
  EXPECT_DOUBLE_EQ(panel->getGrabbedHandle()->altitude, 200.0);
}

TEST_F(Profile, DraggingSidewaysMakesTheTargetAutomatic) {
  plan();
  deliver();
  frames();
  send(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 612, rowOf(1000.0)));
  ASSERT_NE(panel->getGrabbedHandle(), nullptr);
  ctx.heightRequests.clear();
  // Just over two handle widths to the side, at an unchanged altitude. The move alone ends the
  // grab, changes the leg and asks for a new profile, without waiting for the release.
  send(mouse(irr::EMIE_MOUSE_MOVED, 612 + 2 * panel->getHandleSize() + 2, rowOf(1000.0), true));
  EXPECT_EQ(panel->getGrabbedHandle(), nullptr);
  EXPECT_EQ(first->getLocationAltitude(), IProcedure::AUTO_ALTITUDE);
  EXPECT_EQ(ctx.heightRequests.size(), 1u);
  // The next profile's handle reads "Auto" and sits on the planned line.
  PointCall* p = deliver();
  EXPECT_EQ(p->altitudeMarks.front().altitude, IProcedure::AUTO_ALTITUDE);
}

TEST_F(Profile, ANewProfileOrAPageChangeDropsTheGrab) {
  plan();
  deliver();
  frames();
  send(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 612, rowOf(1000.0)));
  ASSERT_NE(panel->getGrabbedHandle(), nullptr);
  panel->OnPageChange();
  EXPECT_EQ(panel->getGrabbedHandle(), nullptr);
  send(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 612, rowOf(1000.0)));
  ASSERT_NE(panel->getGrabbedHandle(), nullptr);
  // The grabbed handle is a mark inside the old profile, which the delivery below replaces. The
  // panel learns of that only in its next frame, so a release before then must not touch the mark.
  manager->calculateCourseList(true, false);
  deliver();
  // Until the next frame the old grab belongs to no profile: a release changes nothing.
  send(mouse(irr::EMIE_LMOUSE_LEFT_UP, 612, rowOf(1500.0)));
  EXPECT_EQ(first->getLocationAltitude(), 1000.0);
  frames(1);
  EXPECT_EQ(panel->getGrabbedHandle(), nullptr);
}

TEST_F(Profile, ATapShowsTheButtonsAndMovesTheMap) {
  plan();
  PointCall* p = deliver();
  frames();
  EXPECT_FALSE(panel->getZoomInButton()->isVisible());
  // The handle at X 612 sits near the 1000 m row, far above row 300, so this press grabs nothing.
  send(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 602, 300));
  EXPECT_EQ(panel->getGrabbedHandle(), nullptr);
  // The position of the release decides, not that of the press: 612 - 100 = 512 is the sample the
  // map goes to.
  EXPECT_FALSE(send(mouse(irr::EMIE_LMOUSE_LEFT_UP, 612, 300)));
  EXPECT_TRUE(panel->isGUIVisible());
  EXPECT_TRUE(panel->getZoomInButton()->isVisible());
  ASSERT_EQ(events->events.size(), 1u);
  EXPECT_EQ(events->events[0].first, "gotoPos");
  // The event carries its numbers as text, so the expected values go through a default stream as
  // well; comparing doubles would miss the digits that formatting drops.
  std::ostringstream lon, lat;
  lon << p->positions[512].longitude;
  lat << p->positions[512].latitude;
  EXPECT_EQ(events->events[0].second.at("longitude"), lon.str()) << "sample 512 at X 612";
  EXPECT_EQ(events->events[0].second.at("latitude"), lat.str());
  // Dragging along the profile with the button held pans the map once per move.
  send(mouse(irr::EMIE_MOUSE_MOVED, 700, 300, true));
  send(mouse(irr::EMIE_MOUSE_MOVED, 710, 300, false));
  // One event from the tap and one from the move with the button held; the hovering move adds
  // none.
  EXPECT_EQ(events->events.size(), 2u);
  // The buttons go 3 s after the last action.
  advanceTestClock(3.1);
  // The buttons are hidden while a frame is drawn, so advancing the clock is not enough by itself.
  frames(1);
  EXPECT_FALSE(panel->isGUIVisible());
  EXPECT_FALSE(panel->getZoomInButton()->isVisible());
}

TEST_F(Profile, NoProfileShowsNoButtonsAfterATap) {
  frames(1);
  send(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 600, 300));
  send(mouse(irr::EMIE_LMOUSE_LEFT_UP, 600, 300));
  // The tap itself still turns the buttons on. With no profile there is no position to send, and
  // the next frame turns them off again.
  EXPECT_TRUE(panel->isGUIVisible());
  EXPECT_TRUE(events->events.empty());
  frames(1);
  EXPECT_FALSE(panel->isGUIVisible());
  EXPECT_FALSE(panel->getCenterButton()->isVisible());
}

TEST_F(Profile, TouchCountsTheUpperLeftEdgeMouseDoesNot) {
  plan();
  deliver();
  frames();
  // The rectangle runs from (100, 100) to (1124, 500). For the mouse X = 100 is outside and X =
  // 101 inside; for touch X = 100 already counts, but the right edge at 1124 does not.
  EXPECT_TRUE(send(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 100, 300))) << "mouse on the edge";
  EXPECT_TRUE(send(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 300, 100)));
  EXPECT_FALSE(send(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 101, 300)));
  EXPECT_FALSE(send(compat::makeTouch(compat::ETIE_PRESSED_DOWN, 0, 100, 300)));
  EXPECT_FALSE(send(compat::makeTouch(compat::ETIE_PRESSED_DOWN, 1, 300, 100)));
  EXPECT_TRUE(send(compat::makeTouch(compat::ETIE_PRESSED_DOWN, 1, 1124, 300)));
  EXPECT_TRUE(send(compat::makeTouch(compat::ETIE_PRESSED_DOWN, 2, 300, 300))) << "third finger";
}

TEST_F(Profile, PinchZoomsAndNeedsFingersApart) {
  plan();
  deliver();
  frames();
  const double top = panel->getTopAltitude();
  send(compat::makeTouch(compat::ETIE_PRESSED_DOWN, 0, 300, 300));
  // Both fingers on one spot give a starting distance of zero, which no scale can be divided by.
  send(compat::makeTouch(compat::ETIE_PRESSED_DOWN, 1, 300, 300));
  send(compat::makeTouch(compat::ETIE_MOVED, 1, 300, 300));
  EXPECT_DOUBLE_EQ(panel->getTopAltitude(), top) << "no distance, no scale";
  send(compat::makeTouch(compat::ETIE_LEFT_UP, 1, 300, 300));
  // Set down again 100 pixels from the first finger and then moved to 200, so the scale is 2 and
  // the top is halved.
  send(compat::makeTouch(compat::ETIE_PRESSED_DOWN, 1, 400, 300));
  send(compat::makeTouch(compat::ETIE_MOVED, 1, 500, 300));
  EXPECT_DOUBLE_EQ(panel->getTopAltitude(), top / 2.0) << "spreading the fingers zooms in";
  EXPECT_FALSE(panel->isAutoRange());
  // During a pinch the mouse neither grabs nor pans.
  send(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 612, rowOf(1000.0)));
  EXPECT_EQ(panel->getGrabbedHandle(), nullptr);
  send(mouse(irr::EMIE_MOUSE_MOVED, 700, 300, true));
  EXPECT_TRUE(events->events.empty());
}

TEST_F(Profile, APanelWithoutAreaDrawsAndMapsNothing) {
  plan();
  deliver();
  const irr::core::recti empty(100, 100, 100, 100);
  panel->render(empty);
  // A second frame, so that the step after the wait box also runs on a rectangle with no width or
  // height.
  panel->render(empty);
  EXPECT_TRUE(send(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 100, 100)));
  send(mouse(irr::EMIE_LMOUSE_LEFT_UP, 100, 100));
  // Called directly, past the edge test that already turns the mouse away, so the method has to
  // cope with a width of zero itself.
  panel->emitSetPosition(irr::core::vector2di(100, 100));
  EXPECT_TRUE(events->events.empty());
  EXPECT_EQ(panel->transfromToScreenCoords(manager->getLastPointCall(), 5, 1000.0),
            irr::core::vector2df(0.f, 0.f));
}

TEST_F(Profile, TheFactoryMakesTheKindSideViewPanel) {
  SideViewPanelFactory factory(&ctx);
  EXPECT_EQ(factory.getName(), "SideViewPanel");
  // Create hands over ownership. The factory is declared first and so outlives the panel, which
  // keeps a pointer to it.
  std::unique_ptr<IPanel> made(factory.Create());
  EXPECT_EQ(made->getName(), "SideViewPanel");
  EXPECT_EQ(made->factory, &factory);
}
