// Libraries: veltrin_test_panels
// The flight plan on the 2D map on the null device: the long-press window's rows and layout,
// its buttons and its end with the map; the plan's legs drawn, found under the pointer,
// snapped and dropped.
#include "AggregateGUIElement.h"
#include "DotRenderer.h"
#include "ChartServices.h"
#include "IChartElementFactory.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "Map2DLongPress.h"
#include "Map2DProcedures.h"
#include "NullDevice.h"
#include "NullProcedureFactory.h"
#include "PanelServicesTestContext.h"
#include "ProcedureManager.h"
#include "ProcedureWindow.h"
#include "ScriptedLeg.h"
#include "ScrollBar.h"
#include "SearchBoxHandler.h"
#include "Timing.h"
#include "UserInput.h"
#include "records/Altitude_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using irr::core::recti;

class MapContext : public PanelServicesTestContext, public ChartServices {
 public:
  explicit MapContext(irr::IrrlichtDevice* device)
      : PanelServicesTestContext(device, {ISensorData::POSITION_DATA, ISensorData::HEADING_DATA,
                                          ISensorData::ALTITUDE_DATA}) {
    for (auto*& renderer : renderers) renderer = &standIn;
  }
  IChartElementFactory* getChartElementFactory(int type) override {
    return type >= 0 && type < IChartElement::INVALID ? chartFactories[type] : nullptr;
  }
  IChartElementRenderer** getChartElementRenderer() override { return renderers; }
  int getStyle2D() const override { return 0; }
  void setStyle2D(int) override {}

  DotRenderer standIn;
  IChartElementRenderer* renderers[kChartElementRendererCount] = {};
};

const ChartPosition kHere(9.5, 48.25);

struct Map2DFlightPlan : ::testing::Test {
  explicit Map2DFlightPlan(int width = 1280, int height = 800)
      : width(width), height(height), screen(irr::u32(width), irr::u32(height)) {}
  int width, height;
  NullScreen screen;
  MapContext ctx{screen.device};
  Map2DFactory factory{&ctx};

  // A map of the whole screen following the aircraft at kHere.
  std::unique_ptr<Map2D> create() {
    std::unique_ptr<Map2D> map(static_cast<Map2D*>(factory.Create()));
    ctx.set(std::make_unique<Position_Data>(kHere.longitude, kHere.latitude, 1));
    map->render(recti(0, 0, width, height));
    return map;
  }
  // n waypoints right under kHere.
  void addWaypoints(int n) {
    for (int i = 0; i < n; ++i)
      ASSERT_NE(ctx.addChartElement("Type = WAYPOINT\npub = 1\nIdent = WP" + std::to_string(i) +
                                    "\nLong = 9.5\nLat = 48.25\n"),
                0);
  }
  static void click(Map2D& map, irr::gui::IGUIElement* button) {
    irr::SEvent event{};
    event.EventType = irr::EET_GUI_EVENT;
    event.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
    event.GUIEvent.Caller = button;
    map.processEvent(event);
  }
};

}  // namespace

TEST_F(Map2DFlightPlan, TheLongPressWindowListsThePositionAndTheElementsUnderIt) {
  struct Case {
    int elements;
    float share;
    bool scrollBar;
  };
  // Up to five elements the rows share the list; from six on each takes 0.16 of it, and the
  // eighth row needs a scroll bar.
  const Case cases[] = {{0, 1.f, false}, {3, 0.25f, false}, {6, 0.16f, false}, {7, 0.16f, true}};
  int added = 0;
  for (const Case& c : cases) {
    addWaypoints(c.elements - added);
    added = c.elements;
    std::unique_ptr<Map2D> map = create();
    Map2DLongPress& menu = map->getLongPress();
    map->askForDirect(kHere);
    ASSERT_NE(menu.longTapWindow, nullptr);
    ASSERT_EQ(menu.longTapItems.size(), size_t(c.elements + 1)) << c.elements;
    ASSERT_EQ(menu.longTapList->getSubElementCount(), irr::u32(c.elements + 1));
    EXPECT_EQ(menu.longTapScrollBar != nullptr, c.scrollBar) << c.elements;
    // The position row first, with direct-to and Insert but no Info; then the elements with
    // Info, the rows alternating between the two row styles.
    EXPECT_EQ(menu.longTapItems[0].isPosition, 1);
    EXPECT_EQ(menu.longTapItems[0].infoButton, nullptr);
    EXPECT_NE(menu.longTapItems[0].directButton, nullptr);
    ASSERT_NE(menu.longTapItems[0].insertButton, nullptr);
    EXPECT_EQ(std::wstring(menu.longTapItems[0].insertButton->getText()), L"Insert\nFix");
    for (int r = 0; r <= c.elements; ++r) {
      IAggregatableGUIElement* row = menu.longTapList->getSubElement(irr::u32(r));
      EXPECT_FLOAT_EQ(row->getRecommendedSpace(), c.share) << c.elements << " row " << r;
      EXPECT_EQ(row->getID(), r % 2 == 0 ? 6 : 7) << c.elements << " row " << r;
      if (r > 0) {
        EXPECT_NE(menu.longTapItems[size_t(r)].infoButton, nullptr);
      }
    }
  }
}

TEST_F(Map2DFlightPlan, AFewRowsShortenTheSquareWindowAndCloseRemovesIt) {
  addWaypoints(3);
  std::unique_ptr<Map2D> map = create();
  Map2DLongPress& menu = map->getLongPress();
  map->askForDirect(kHere);
  ASSERT_NE(menu.longTapWindow, nullptr);
  // 1280 x 800: the square 240..1040 across; its list of L = 800 - b - 30 loses
  // int(2 x 0.16 x L) / 2 at the top and at the bottom.
  const int b = ctx.getRecommendedButtonHeight();
  const int e = int(2 * 0.16 * (800 - b - 30)) / 2;
  EXPECT_EQ(menu.longTapWindow->getRelativePosition(), recti(240, e, 1040, 800 - e));
  EXPECT_EQ(std::wstring(menu.longTapCloseButton->getText()), L"Close");

  // A second press replaces the window; Close removes it.
  irr::gui::IGUIElement* root = screen.env->getRootGUIElement();
  const size_t children = root->getChildren().size();
  map->askForDirect(kHere);
  EXPECT_EQ(root->getChildren().size(), children);
  click(*map, menu.longTapCloseButton);
  EXPECT_EQ(menu.longTapWindow, nullptr);
  EXPECT_TRUE(menu.longTapItems.empty());
  EXPECT_EQ(root->getChildren().size(), children - 1);
}

TEST_F(Map2DFlightPlan, InfoLeavesTheWindowOpenAndTheMapTakesItAlong) {
  addWaypoints(1);
  std::unique_ptr<Map2D> map = create();
  Map2DLongPress& menu = map->getLongPress();
  map->askForDirect(kHere);
  ASSERT_EQ(menu.longTapItems.size(), 2u);
  irr::gui::IGUIWindow* window = menu.longTapWindow;
  click(*map, menu.longTapItems[1].infoButton);
  EXPECT_EQ(menu.longTapWindow, window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(menu.longTapItems.size(), 2u);

  // A screen change makes the panels anew: the window must not stay behind.
  irr::gui::IGUIElement* root = screen.env->getRootGUIElement();
  const size_t children = root->getChildren().size();
  map.reset();
  EXPECT_LT(root->getChildren().size(), children);
  for (irr::gui::IGUIElement* child : root->getChildren()) EXPECT_NE(child, window);
}

namespace {
struct Map2DFlightPlanPortrait : Map2DFlightPlan {
  Map2DFlightPlanPortrait() : Map2DFlightPlan(600, 1024) { ctx.portrait = true; }
};
}  // namespace

TEST_F(Map2DFlightPlanPortrait, ThePortraitWindowIsTheSquareOfTheMiddleBand) {
  std::unique_ptr<Map2D> map = create();
  Map2DLongPress& menu = map->getLongPress();
  map->askForDirect(kHere);
  ASSERT_NE(menu.longTapWindow, nullptr);
  // (0, 192) .. (600, 832) squared is (0, 212) .. (600, 812); the position row alone shortens
  // it by int(5 x 0.16 x L) / 2 at each end.
  const int b = ctx.getRecommendedButtonHeight();
  const int e = int(5 * 0.16 * (600 - b - 30)) / 2;
  EXPECT_EQ(menu.longTapWindow->getRelativePosition(), recti(0, 212 + e, 600, 812 - e));
  ASSERT_EQ(menu.longTapItems.size(), 1u);
}

// --- The flight plan drawn, queried and dragged

namespace {

using irr::core::vector2df;

// The direct-to factory the program registers, reduced to what the map asks: whether an
// element may be a target.
class FakeDirectFactory : public IProcedureFactory {
 public:
  void writeGeneralValues(IProcedure*) override {}
  bool areProceduresPossible(IChartElement*) override { return true; }
  IProcedure* Create() override { return nullptr; }
  IProcedure* CreateFromIni(IChart*, IniFile*, const std::string&, unsigned) override {
    return nullptr;
  }
  std::string getName() const override { return "Direct"; }
  IProcedure::Type getType() const override { return IProcedure::Direct; }
  void renderPreview(IndicatedProcedure*, irr::core::rect<irr::s32>) override {}
};

// The test clock for a test's lifetime.
struct TestClock {
  TestClock() { setTestClock(1000.0); }
  ~TestClock() { clearTestClock(); }
};

// The stand-in renderer, except that it hides its elements while `hidden` is set.
class HidingRenderer : public DotRenderer {
 public:
  bool isMouseOver2D(Map2D* map, IChartElement* element, int index,
                     const irr::core::vector2d<irr::s32>& mouse) override {
    return !hidden && DotRenderer::isMouseOver2D(map, element, index, mouse);
  }
  bool hidden = false;
};

struct Map2DPlan : Map2DFlightPlan {
  Map2DPlan() {
    ctx.procedureManager = &manager;
    manager.addProcedureFactory(new NullProcedureFactory);
    manager.addProcedureFactory(new FakeDirectFactory);
    ctx.renderers[IChartElement::WAYPOINT] = &hiding;
    ctx.set(std::make_unique<Altitude_Data>(500.0, 1));
    map = create();
  }
  // The map position under a panel pixel.
  ChartPosition at(float x, float y) const {
    return map->view.calcChartPositionFromScreenCoordinates(vector2df(x, y), false);
  }
  // A leg to the position under (x, y) whose course runs from (x0, y0) to it.
  ScriptedLeg* leg(const std::string& name, float x, float y, float x0, float y0) {
    auto* l = new ScriptedLeg(name, &deleted);
    l->locationType = 1;
    l->locationPosition = at(x, y);
    CourseList course;
    for (int i = 0; i <= 10; ++i) {
      CourseElement e;
      e.position = at(x0 + (x - x0) * i / 10.f, y0 + (y - y0) * i / 10.f);
      // North up: the course of the line on the screen.
      e.course = std::atan2(double(x - x0), double(y0 - y)) * 57.29577950560105;
      course.push_back(e);
    }
    l->setCourseList(course);
    manager.addProcedure(l);
    return l;
  }
  // A, active, to (600, 400) from (600, 100); then B on to (900, 400).
  ScriptedLeg* legsAThenB() {
    ScriptedLeg* a = leg("A", 600.f, 400.f, 600.f, 100.f);
    leg("B", 900.f, 400.f, 600.f, 400.f);
    manager.setCurrentProcedure(0);
    return a;
  }
  std::vector<std::string> plan() const {
    std::vector<std::string> names;
    for (IProcedure* p : manager.getProcedures()) names.push_back(p->getName());
    return names;
  }

  // Before the manager: its legs write their names here when it deletes them.
  std::vector<std::string> deleted;
  ProcedureManager manager{&ctx};
  HidingRenderer hiding;
  std::unique_ptr<Map2D> map;
};

}  // namespace

TEST_F(Map2DPlan, TheActiveLegIsDrawnOverItsSuccessorsInRunsOfItsFlags) {
  // Ten legs, the second active; leg i's course starts at x = 100 + 10 i.
  for (int i = 0; i < 10; ++i) leg("L" + std::to_string(i), 300.f + 10 * i, 500.f, 100.f + 10 * i, 100.f);
  manager.setCurrentProcedure(1);
  Map2DProcedures& plan = map->getProcedures();
  std::vector<std::pair<int, irr::video::ITexture*>> drawn;
  plan.hooks().drawPolyline = [&](const irr::core::array<vector2df>& points,
                                  irr::video::ITexture* texture, float) {
    drawn.emplace_back(int(std::lround((points[0].X - 100.f) / 10.f)), texture);
  };
  const auto legsDrawn = [&] {
    std::vector<int> legs;
    for (auto& d : drawn) legs.push_back(d.first);
    drawn.clear();
    return legs;
  };
  irr::video::ITexture* proceeding = map->texture(Map2D::TEX_PROCEEDING);
  irr::video::ITexture* course = map->texture(Map2D::TEX_COURSE);
  ASSERT_TRUE(proceeding && course && proceeding != course);
  map->drawAllProcedures(false, 7);
  ASSERT_EQ(drawn.size(), 8u);
  EXPECT_EQ(drawn.front().second, proceeding);
  EXPECT_EQ(drawn.back().second, course);
  EXPECT_EQ(legsDrawn(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 1}));
  map->drawAllProcedures(false, 0);
  EXPECT_EQ(legsDrawn(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 1}));
  map->drawAllProcedures(false, -1);
  EXPECT_EQ(legsDrawn(), (std::vector<int>{1}));
  map->displaySettings.succeedingProcedures = false;
  map->drawAllProcedures(false, 0);
  EXPECT_EQ(legsDrawn(), (std::vector<int>{1}));

  // Flags off, off, on, on, off: points 1 to 3 with the course texture, 3 to 5 entry.
  ScriptedLeg* flagged = leg("F", 200.f, 100.f, 100.f, 100.f);
  CourseList list;
  for (int i = 0; i < 5; ++i) {
    CourseElement e;
    e.position = at(100.f + 20 * i, 100.f);
    e.entry = i == 2 || i == 3;
    list.push_back(e);
  }
  flagged->setCourseList(list);
  std::vector<std::pair<size_t, irr::video::ITexture*>> runs;
  plan.hooks().drawPolyline = [&](const irr::core::array<vector2df>& points,
                                  irr::video::ITexture* texture, float) {
    runs.emplace_back(points.size(), texture);
  };
  map->drawProcedure(flagged, false, false);
  EXPECT_EQ(runs, (decltype(runs){{3u, course}, {3u, map->texture(Map2D::TEX_ENTRY)}}));
  // One point, or the null procedure, draws nothing.
  runs.clear();
  list.resize(1);
  flagged->setCourseList(list);
  map->drawProcedure(flagged, false, false);
  map->drawProcedure(manager.getNullProcedure(), false, false);
  EXPECT_TRUE(runs.empty());
}

TEST_F(Map2DPlan, TheDragQueriesPickTheNearestLegInTheFrameTheEarlierOnTies) {
  // A and B end at the same place; C lies beyond the frame's west edge (the frame reaches 40
  // px past the panel), 15 px from a point outside the panel.
  ScriptedLeg* a = leg("A", 600.f, 400.f, 600.f, 100.f);
  ScriptedLeg* b = leg("B", 600.f, 400.f, 600.f, 700.f);
  ScriptedLeg* c = leg("C", -45.f, 400.f, -45.f, 100.f);
  manager.setCurrentProcedure(0);
  const float radius = map->view.snapRadius;
  IProcedure* next = nullptr;
  EXPECT_EQ(map->getDraggableProcedure({610.f, 400.f}, radius, &next), a);
  EXPECT_EQ(next, b);
  EXPECT_EQ(map->getDraggableProcedure({-30.f, 400.f}, radius, &next), nullptr);
  // The course of A passes 10 px from (610, 250), B's does not.
  EXPECT_EQ(map->getClosestProcedure({610.f, 250.f}, radius, &next), a);
  EXPECT_EQ(map->getClosestProcedure({610.f, 400.f}, radius, &next), a);
  // Only C's course passes there, but the later legs count from the active one on.
  EXPECT_EQ(map->getClosestProcedure({-40.f, 200.f}, radius, &next), c);
  EXPECT_EQ(next, nullptr);
  manager.setCurrentProcedure(1);
  EXPECT_EQ(map->getDraggableProcedure({610.f, 400.f}, radius, &next), b);
  map->displaySettings.succeedingProcedures = false;
  EXPECT_EQ(map->getDraggableProcedure({610.f, 400.f}, radius, &next), nullptr);
  EXPECT_EQ(map->getClosestProcedure({610.f, 250.f}, radius, &next), nullptr);
}

TEST_F(Map2DPlan, ADragSnapsToAShownTargetWithinTheRadius) {
  const ChartPosition wp = at(300.f, 300.f);
  const int index = ctx.addChartElement("Type = WAYPOINT\npub = 1\nIdent = SNAP\nLong = " +
                                        std::to_string(wp.longitude) + "\nLat = " +
                                        std::to_string(wp.latitude) + "\n");
  ASSERT_NE(index, 0);
  Map2DProcedures& plan = map->getProcedures();
  struct Case {
    vector2df point;
    bool hidden;
    bool snaps;
  };
  const Case cases[] = {{{303.f, 300.f}, false, true},
                        {{303.f, 300.f}, true, false},
                        {{300.f, 300.f + map->view.snapRadius + 1.f}, false, false}};
  for (const Case& c : cases) {
    hiding.hidden = c.hidden;
    plan.dragPoint = c.point;
    map->determineDragPosAndSnap();
    EXPECT_EQ(plan.snapIndex, c.snaps ? index : Map2DProcedures::kNoSnap) << c.point.X << " " << c.point.Y;
    const vector2df p = c.snaps ? vector2df(300.f, 300.f) : c.point;
    EXPECT_NEAR(plan.dragPoint.X, p.X, 0.01f);
    EXPECT_NEAR(plan.dragPoint.Y, p.Y, 0.01f);
    const ChartPosition expected = c.snaps ? wp : at(c.point.X, c.point.Y);
    EXPECT_NEAR(plan.dragPosition.longitude, expected.longitude, 1e-6);
    EXPECT_NEAR(plan.dragPosition.latitude, expected.latitude, 1e-6);
  }
}

TEST_F(Map2DPlan, TheDropDeletesMovesOrInsertsAsTheDragAndThePlaceSay) {
  const ChartPosition wp = at(300.f, 300.f);
  const int index = ctx.addChartElement("Type = WAYPOINT\npub = 1\nIdent = SNAP\nLong = " +
                                        std::to_string(wp.longitude) + "\nLat = " +
                                        std::to_string(wp.latitude) + "\n");
  const recti bin = Map2DProcedures::garbageRectFor(1280, 800, ctx.getRecommendedButtonWidth());
  const vector2df inBin(float(bin.UpperLeftCorner.X + 2), float(bin.UpperLeftCorner.Y + 2));
  enum Place { BIN, SNAPPED, FREE, OUTSIDE, SECOND_FINGER };
  struct Case {
    bool existing;  // the leg's handle, else its course line
    Place place;
    std::vector<std::string> plan;
  };
  // A's handle at (600, 400); its course from (600, 100).
  const Case cases[] = {
      {true, BIN, {"B"}},
      {false, BIN, {"A", "B"}},
      {true, SNAPPED, {"A", "B"}},
      {false, SNAPPED, {"Direct: SNAP", "A", "B"}},
      {true, FREE, {"A", "B"}},
      {false, FREE, {"Direct: User Position", "A", "B"}},
      {true, OUTSIDE, {"A", "B"}},
      {false, OUTSIDE, {"A", "B"}},
      {true, SECOND_FINGER, {"A", "B"}},
  };
  for (const Case& c : cases) {
    manager.deleteAllProcedures();
    ScriptedLeg* a = leg("A", 600.f, 400.f, 600.f, 100.f);
    leg("B", 900.f, 400.f, 600.f, 400.f);
    manager.setCurrentProcedure(0);
    map->view.viewMode = 0;
    map->homeViewMode = 3;
    const vector2df press = c.existing ? vector2df(600.f, 405.f) : vector2df(605.f, 250.f);
    ASSERT_TRUE(map->beginProcedureDrag(press)) << c.existing << " " << c.place;
    // Held, the map follows the aircraft north-up and will return there.
    EXPECT_EQ(map->view.viewMode, 2);
    EXPECT_EQ(map->homeViewMode, 2);
    vector2df drop = c.place == BIN       ? inBin
                     : c.place == SNAPPED ? vector2df(302.f, 301.f)
                     : c.place == OUTSIDE ? vector2df(-5.f, 300.f)
                                          : vector2df(700.f, 200.f);
    map->moveProcedureDrag(drop);
    if (c.place == SECOND_FINGER) map->cancelProcedureDrag();
    map->endProcedureDrag(drop, c.place != OUTSIDE);
    EXPECT_EQ(plan(), c.plan) << c.existing << " " << c.place;
    EXPECT_EQ(map->view.viewMode, 0);
    EXPECT_FALSE(map->isProcedureDragged());
    if (c.existing && c.place == SNAPPED) {
      EXPECT_EQ(a->getLocationType(), 2);
      EXPECT_EQ(a->getLocationChartIndex(), index);
    }
    if (c.existing && c.place == FREE) {
      EXPECT_EQ(a->getLocationType(), 1);
      EXPECT_NEAR(a->getLocationPosition().longitude, at(700.f, 200.f).longitude, 1e-6);
    }
  }
  // With changes locked nothing is grabbed.
  manager.deleteAllProcedures();
  leg("A", 600.f, 400.f, 600.f, 100.f);
  ctx.panels->setAccidentalChangeLock(true);
  EXPECT_FALSE(map->beginProcedureDrag({600.f, 405.f}));
}

TEST_F(Map2DPlan, TheLongPressWindowFliesDirectOrInsertsIntoThePlan) {
  leg("A", 600.f, 400.f, 600.f, 100.f);
  leg("B", 900.f, 400.f, 600.f, 400.f);
  manager.setCurrentProcedure(0);
  Map2DLongPress& menu = map->getLongPress();
  // Direct-to on the position row: right after the active leg, and active.
  map->askForDirect(at(700.f, 700.f));
  click(*map, menu.longTapItems.at(0).directButton);
  EXPECT_EQ(plan(), (std::vector<std::string>{"A", "Direct: User Position", "B"}));
  EXPECT_EQ(manager.getCurrentProcedure()->getName(), "Direct: User Position");
  EXPECT_EQ(menu.longTapWindow, nullptr);
  // Insert on the position row: where the plan grows least, here before B, on a point of
  // the way from A to B.
  manager.deleteAllProcedures();
  leg("A", 600.f, 400.f, 600.f, 100.f);
  leg("B", 600.f, 700.f, 600.f, 400.f);
  manager.setCurrentProcedure(0);
  map->askForDirect(at(600.f, 550.f));
  click(*map, menu.longTapItems.at(0).insertButton);
  EXPECT_EQ(plan(), (std::vector<std::string>{"A", "Direct: User Position", "B"}));
  EXPECT_EQ(manager.getCurrentProcedure()->getName(), "A");
  // An element row offers both actions while a factory takes the element.
  const ChartPosition wp = at(300.f, 300.f);
  ctx.addChartElement("Type = WAYPOINT\npub = 1\nIdent = SNAP\nLong = " + std::to_string(wp.longitude) +
                      "\nLat = " + std::to_string(wp.latitude) + "\n");
  map->askForDirect(wp);
  ASSERT_EQ(menu.longTapItems.size(), 2u);
  ASSERT_NE(menu.longTapItems[1].insertButton, nullptr);
  click(*map, menu.longTapItems[1].insertButton);
  EXPECT_EQ(plan().size(), 4u);
}

TEST_F(Map2DPlan, AnElementRowsDirectOpensTheNewLegDialogForTheElement) {
  const ChartPosition wp = at(300.f, 300.f);
  const int snap = ctx.addChartElement("Type = WAYPOINT\npub = 1\nIdent = SNAP\nLong = " +
                                       std::to_string(wp.longitude) +
                                       "\nLat = " + std::to_string(wp.latitude) + "\n");
  Map2DLongPress& menu = map->getLongPress();
  map->askForDirect(wp);
  ASSERT_EQ(menu.longTapItems.size(), 2u);
  // Each frame of the dialog: it shows the element, under the resize lock; then Cancel.
  int frames = 0;
  ctx.frameService = [&] {
    // A dialog that ignored Cancel ends at the fifth frame.
    if (++frames > 1) return frames > 5 ? 1 : 0;
    EXPECT_TRUE(manager.isProcedureWindowVisible());
    EXPECT_EQ(manager.getSearchBox()->getSelectedChartElement(), snap);
    EXPECT_GT(ctx.resizeHolds, 0);
    ctx.queueClick(manager.getProcedureWindow()->bcancel);
    return 0;
  };
  click(*map, menu.longTapItems[1].directButton);
  EXPECT_EQ(frames, 2) << "the dialog ran until its Cancel";
  EXPECT_FALSE(manager.isProcedureWindowVisible());
  EXPECT_EQ(menu.longTapWindow, nullptr);
  EXPECT_TRUE(plan().empty());
  EXPECT_EQ(ctx.resizeHolds, 0);
}

TEST_F(Map2DPlan, ALegThePlanLosesDuringItsDragIsNeverTouched) {
  ScriptedLeg* a = leg("A", 600.f, 400.f, 600.f, 100.f);
  leg("B", 900.f, 400.f, 600.f, 400.f);
  manager.setCurrentProcedure(0);
  for (bool drop : {false, true}) {
    ASSERT_TRUE(map->beginProcedureDrag({600.f, 405.f}));
    map->moveProcedureDrag({700.f, 200.f});
    // The overlay draws the bin at the lower right while the leg is held.
    EXPECT_TRUE(map->renderOnTop(1, recti(0, 0, 1280, 800)));
    EXPECT_EQ(map->getProcedures().garbageRect,
              Map2DProcedures::garbageRectFor(1280, 800, ctx.getRecommendedButtonWidth()));
    // Deleted elsewhere (the menu) while held: the overlay and the drop leave it alone.
    manager.deleteProcedure(a);
    if (drop)
      map->endProcedureDrag({700.f, 200.f}, true);
    else
      map->renderOnTop(1, recti(0, 0, 1280, 800));
    EXPECT_FALSE(map->isProcedureDragged());
    EXPECT_EQ(plan(), (std::vector<std::string>{"B"}));
    a = leg("A", 600.f, 400.f, 600.f, 100.f);
    manager.setCurrentProcedure(1);
  }
}

TEST_F(Map2DPlan, ThePointerDragsALegAndALongPressOpensTheWindowInTheProgramsPath) {
  const TestClock clock;
  ScriptedLeg* a = legsAThenB();
  // The input hands a press on A's handle, the move and the release to the plan on the map.
  map->processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 600, 405, true));
  EXPECT_TRUE(map->isProcedureDragged());
  map->processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 700, 200, true));
  map->processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 700, 200, false));
  EXPECT_FALSE(map->isProcedureDragged());
  EXPECT_NEAR(a->getLocationPosition().latitude, at(700.f, 200.f).latitude, 1e-6);
  // A press held for more than a second away from the plan opens the window; its Insert
  // reaches the plan.
  map->processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 200, 600, true));
  advanceTestClock(1.01);
  map->render(recti(0, 0, width, height));
  Map2DLongPress& menu = map->getLongPress();
  ASSERT_NE(menu.longTapWindow, nullptr);
  click(*map, menu.longTapItems.at(0).insertButton);
  EXPECT_EQ(plan().size(), 3u);
  EXPECT_EQ(menu.longTapWindow, nullptr);
}

TEST_F(Map2DPlan, ATapNearALegsEndChangesNoLegAndSelectsAsATapElsewhere) {
  const TestClock clock;
  ScriptedLeg* a = legsAThenB();
  const ChartPosition target = a->getLocationPosition();
  const auto press = [&](int x, int y) {
    map->processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, x, y, true));
  };
  const auto release = [&](int x, int y) {
    map->processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, x, y, false));
  };
  // 17 px from A's end, held still or wobbling within the tap distance, in the follow mode
  // and in the free mode with the home mode track-up.
  struct Case {
    int mode, home;
    int wobble;
  };
  const Case cases[] = {{2, 2, 0}, {0, 3, 0}, {0, 2, 5}};
  for (const Case& c : cases) {
    map->view.viewMode = c.mode;
    map->homeViewMode = c.home;
    map->controls.reTap = true;
    map->controls.centringGlide = false;
    press(612, 412);
    ASSERT_TRUE(map->isProcedureDragged()) << c.mode;
    if (c.wobble) map->processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 612 + c.wobble, 412, true));
    release(612 + c.wobble, 412);
    EXPECT_FALSE(map->isProcedureDragged());
    EXPECT_EQ(plan(), (std::vector<std::string>{"A", "B"})) << c.mode;
    EXPECT_EQ(manager.getCurrentProcedure(), a);
    EXPECT_EQ(a->getLocationType(), 1);
    EXPECT_EQ(a->getLocationPosition(), target) << "the autopilot's target stays";
    // As a tap anywhere: the free mode with its buttons; in it, the map glides to the tap.
    EXPECT_EQ(map->view.viewMode, 0) << c.mode;
    EXPECT_EQ(map->homeViewMode, c.home);
    EXPECT_EQ(map->controls.centringGlide, c.mode == 0);
  }
  // Beyond the tap distance it is a drag: the leg's end moves to the release.
  press(612, 412);
  map->processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 612, 440, true));
  release(612, 440);
  EXPECT_NEAR(a->getLocationPosition().latitude, at(612.f, 440.f).latitude, 1e-6);
  EXPECT_EQ(plan(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(Map2DPlan, ALongPressOnALegsEndListsThePointAndADragStillMovesIt) {
  const TestClock clock;
  struct Place {
    ChartPosition here;
    recti panel;
    vector2df end;  // A's end, panel pixels
  };
  // North and east on a map of the whole screen; west and south on the start page's right
  // half and on a panel inset on both axes.
  const ChartPosition southWest(-58.4521, -34.6017);
  const Place places[] = {{kHere, recti(0, 0, 1280, 800), {760.f, 460.f}},
                          {southWest, recti(640, 0, 1280, 750), {440.f, 435.f}},
                          {southWest, recti(130, 70, 930, 550), {480.f, 320.f}}};
  for (const Place& place : places) {
    const irr::core::vector2di origin = place.panel.UpperLeftCorner;
    SCOPED_TRACE(testing::Message() << "panel at " << origin.X << "," << origin.Y);
    ctx.set(std::make_unique<Position_Data>(place.here.longitude, place.here.latitude, 1));
    map.reset(static_cast<Map2D*>(factory.Create()));
    map->render(place.panel);
    manager.deleteAllProcedures();
    const vector2df end = place.end;
    // The destination is a waypoint at A's end; B goes on from it.
    const ChartPosition destination = at(end.X, end.Y);
    const int index = ctx.addChartElement(
        "Type = WAYPOINT\npub = 1\nIdent = DEST\nLong = " + std::to_string(destination.longitude) +
        "\nLat = " + std::to_string(destination.latitude) + "\n");
    ASSERT_NE(index, 0);
    ScriptedLeg* a = leg("A", end.X, end.Y, end.X, end.Y - 200.f);
    leg("B", end.X + 100.f, end.Y, end.X, end.Y);
    manager.setCurrentProcedure(0);
    const ChartPosition target = a->getLocationPosition();
    const auto mouse = [&](irr::EMOUSE_INPUT_EVENT kind, float x, float y, bool down) {
      map->processEvent(mouseEvent(kind, origin.X + int(x), origin.Y + int(y), down));
    };

    // Held on the end, wobbling within the tap distance, for more than the long-press time:
    // the window lists the pressed point and the destination under it; the plan stays.
    mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, end.X, end.Y, true);
    ASSERT_TRUE(map->isProcedureDragged());
    mouse(irr::EMIE_MOUSE_MOVED, end.X + 4.f, end.Y, true);
    advanceTestClock(1.01);
    map->render(place.panel);
    Map2DLongPress& menu = map->getLongPress();
    ASSERT_NE(menu.longTapWindow, nullptr);
    ASSERT_EQ(menu.longTapItems.size(), 2u);
    EXPECT_NEAR(menu.longTapItems[0].position.latitude, destination.latitude, 1e-6);
    EXPECT_NEAR(menu.longTapItems[0].position.longitude, destination.longitude, 1e-6);
    EXPECT_EQ(menu.longTapItems[1].elementIndex, index);
    EXPECT_FALSE(map->isProcedureDragged());
    mouse(irr::EMIE_LMOUSE_LEFT_UP, end.X + 4.f, end.Y, false);
    EXPECT_NE(menu.longTapWindow, nullptr) << "the release leaves the window open";
    EXPECT_EQ(plan(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(a->getLocationPosition(), target);
    map->removeLongTapWin();

    // Moved beyond the tap distance and held as long, the press drags the end: no window, and
    // the release moves it.
    mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, end.X, end.Y, true);
    mouse(irr::EMIE_MOUSE_MOVED, end.X, end.Y + 60.f, true);
    advanceTestClock(1.01);
    map->render(place.panel);
    EXPECT_EQ(menu.longTapWindow, nullptr);
    EXPECT_TRUE(map->isProcedureDragged());
    mouse(irr::EMIE_LMOUSE_LEFT_UP, end.X, end.Y + 60.f, false);
    EXPECT_FALSE(map->isProcedureDragged());
    EXPECT_EQ(plan(), (std::vector<std::string>{"A", "B"}));
    EXPECT_NEAR(a->getLocationPosition().latitude, at(end.X, end.Y + 60.f).latitude, 1e-6);
    EXPECT_NEAR(a->getLocationPosition().longitude, at(end.X, end.Y + 60.f).longitude, 1e-6);
  }
}
