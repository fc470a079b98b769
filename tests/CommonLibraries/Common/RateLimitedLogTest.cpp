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

// Lines held back while one test clock ran belong to it: a test that sets the clock anew starts
// with a fresh window and no count of another's lines.
TEST(RateLimitedLog, ANewTestClockStartsAfresh) {
  RateLimitedLog log(stderr);
  testing::internal::CaptureStderr();
  for (const double start : {100.0, 100.0, 5.0}) {
    setTestClock(start);
    for (int i = 0; i < 8; ++i) log.write("at " + std::to_string(int(start)));
  }
  clearTestClock();
  log.write("real");
  const std::string five = "at 100\nat 100\nat 100\nat 100\nat 100\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            five + five + "at 5\nat 5\nat 5\nat 5\nat 5\nreal\n");
}
