// Rate-limited diagnostic lines: a burst per period, then a count of the lines held back.
#include <gtest/gtest.h>

#include "RateLimitedLog.h"
#include "Timing.h"

TEST(RateLimitedLog, HoldsBackAfterTheBurstAndCountsWhatItHeld) {
  setTestClock(100.0);
  RateLimitedLog log(stderr, 2, 10.0);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 5; ++i) log.write("line " + std::to_string(i));
  EXPECT_EQ(log.pending(), 3u);
  advanceTestClock(9.5);
  log.write("still held");
  advanceTestClock(0.5);
  log.write("next window");
  log.write("second of the window");
  advanceTestClock(10.0);
  log.write("quiet again");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "line 0\nline 1\n(4 similar lines suppressed)\nnext window\nsecond of the window\n"
            "quiet again\n");
  EXPECT_EQ(log.pending(), 0u);
  // A clock set back opens a new window too.
  setTestClock(1.0);
  testing::internal::CaptureStderr();
  log.write("after reset");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "after reset\n");
  clearTestClock();
}
