// Where the main menu puts its bars, previews and windows, as a function of the screen alone,
// and when the flight-plan button shortens its label.
#include "menu/Menu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using R = irr::core::rect<irr::s32>;

// The rows below fill these fields by position, so a field added or moved here must be added or
// moved in each row as well.
struct Golden {
  int width, height;
  // A topBarBottom of 0 means that there is no top bar: in landscape one bar at the bottom holds
  // the buttons.
  int buttonHeight, sideWidth, topBarBottom, bottomBarTop;
  R newProc, menu, flightPlan, radio;
  R menuWindow, nextPreview, prevPreview;
  R playback, forwarder, flightPlanWindow, altimeter;
};

}  // namespace

TEST(MenuLayout, BarsPreviewsAndWindowsFollowTheScreen) {
  // In landscape ten buttons share one bar, 1280 / 10 = 128 wide, from 800 - 50 = 750 down. In
  // portrait five share each bar, 800 / 5 = 160 wide, at 0 to 50 and 1230 to 1280. The side width
  // is 384 in both.
  const Golden goldens[] = {
      {1280, 800, 50, 384, 0, 750,
       R(0, 750, 128, 800), R(1152, 750, 1280, 800), R(512, 750, 640, 800), R(640, 750, 768, 800),
       R(905, 0, 1280, 750), R(911, 754, 977, 796), R(815, 754, 881, 796),
       R(876, 570, 1280, 750), R(876, 0, 1279, 749), R(0, 0, 404, 749), R(192, 120, 1088, 680)},
      {800, 1280, 50, 384, 50, 1230,
       R(0, 0, 160, 50), R(640, 1230, 800, 1280), R(640, 0, 800, 50), R(0, 1230, 160, 1280),
       R(400, 430, 800, 1230), R(367, 1234, 393, 1276), R(247, 1234, 273, 1276),
       R(396, 1050, 800, 1230), R(396, 50, 799, 1229), R(0, 50, 404, 1229), R(0, 256, 800, 1024)},
  };
  for (const Golden& g : goldens) {
    // Names the screen size in a failure, since the rows run through the same checks.
    SCOPED_TRACE(std::to_string(g.width) + "x" + std::to_string(g.height));
    const MenuGeometry geometry = MenuGeometry::forScreen(g.width, g.height);
    EXPECT_EQ(geometry.buttonHeight, g.buttonHeight);
    EXPECT_EQ(geometry.sideWidth, g.sideWidth);
    EXPECT_EQ(geometry.topBarBottom, g.topBarBottom);
    EXPECT_EQ(geometry.bottomBarTop, g.bottomBarTop);
    const MenuLayout l = MenuLayout::forGeometry(geometry);
    EXPECT_EQ(l.buttons[MenuLayout::NEW_PROC], g.newProc);
    EXPECT_EQ(l.buttons[MenuLayout::MENU], g.menu);
    EXPECT_EQ(l.buttons[MenuLayout::FLIGHT_PLAN], g.flightPlan);
    EXPECT_EQ(l.buttons[MenuLayout::RADIO], g.radio);
    EXPECT_EQ(l.menuWindow, g.menuWindow);
    EXPECT_EQ(l.nextPreview, g.nextPreview);
    EXPECT_EQ(l.prevPreview, g.prevPreview);
    EXPECT_EQ(l.playbackWindow, g.playback);
    EXPECT_EQ(l.forwarderWindow, g.forwarder);
    // The custom window has no column of its own because it shares the forwarder window's
    // rectangle.
    EXPECT_EQ(l.customWindow, g.forwarder);
    EXPECT_EQ(l.flightPlanWindow, g.flightPlanWindow);
    EXPECT_EQ(l.altimeterWindow, g.altimeter);
  }
}

TEST(MenuLayout, EachBarIsCoveredWithoutGapsOrOverlaps) {
  // 1001 is not divisible by ten, so the division's remainder has to end up inside the bar and not
  // as a gap at its right end.
  for (const auto& size : {std::pair<int, int>{1280, 800}, {800, 1280}, {1024, 600}, {1001, 777}}) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    const MenuGeometry g = MenuGeometry::forScreen(size.first, size.second);
    const MenuLayout l = MenuLayout::forGeometry(g);
    // Left to right: the order the buttons stand in each bar.
    using B = MenuLayout::Button;
    const std::vector<std::vector<B>> bars =
        g.portrait ? std::vector<std::vector<B>>{{B::NEW_PROC, B::PREV_PROC, B::REFRESH, B::NEXT_PROC,
                                                  B::FLIGHT_PLAN},
                                                 {B::RADIO, B::PREV_PAGE, B::NEXT_PAGE, B::CALIB, B::MENU}}
                   : std::vector<std::vector<B>>{{B::NEW_PROC, B::PREV_PROC, B::REFRESH, B::NEXT_PROC,
                                                  B::FLIGHT_PLAN, B::RADIO, B::PREV_PAGE, B::NEXT_PAGE,
                                                  B::CALIB, B::MENU}};
    for (const auto& bar : bars) {
      // The running right edge: each button must start exactly where its left neighbour ended. At
      // 1280 wide it goes 0, 128, 256 and so on up to 1280.
      int x = 0;
      for (B b : bar) {
        EXPECT_EQ(l.buttons[b].UpperLeftCorner.X, x) << b;
        x = l.buttons[b].LowerRightCorner.X;
      }
      EXPECT_EQ(x, g.width);
    }
    // The previews lie inside their buttons, leaving room for the arrows.
    EXPECT_TRUE(l.buttons[B::NEXT_PAGE].isRectCollided(l.nextPreview));
    // At 1280 x 800 the next-page button spans 896 to 1024 and its preview ends at 977, which
    // leaves 47 pixels on the right. The previous-page preview mirrors this with 47 pixels on the
    // left, 768 to 815.
    EXPECT_LT(l.nextPreview.LowerRightCorner.X, l.buttons[B::NEXT_PAGE].LowerRightCorner.X);
    EXPECT_GT(l.prevPreview.UpperLeftCorner.X, l.buttons[B::PREV_PAGE].UpperLeftCorner.X);
  }
}

TEST(MenuLayout, FlightPlanLabelShortensOnlyAboveNineTenthsOfItsButton) {
  const MenuGeometry landscape = MenuGeometry::forScreen(1280, 800);
  const MenuGeometry portrait = MenuGeometry::forScreen(800, 1280);
  // Nine tenths of the 128 wide landscape button are 115.2, so 115 still fits and 116 does not. In
  // portrait nine tenths of 160 are exactly 144, which still keeps the long label: the limit
  // itself is not above the limit.
  EXPECT_FALSE(MenuLayout::shortFlightPlanLabel(115, landscape));
  EXPECT_TRUE(MenuLayout::shortFlightPlanLabel(116, landscape));
  EXPECT_FALSE(MenuLayout::shortFlightPlanLabel(144, portrait));
  EXPECT_TRUE(MenuLayout::shortFlightPlanLabel(145, portrait));
}
