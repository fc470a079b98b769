// Libraries: veltrin_test_panels
// The flight plan on the 2D map on the null device: the long-press window's rows and layout,
// its buttons, and its end with the map.
#include "AggregateGUIElement.h"
#include "ChartElementRendererStandIn.h"
#include "ChartServices.h"
#include "IChartElementFactory.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "Map2DLongPress.h"
#include "NullDevice.h"
#include "PanelServicesTestContext.h"
#include "ScrollBar.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using irr::core::recti;

class MapContext : public PanelServicesTestContext, public ChartServices {
 public:
  explicit MapContext(irr::IrrlichtDevice* device)
      : PanelServicesTestContext(device, {ISensorData::POSITION_DATA, ISensorData::HEADING_DATA}) {
    for (auto*& renderer : renderers) renderer = &standIn;
  }
  IChartElementFactory* getChartElementFactory(int type) override {
    return type >= 0 && type < IChartElement::INVALID ? chartFactories[type] : nullptr;
  }
  IChartElementRenderer** getChartElementRenderer() override { return renderers; }
  int getStyle2D() const override { return 0; }
  void setStyle2D(int) override {}

  ChartElementRendererStandIn standIn;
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
