#include "EfficientLowPassFilter.h"
#include "RemainingTimeCalculator.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(EfficientLowPassFilter, WeighsByElapsedTimeNotBySampleCount) {
  EfficientLowPassFilter<double, double> f(0.1, 10.0, 0.5, -1.0);
  EXPECT_FALSE(f.isInitialized());
  EXPECT_EQ(f.getValue(), -1.0);

  EXPECT_EQ(f.update(10.0, 0.0), 10.0);  // the first sample is taken as it is
  EXPECT_TRUE(f.isInitialized());
  EXPECT_EQ(f.update(99.0, 0.4), 10.0);  // too close: ignored
  EXPECT_NEAR(f.update(0.0, 10.0), 1.0, 1e-12);  // after dT the old value weighs 10 %

  // Two half steps weigh the same as one whole step.
  EfficientLowPassFilter<double, double> halves(0.1, 10.0, 0.0, 0.0);
  halves.update(10.0, 0.0);
  halves.update(0.0, 5.0);
  EXPECT_NEAR(halves.update(0.0, 10.0), 1.0, 1e-12);

  EXPECT_NEAR(f.update(5.0, 1000.0), 5.0, 1e-12);  // long after: nearly replaced
  EXPECT_EQ(f.update(-50.0, 900.0), f.getValue());  // time going back changes nothing

  f.reset(3.0);
  EXPECT_FALSE(f.isInitialized());
  EXPECT_EQ(f.update(7.0, 2000.0), 7.0);
}

TEST(EfficientLowPassFilter, DegenerateParametersStayFinite) {
  EfficientLowPassFilter<double, double> noMemory(0.0, 0.0, 0.0, 0.0);
  noMemory.update(1.0, 0.0);
  EXPECT_EQ(noMemory.update(2.0, 1.0), 2.0);
  EXPECT_EQ(noMemory.update(3.0, 1.0), 2.0);  // same time: no NaN
  EXPECT_TRUE(std::isfinite(noMemory.getValue()));
}

TEST(RemainingTimeCalculator, FirstEstimateAndSmoothing) {
  RemainingTimeCalculator r(0.0, 0.0, 1.0);
  EXPECT_FALSE(r.hasRemainingTime());
  EXPECT_EQ(r.getRemainingTime(), 0.0);
  r.update(0.1, 10.0);  // 0.01 per second
  EXPECT_NEAR(r.getRemainingTime(), 90.0, 1e-9);
  EXPECT_TRUE(r.hasRemainingTime());
  r.update(0.3, 20.0);  // 0.02 per second, taken 10 s after the first speed
  EXPECT_NEAR(r.getRemainingTime(), 0.7 / (0.02 * 0.9 + 0.01 * 0.1), 1e-9);
}

TEST(RemainingTimeCalculator, IgnoredReportsChangeNothing) {
  RemainingTimeCalculator r(0.0, 0.0, 1.0);
  r.update(0.1, 10.0);
  r.update(0.5, 10.5);      // too soon
  r.update(0.10005, 15.0);  // too little progress
  r.update(0.05, 16.0);     // backwards
  EXPECT_NEAR(r.getRemainingTime(), 90.0, 1e-9);
  // None of them moved the reference: the next speed is measured from (0.1, 10 s), and
  // its mid-time is more than the filter's minimum period after the first sample's.
  r.update(0.2, 20.0);
  EXPECT_NEAR(r.getRemainingTime(), 0.8 / 0.01, 1e-9);

  RemainingTimeCalculator sameTime(0.0, 5.0, -1.0);  // a negative interval never divides by zero
  sameTime.update(0.5, 5.0);
  EXPECT_EQ(sameTime.getRemainingTime(), 0.0);
}

TEST(RemainingTimeCalculator, ExactlyATenthOfASecondIsNoEstimate) {
  RemainingTimeCalculator r(0.0, 0.0, 0.0);
  r.update(0.5, 0.1);
  EXPECT_EQ(r.getRemainingTime(), 0.1);
  EXPECT_FALSE(r.hasRemainingTime());
}
