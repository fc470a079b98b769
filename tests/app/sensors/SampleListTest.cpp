// The sample list: capacity, the minimum step, derivative and integral lists, the blurred
// value and removing the newest sample.
#include <gtest/gtest.h>

#include "Geodesy.h"
#include "records/samples/SampleList.h"

#include <cmath>
#include <limits>

namespace {

using Scalar = SampleList<double, double>;
using Vector = SampleList<irr::core::vector3d<double>, double>;

// The two null lists are the integral and the derivative. The value given becomes a first sample
// at time 0, so a usable list starts with a count of 1.
std::unique_ptr<Scalar> plainList(double minStep, double blur, double value = 0) {
  return std::make_unique<Scalar>(value, 0.0, nullptr, nullptr, minStep, blur, false, blur);
}

}  // namespace

TEST(SampleList, CapacityDropsTheOldest) {
  auto list = plainList(0.025, 1);
  EXPECT_EQ(list->getCapacity(), 120);
  EXPECT_EQ(list->getCount(), 1);
  // Steps of 0.05 are above the minimum of 0.025, so no sample is refused: 119 of them and the
  // initial one fill the list exactly.
  for (int i = 1; i < 120; ++i) list->addSample(i, i * 0.05);
  EXPECT_EQ(list->getCount(), 120);
  EXPECT_EQ(list->getValues().front(), 0);
  // The 121st sample pushes out the initial (0 at 0.0), leaving 1 at 0.05 in front.
  list->addSample(120, 6.0);
  EXPECT_EQ(list->getCount(), 120);
  EXPECT_EQ(list->getValues().front(), 1);
  EXPECT_EQ(list->getTimes().front(), 0.05);
  EXPECT_EQ(list->getLastValue(), 120);
}

TEST(SampleList, MinimumStepAndSamplesBackInTime) {
  auto list = plainList(0.05, 3);  // initial sample at t = 0
  list->addSample(1, 0.05);        // not more than the step after the newest
  EXPECT_EQ(list->getCount(), 1);
  list->addSample(2, 0.051);
  EXPECT_EQ(list->getCount(), 2);
  list->addSample(3, 1.0);
  EXPECT_EQ(list->getLastTime(), 1.0);

  list->addSample(4, 0.5);  // earlier: counted as |2 t|, taken, appended after the newest
  EXPECT_EQ(list->getCount(), 4);
  EXPECT_EQ(list->getLastValue(), 4);
  EXPECT_EQ(list->getLastTime(), 0.5);
  // Earlier samples are measured by twice their time: 0.04 here is below the step of 0.05, so this
  // one is refused, while 0.5 above counted as 1.0.
  list->addSample(5, 0.02);  // within half the step of zero
  EXPECT_EQ(list->getCount(), 4);
}

TEST(SampleList, DerivativeOfAnAngleWrapsAndIntegralSums) {
  Scalar angle(170, 0, nullptr, plainList(0.01, 1), 0.01, 1, true, 1);
  // From 170° to -170° is 20° the short way, not -340°. Over one second that is a rate of 20,
  // stamped midway between the two samples at 0.5.
  angle.addSample(-170, 1);
  Scalar* derivative = angle.getDerivativeList();
  ASSERT_EQ(derivative->getCount(), 2);
  EXPECT_DOUBLE_EQ(derivative->getLastValue(), 20);
  EXPECT_DOUBLE_EQ(derivative->getLastTime(), 0.5);

  Scalar level(2, 0, plainList(0.01, 1), nullptr, 0.01, 1, false, 1);
  // The integral adds the mean of two neighbouring values times the time between them: 2 * 1 = 2,
  // then 4 after the next second. Unlike the derivative, it takes the time of the newer sample.
  level.addSample(2, 1);
  EXPECT_DOUBLE_EQ(level.getIntegralList()->getLastValue(), 2);
  EXPECT_DOUBLE_EQ(level.getIntegralList()->getLastTime(), 1);
  level.addSample(2, 2);
  EXPECT_DOUBLE_EQ(level.getIntegralList()->getLastValue(), 4);

  // Vectors: per component, angles wrapped per component too.
  auto vectorDerivative = std::make_unique<Vector>(irr::core::vector3d<double>(), 0.0, nullptr,
                                                   nullptr, 0.01, 1.0, false, 1.0);
  Vector heading({170, 10, 0}, 0, nullptr, std::move(vectorDerivative), 0.01, 1, true, 1);
  // Over two seconds the changes are 20 (wrapped), 10 and -90, so the rates are 10, 5 and -45.
  heading.addSample({-170, 20, -90}, 2);
  EXPECT_EQ(heading.getDerivativeList()->getLastValue(), irr::core::vector3d<double>(10, 5, -45));
}

TEST(SampleList, BluredValueWeighsAroundTheNewest) {
  auto list = plainList(0.01, 1, 0);
  EXPECT_DOUBLE_EQ(list->calcLastValueBlured(), 0);
  list->addSample(10, 1);
  // The weight of a sample one blur width older than the newest, about 0.607; the newest weighs 1.
  // The value 10 therefore blurs to about 6.22 and the time 1 to about 0.62.
  const double g = std::exp(-0.5);
  EXPECT_DOUBLE_EQ(list->calcLastValueBlured(), 10 / (1 + g));
  EXPECT_DOUBLE_EQ(list->getBluredTime(), 1 / (1 + g));
  EXPECT_TRUE(list->isSecondStale());
  // Cleared first, so that the next expectation rests on the sample added at 1.5.
  list->clearSecondStale();
  list->addSample(10, 1.5);
  EXPECT_TRUE(list->isSecondStale());

  Vector vectors({0, 0, 0}, 0, nullptr, nullptr, 0.01, 1, false, 1);
  vectors.addSample({10, 20, 30}, 1);
  const auto blurred = vectors.calcLastValueBlured();
  EXPECT_DOUBLE_EQ(blurred.Y, 20 / (1 + g));
}

TEST(SampleList, UnusableStepOrWidthKeepsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double minStep, blur;
  } cases[] = {{1.0, 0.3}, {0, 1}, {-1, 1}, {nan, 1}, {1, 0}, {1, -2}, {1, nan}, {inf, 1}, {0.1, inf}};
  // The first pair has a step wider than the blur; the others hold a zero, negative, infinite or
  // NaN number. The samples come 10 s apart, beyond every finite step in the table, so it is not
  // their spacing that keeps them out. Even the initial 5 is not kept, and the blurred value of
  // the empty list is 0, not a division by zero.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minStep << " " << c.blur);
    Scalar list(5, 0, plainList(0.1, 1), plainList(0.1, 1), c.minStep, c.blur, false, 1);
    EXPECT_EQ(list.getCapacity(), 0);
    list.addSample(7, 10);
    list.addSample(8, 20);
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(list.calcLastValueBlured(), 0);
    EXPECT_FALSE(list.popLastSample());
  }
}

TEST(SampleList, PopLastSampleFollowsIntoTheAttachedLists) {
  Scalar list(0, 0, plainList(0.01, 1), plainList(0.01, 1), 0.01, 1, false, 1);
  // The initial sample cannot be popped while it is the only one.
  EXPECT_FALSE(list.popLastSample());
  EXPECT_EQ(list.getCount(), 1);
  list.addSample(1, 1);
  list.addSample(3, 2);
  ASSERT_EQ(list.getIntegralList()->getCount(), 3);
  ASSERT_EQ(list.getDerivativeList()->getCount(), 3);
  // Computed once before the pop, so that a result still holding the removed 3 would show in the
  // last expectation.
  list.calcLastValueBlured();
  EXPECT_TRUE(list.popLastSample());
  EXPECT_EQ(list.getCount(), 2);
  EXPECT_EQ(list.getLastValue(), 1);
  EXPECT_EQ(list.getIntegralList()->getCount(), 2);
  // The integral was 0.5 after the first second and 2.5 after the next; the pop takes back the
  // second part.
  EXPECT_DOUBLE_EQ(list.getIntegralList()->getLastValue(), 0.5);
  EXPECT_EQ(list.getDerivativeList()->getCount(), 2);
  EXPECT_DOUBLE_EQ(list.calcLastValueBlured(), 1 / (1 + std::exp(-0.5)));  // (0 g + 1) / (g + 1)
}

TEST(SampleList, ValueAtInterpolatesAndExtrapolates) {
  // With a single sample there is no slope, so its value holds at any time.
  auto one = plainList(0.01, 1, 7.0);
  EXPECT_EQ(one->getValueAt(-5), 7.0);
  EXPECT_EQ(one->getValueAt(5), 7.0);

  auto list = plainList(0.01, 10, 0.0);  // (0, 0)
  list->addSample(10, 1.0);
  list->addSample(40, 2.0);
  const struct {
    double time, value;
  } cases[] = {
      {-1.0, -10},  // before the first sample: from the first two
      {0.0, 0},     {0.25, 2.5}, {1.0, 10}, {1.5, 25}, {2.0, 40},
      {3.0, 70},    // after the newest: from the last two
  };
  // The points are (0, 0), (1, 10) and (2, 40). At 1.5 the value is 10 + 0.5 * 30 = 25; at -1 the
  // first slope of 10 gives -10, and at 3 the last slope of 30 gives 70.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(list->getValueAt(c.time), c.value) << c.time;

  Vector vectors({0, 0, 0}, 0.0, nullptr, nullptr, 0.01, 10, false, 10);
  vectors.addSample({2, -4, 6}, 2.0);
  const irr::core::vector3d<double> mid = vectors.getValueAt(0.5);
  EXPECT_DOUBLE_EQ(mid.X, 0.5);
  EXPECT_DOUBLE_EQ(mid.Y, -1);
  EXPECT_DOUBLE_EQ(mid.Z, 1.5);
}

TEST(SampleList, BluredValueOnASteadyOrJitteryClockIsTheGaussianMean) {
  // A clock that adds 1 ms (as a loop on a test clock does, with its rounding) and one that
  // jitters: the blurred value and time against the weighted sums.
  for (int clock = 0; clock < 2; ++clock) {
    auto list = plainList(0.001, 0.33, 0);
    double t = 1000;
    uint32_t state = 7;
    for (int i = 1; i <= 5000; ++i) {
      // A fixed seed and unsigned wraparound give the same sequence on every run.
      state = state * 1664525u + 1013904223u;
      // The upper 24 bits make a fraction from 0 to below 1, so the jittery steps last 1.0 to 1.4
      // ms. The steady steps equal the minimum step, where rounding decides whether a sample is
      // taken.
      t += clock == 1 ? 0.001 + 0.0004 * (state >> 8) / double(1u << 24) : 0.001;
      // The top four bits add 0 to 15, so neighbouring values differ strongly and a wrong weight
      // shows.
      list->addSample(std::sin(i * 0.01) + (state >> 28), t);
      if (i % 250 != 0) continue;
      double sum = 0, timeSum = 0, weights = 0;
      // The reference sums run over what the list holds, so samples it refused or dropped do not
      // matter.
      for (int k = 0; k < list->getCount(); ++k) {
        const double w =
            gauss(list->getLastTime() - list->getTimes()[size_t(k)], list->getBlurWidth());
        sum += w * list->getValues()[size_t(k)];
        timeSum += w * list->getTimes()[size_t(k)];
        weights += w;
      }
      ASSERT_NEAR(list->calcLastValueBlured(), sum / weights, 1e-9) << clock << " " << i;
      ASSERT_NEAR(list->getBluredTime(), timeSum / weights, 1e-9) << clock << " " << i;
    }
  }
}
