#include "MathUtils.h"
#include "Timing.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(Timing, MilliSecsAgreeWithSecsAndNeverGoBack) {
  // Bracketed by two readings, so a pause between the calls cannot fail it.
  const double before = getSecs();
  const uint64_t ms = getMilliSecs();
  const double after = getSecs();
  EXPECT_GE(double(ms) / 1000.0, before - 0.001);  // whole milliseconds, cut down
  EXPECT_LE(double(ms) / 1000.0, after);
  double last = getSecs();
  for (int i = 0; i < 1000; ++i) {
    const double now = getSecs();
    ASSERT_GE(now, last);
    last = now;
  }
}

TEST(Timing, TestClockDrivesBothHelpers) {
  setTestClock(12.5);
  EXPECT_DOUBLE_EQ(getSecs(), 12.5);
  EXPECT_EQ(getMilliSecs(), 12500u);
  advanceTestClock(0.25);
  EXPECT_EQ(getMilliSecs(), 12750u);
  // Whole milliseconds of values without an exact binary form.
  for (const double s : {1.001, 0.007, 4.599, 1000.003}) {
    setTestClock(s);
    EXPECT_EQ(getMilliSecs(), uint64_t(s * 1000.0 + 0.5)) << s;
  }
  setTestClock(-1.0);
  EXPECT_EQ(getMilliSecs(), 0u);
  clearTestClock();
  EXPECT_LT(getSecs(), 1e6);
}

TEST(Timing, BlinkStaysBetweenZeroAndOne) {
  for (double t = 0; t < 2.0; t += 0.013) {
    setTestClock(t);
    const double b = blink();
    ASSERT_GE(b, 0.0);
    ASSERT_LE(b, 1.0);
  }
  setTestClock(0.45);  // 90 degrees into the period
  EXPECT_NEAR(blink(), 1.0, 1e-3);
  clearTestClock();
}

TEST(Timing, WaitsOnThreadsEndUnderAFrozenTestClock) {
  // The tests' wait for other threads keeps to real time: a frozen test clock cannot make a
  // condition that never holds wait for ever.
  setTestClock(5.0);
  EXPECT_FALSE(waitUntil([] { return false; }, 0.05));
  int polls = 0;
  EXPECT_TRUE(waitUntil([&] { return ++polls == 3; }, 60.0));
  clearTestClock();
}

TEST(DivMod, UnsignedAndSignedCases) {
  uint64_t urem = 77;
  EXPECT_EQ(divMod(uint64_t(7), uint64_t(0), &urem), 0u);
  EXPECT_EQ(urem, 77u);
  EXPECT_EQ(divMod(UINT64_MAX, uint64_t(1), &urem), UINT64_MAX);
  EXPECT_EQ(urem, 0u);
  EXPECT_EQ(divMod(uint64_t(1000003), uint64_t(7), &urem), 142857u);
  EXPECT_EQ(urem, 4u);

  struct Case { int64_t num, den, quot, rem; };
  const Case cases[] = {{-7, 2, -3, 1}, {7, -2, -3, 1}, {-7, -2, 3, 1}, {7, 2, 3, 1},
                        {INT64_MIN, 1, INT64_MIN, 0}, {0, 5, 0, 0}};
  for (const Case& c : cases) {
    int64_t rem = -99;
    EXPECT_EQ(divMod(c.num, c.den, &rem), c.quot) << c.num << "/" << c.den;
    EXPECT_EQ(rem, c.rem) << c.num << "/" << c.den;
  }
  int64_t rem = 5;
  EXPECT_EQ(divMod(int64_t(-7), int64_t(0), &rem), 0);
  EXPECT_EQ(rem, 5);
}

TEST(MathUtils, MaxMinClamp) {
  EXPECT_EQ(Max(2, 3), 3);
  EXPECT_EQ(Min(2.5, -1.0), -1.0);
  EXPECT_EQ(Clamp(5, 0, 3), 3);
  EXPECT_EQ(Clamp(-5, 0, 3), 0);
  EXPECT_EQ(Clamp(2, 0, 3), 2);
  EXPECT_DOUBLE_EQ(sq(3.0), 9.0);
}
