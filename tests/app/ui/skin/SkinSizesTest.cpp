/*
 * Checks the pixel sizes of controls and message boxes derived from a screen's size, including an
 * empty and a huge screen.
 */
#include "SkinSizes.h"

#include <gtest/gtest.h>

TEST(SkinSizes, FollowTheScreen) {
  struct Case {
    irr::u32 w, h;
    irr::s32 buttonWidth, buttonHeight, checkBox, tick;
  } cases[] = {
      {800, 480, 78, 31, 18, 23},
      {1280, 800, 128, 50, 30, 39},  // 38 made odd
      {1920, 1080, 182, 71, 42, 53},
      {480, 800, 78, 31, 18, 23},  // portrait: the area decides
  };
  for (const Case& c : cases) {
    const SkinSizes s = SkinSizes::forScreen(c.w, c.h);
    EXPECT_EQ(s.buttonWidth, c.buttonWidth) << c.w << "x" << c.h;
    EXPECT_EQ(s.buttonHeight, c.buttonHeight) << c.w << "x" << c.h;
    EXPECT_EQ(s.checkBoxWidth, c.checkBox) << c.w << "x" << c.h;
    EXPECT_EQ(s.tickSize, c.tick) << c.w << "x" << c.h;
    // An odd size has a middle pixel, so the tick can be centred exactly.
    EXPECT_EQ(s.tickSize % 2, 1);
  }
  const SkinSizes s = SkinSizes::forScreen(800, 480);
  EXPECT_EQ(s.messageBoxGap, 10);
  EXPECT_EQ(s.messageBoxMinTextWidth, 100);
  EXPECT_EQ(s.messageBoxMaxTextWidth, 400);
  EXPECT_EQ(s.messageBoxMinTextHeight, 60);
  EXPECT_EQ(s.messageBoxMaxTextHeight, 240);
}

TEST(SkinSizes, ExtremeScreensStayDefined) {
  const SkinSizes none = SkinSizes::forScreen(0, 0);
  EXPECT_EQ(none.buttonWidth, 0);
  // Zero is even, so the rule of odd ticks lifts it to 1.
  EXPECT_EQ(none.tickSize, 1);
  // The area of a huge screen does not fit 32 bits.
  const SkinSizes huge = SkinSizes::forScreen(70000, 70000);
  // 70000 * 70000 = 4,900,000,000 is above 4,294,967,295, so a 32-bit product would wrap and give
  // far smaller sizes.
  EXPECT_EQ(huge.buttonWidth, 8854);
  EXPECT_EQ(huge.buttonHeight, 3459);
}
