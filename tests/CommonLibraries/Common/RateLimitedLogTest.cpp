// Rate-limited diagnostic lines on a C stream: a burst per interval, then the count of the lines
// held back ahead of the next line let through.
#include <gtest/gtest.h>

#include "RateLimitedLog.h"
#include "Timing.h"

TEST(RateLimitedLog, HoldsBackAfterTheBurstAndCountsWhatItHeld) {
  setTestClock(100.0);
  RateLimitedLog log(stderr);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 8; ++i) log.write("line " + std::to_string(i));
  advanceTestClock(60.0);
  log.write("later");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "line 0\nline 1\nline 2\nline 3\nline 4\n(3 similar lines suppressed)\nlater\n");
  clearTestClock();
}
