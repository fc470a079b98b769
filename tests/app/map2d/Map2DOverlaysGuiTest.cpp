// Libraries: veltrin_test_panels
// What the 2D map's frame puts over its chart on the null device: the traffic of the traffic
// sensor without the own aircraft and without anything from a damaged target, the selection at
// the cross and its list when the list is rebuilt under a cursor, the recorded control
// rectangles, the 5 s return to the follow mode, and the label items of the direct path.
#include "DotRenderer.h"
#include "ChartServices.h"
#include "IChartElementFactory.h"
#include "Map2D.h"
#include "Map2DInput.h"
#include "Map2DFactory.h"
#include "Map2DOverlays.h"
#include "NullDevice.h"
#include "PanelServicesTestContext.h"
#include "Timing.h"
#include "records/Altitude_Data.h"
#include "records/Position_Data.h"
#include "records/traffic/Traffic_Data.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

using irr::core::recti;

// The stand-in renderer, which also queues a name beside every dot it draws.
class LabellingRenderer : public DotRenderer {
 public:
  void render2D(IChartElement* element, Map2D* map, int index, bool rtt, bool selected) override {
    DotRenderer::render2D(element, map, index, rtt, selected);
    if (selected) ++selectedDraws;
    if (!element || !map || selected || map->handleOneTimeRenderLock(index, false)) return;
    map->addRGDText(L"NAME", element->getPosition(), 0.0, irr::video::SColor(255, 255, 255, 255),
                    20, 20, nullptr, true, 1.0f, false, false, 1.0f);
  }
  int selectedDraws = 0;
};

class MapContext : public PanelServicesTestContext, public ChartServices {
 public:
  explicit MapContext(irr::IrrlichtDevice* device)
      : PanelServicesTestContext(device, {ISensorData::POSITION_DATA, ISensorData::HEADING_DATA,
                                          ISensorData::ALTITUDE_DATA, ISensorData::TRAFFIC_DATA},
                                 "DejaVuSans.fnt") {
    for (auto*& renderer : renderers) renderer = &labelling;
  }
  IChartElementFactory* getChartElementFactory(int type) override {
    return type >= 0 && type < IChartElement::INVALID ? chartFactories[type] : nullptr;
  }
  IChartElementRenderer** getChartElementRenderer() override { return renderers; }
  int getStyle2D() const override { return 0; }
  void setStyle2D(int) override {}

  LabellingRenderer labelling;
  IChartElementRenderer* renderers[kChartElementRendererCount] = {};
};

struct TestClock {
  TestClock() { setTestClock(1000.0); }
  ~TestClock() { clearTestClock(); }
};

TrafficElement target(uint32_t address, double lon, double lat, int32_t feet, float track,
                      const std::string& name) {
  TrafficElement t;
  t.icaoAddress = int32_t(address);
  t.longitude = lon;
  t.latitude = lat;
  t.altitude = feet;
  t.track = track;
  t.name = name;
  return t;
}

struct Map2DOverlaysGui : ::testing::Test {
  NullScreen screen{1280, 800};
  MapContext ctx{screen.device};
  Map2DFactory factory{&ctx};
  const recti panel{0, 0, 1280, 800};

  void SetUp() override {
    factory.display.terrainEnable = false;
    ctx.set(std::make_unique<Position_Data>(-121.8, 37.6, 1));
    ctx.sensors.manager->Update();
  }
  std::unique_ptr<Map2D> create() {
    return std::unique_ptr<Map2D>(static_cast<Map2D*>(factory.Create()));
  }
  void setTraffic(const std::map<uint32_t, TrafficElement>& targets) {
    auto record = std::make_unique<Traffic_Data>();
    record->targets = targets;
    ctx.set(std::move(record));
    ctx.sensors.manager->Update();
  }
};

}  // namespace

TEST_F(Map2DOverlaysGui, TrafficLeavesOutTheOwnAircraftAndAnythingDamaged) {
  // 256 targets, each with one field that is no number or out of its range.
  std::map<uint32_t, TrafficElement> bad;
  const double values[] = {std::nan(""), INFINITY, -INFINITY, 1e300, 800.0, -361.0};
  for (uint32_t a = 0; a < 256; ++a) {
    TrafficElement t = target(a + 1, -121.8, 37.6, 3000, 90.f, "BAD");
    const double v = values[a % 6];
    switch (a % 3) {
      case 0: t.longitude = v; break;
      case 1: t.latitude = v; break;
      default: t.track = float(v); break;
    }
    bad[a + 1] = t;
  }
  setTraffic(bad);
  std::unique_ptr<Map2D> map = create();
  map->render(panel);
  EXPECT_TRUE(map->getOverlays().lastTraffic().empty());

  // The profile's address and its call sign in another case are the own aircraft. Without an
  // altitude reading no difference is shown; a target without track keeps its place unturned.
  Aircraft* own = ctx.addAircraft(20.0, 90, 80);
  own->icaoAddress = 0xABCDEF;
  own->callsign = "d-ekxy";
  setTraffic({{0xABCDEF, target(0xABCDEF, -121.8, 37.6, 3000, 10.f, "OTHER")},
              {2, target(2, -121.8, 37.6, 3000, 10.f, "D-EKXY")},
              {3, target(3, -121.79, 37.6, 3000, -360.f, "N12345")}});
  map->render(panel);
  ASSERT_EQ(map->getOverlays().lastTraffic().size(), 1u);
  const Map2DTraffic::Symbol& s = map->getOverlays().lastTraffic()[0];
  EXPECT_EQ(s.icaoAddress, 3u);
  EXPECT_FALSE(s.hasTrack);
  EXPECT_EQ(s.angle, 0.0);
  EXPECT_FALSE(s.altitudeText.has_value());
  EXPECT_GT(s.position.X, 640);
  EXPECT_EQ(s.position.Y, 400);

  // With the altitude known: 3000 ft at standard pressure against 800 m.
  ctx.set(filled(std::make_unique<Altitude_Data>(800.0, 1)));
  ctx.sensors.manager->Update();
  map->render(panel);
  ASSERT_EQ(map->getOverlays().lastTraffic().size(), 1u);
  EXPECT_EQ(map->getOverlays().lastTraffic()[0].altitudeText, std::string("+110"));
}

TEST_F(Map2DOverlaysGui, TheSelectionAtTheCrossSurvivesItsListBeingRebuilt) {
  ASSERT_NE(ctx.loadChart(), nullptr);
  // Three waypoints under the aircraft, one alone a little east.
  for (const char* ident : {"ONE", "TWO", "THREE"})
    ctx.addChartElement(std::string("Type = WAYPOINT\nIdent = ") + ident +
                        "\nLong = -121.8\nLat = 37.6\n");
  ctx.addChartElement("Type = WAYPOINT\nIdent = EAST\nLong = -121.5\nLat = 37.6\n");
  std::unique_ptr<Map2D> map = create();
  map->render(panel);
  map->view.viewMode = 0;
  map->setButtonsVisibility(true);
  map->lastInteractionTime = unsigned(getMilliSecs());
  map->render(panel);
  ASSERT_EQ(map->selectionCandidates.size(), 3u);
  EXPECT_NE(map->selectedIndex, -1);
  EXPECT_TRUE(map->buttons[Map2D::BTN_INFO]->isVisible());
  EXPECT_GT(ctx.labelling.selectedDraws, 0);
  EXPECT_TRUE(map->buttons[Map2D::BTN_NEXT]->isVisible());
  // One row per entry, each below the one before.
  ASSERT_EQ(map->selectionRects.size(), 3u);
  for (std::size_t i = 1; i < 3; ++i)
    EXPECT_GT(map->selectionRects[i].UpperLeftCorner.Y, map->selectionRects[i - 1].LowerRightCorner.Y);
  // The user cycled to the third entry; then the centre moves and the list holds one.
  map->selectionCycle = 2;
  map->render(panel);
  EXPECT_EQ(map->controls.indexInList, 2);
  // Info and the direct leg take the chart index of the entry shown, not the priority that
  // marks the selection.
  int shown = 0;
  ASSERT_TRUE(map->selectedElement(shown));
  EXPECT_EQ(shown, map->selectionCandidates[2]);
  EXPECT_LT(shown, 0) << "a user element";
  map->view.panOffset[0] = 0.3;
  map->lastInteractionTime = unsigned(getMilliSecs());
  map->render(panel);
  map->render(panel);
  ASSERT_EQ(map->selectionCandidates.size(), 1u);
  EXPECT_EQ(map->controls.indexInList, 0);
  EXPECT_LE(map->selectionRects.size(), 1u);
  EXPECT_FALSE(map->buttons[Map2D::BTN_NEXT]->isVisible());
  // Cursors from anywhere pick an entry of the list; nowhere, nothing is selected.
  for (int cursor : {-1, INT_MAX, INT_MIN}) {
    map->selectionCycle = cursor;
    map->render(panel);
    EXPECT_EQ(map->controls.indexInList, 0) << cursor;
  }
  map->view.panOffset[1] = 0.2;
  map->render(panel);
  EXPECT_TRUE(map->selectionCandidates.empty());
  EXPECT_EQ(map->selectedIndex, -1);
  EXPECT_FALSE(map->selectedElement(shown));
  EXPECT_EQ(map->selectionCycle, 0);
  EXPECT_FALSE(map->buttons[Map2D::BTN_INFO]->isVisible());
}

TEST_F(Map2DOverlaysGui, ControlsAreRecordedPerModeAndTheFreeModeEndsAfterFiveSeconds) {
  TestClock clock;
  std::unique_ptr<Map2D> map = create();
  struct Case {
    int viewMode;
    bool lock, zoomWidget;
  } cases[] = {{0, true, false}, {2, true, true}, {3, false, true}};
  for (const Case& c : cases) {
    map->view.viewMode = c.viewMode;
    map->controls = Map2DControlState();
    map->lastInteractionTime = unsigned(getMilliSecs());
    map->render(panel);
    SCOPED_TRACE(c.viewMode);
    const recti& compass = map->controls.compassRect;
    EXPECT_EQ(compass.getWidth(), compass.getHeight());
    EXPECT_GT(compass.getWidth(), 0);
    EXPECT_EQ(compass.UpperLeftCorner.X, 0);
    EXPECT_EQ(map->controls.lockRect.getArea() > 0, c.lock);
    if (c.lock) {
      EXPECT_EQ(map->controls.lockRect.LowerRightCorner.Y, compass.UpperLeftCorner.Y);
    }
    EXPECT_EQ(map->controls.zoomWidgetRect.getArea() > 0, c.zoomWidget);
    if (c.zoomWidget) {
      EXPECT_EQ(map->controls.zoomWidgetRect.LowerRightCorner.X, 1280);
    }
  }

  // Free mode: 5000 ms after the last interaction it stays, after 5001 ms it returns.
  map->view.viewMode = 0;
  map->setButtonsVisibility(true);
  map->controls.longPressPending = map->controls.reTap = true;
  map->lastInteractionTime = unsigned(getMilliSecs());
  // The press behind the pending long press comes late: it is not due before the return.
  map->input->longPressTime = getSecs() + 5.0;
  advanceTestClock(5.0);
  map->render(panel);
  EXPECT_EQ(map->view.viewMode, 0);
  EXPECT_TRUE(map->buttons[Map2D::BTN_ZOOM_IN]->isVisible());
  advanceTestClock(0.001);
  map->render(panel);
  EXPECT_EQ(map->view.viewMode, map->homeViewMode);
  EXPECT_FALSE(map->buttons[Map2D::BTN_ZOOM_IN]->isVisible());
  EXPECT_FALSE(map->controls.longPressPending || map->controls.reTap);
  EXPECT_EQ(ctx.panels->getInterestingPoint(), nullptr);
}

TEST_F(Map2DOverlaysGui, GlidesMoveThePanAndStop) {
  TestClock clock;
  std::unique_ptr<Map2D> map = create();
  map->render(panel);
  map->view.viewMode = 0;
  // Centring: from (1, 1) to (0, 0) in 0.3 s.
  map->controls.centringGlide = true;
  map->controls.centringFrom[0] = map->controls.centringFrom[1] = 1.0;
  map->controls.centringStart = getSecs();
  map->lastInteractionTime = unsigned(getMilliSecs());
  advanceTestClock(0.15);
  map->render(panel);
  EXPECT_NEAR(map->view.panOffset[0], 0.5, 1e-9);
  advanceTestClock(0.2);
  map->render(panel);
  EXPECT_EQ(map->view.panOffset[0], 0.0);
  EXPECT_FALSE(map->controls.centringGlide);

  // Inertia: a flick to the right moves the centre west, slowing to a stop within 1 s.
  map->view.mouseSpeed[0] = 2000.0;
  map->controls.releaseTime = getSecs();
  advanceTestClock(0.5);
  map->render(panel);
  EXPECT_TRUE(map->controls.inertialGlide);
  const double half = map->view.panOffset[0];
  EXPECT_LT(half, 0.0);
  advanceTestClock(0.6);
  map->render(panel);
  EXPECT_FALSE(map->controls.inertialGlide);
  EXPECT_EQ(map->view.panOffset[0], half);
  // A speed that is no number never moves the map.
  map->view.mouseSpeed[0] = std::numeric_limits<double>::quiet_NaN();
  map->controls.releaseTime = getSecs();
  advanceTestClock(0.1);
  map->render(panel);
  EXPECT_EQ(map->view.panOffset[0], half);
}

TEST_F(Map2DOverlaysGui, TheDirectPathRenewsLabelsOnlyWhenTheViewChanges) {
  ASSERT_NE(ctx.loadChart(), nullptr);
  ctx.addChartElement("Type = WAYPOINT\nIdent = ONE\nLong = -121.8\nLat = 37.6\n");
  ctx.addChartElement("Type = WAYPOINT\nIdent = TWO\nLong = -121.7\nLat = 37.65\n");
  std::unique_ptr<Map2D> map = create();
  map->render(panel);
  const std::size_t first = map->getLabels().getLabels().size();
  EXPECT_EQ(first, 2u);
  map->render(panel);
  map->render(panel);
  EXPECT_EQ(map->getLabels().getLabels().size(), first);
  map->modifyZoom(1.5, true, true);
  map->render(panel);
  EXPECT_EQ(map->getLabels().getLabels().size(), first);
}
