/*
 * Label rectangles are laid out by a gradient descent on a worker thread, and these tests cover a
 * normal run, a refused second start, abort, time-out and destruction. A test fills the descent
 * object while nothing runs, calls start(), polls isRunning() until it turns false and then reads
 * the rectangles. They must not be touched in between, since the worker is moving them. Standard
 * output is captured because a run reports its end there.
 */
#include "ConcurrentRectangleGradientDescent.h"
#include "Timing.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

typedef RectangleGradientDescent::Rect Rect;
typedef RectangleGradientDescent::Rectangle Label;

// About pi / 180, one degree in radians.
const double kDegree = 0.017453292522222223;
const Rect kScreen(0, 0, 800, 480);

// Adds side * side labels whose pivots form a grid. The labels are 60 wide while the pivots are 40
// apart, so they are crowded along x. At side 8, the largest used here, the last pivot is (480,
// 310), still inside kScreen.
void fillCluster(RectangleGradientDescent* d, int side) {
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      Label l;
      l.pivot = RectangleGradientDescent::Vector(200 + 40 * i, 100 + 30 * j);
      l.width = 60;
      l.height = 14;
      l.rectWidth = l.rectHeight = 10;
      l.limit = d->getSpaceLimit();
      d->addRectangle(l);
    }
}

double totalOverlap(const RectangleGradientDescent& d) {
  double sum = 0;
  for (uint32_t i = 0; i < d.getRectangleCount(); ++i)
    for (uint32_t j = i + 1; j < d.getRectangleCount(); ++j) {
      const Rect a = d.getRectangle(i)->second, b = d.getRectangle(j)->second;
      const double x = std::min(a.LowerRightCorner.X, b.LowerRightCorner.X) -
                       std::max(a.UpperLeftCorner.X, b.UpperLeftCorner.X);
      const double y = std::min(a.LowerRightCorner.Y, b.LowerRightCorner.Y) -
                       std::max(a.UpperLeftCorner.Y, b.UpperLeftCorner.Y);
      // Both extents must be positive: for rectangles apart in both directions two negative values
      // would multiply to a false area. Spans 0..60 and 40..100 give x = 20, and with y = 14 the
      // pair adds 280.
      if (x > 0 && y > 0) sum += x * y;
    }
  return sum;
}

}  // namespace

TEST(ConcurrentRectangleGradientDescent, SettlesOnTheWorkerAndHandsBack) {
  testing::internal::CaptureStdout();
  ConcurrentRectangleGradientDescent crgd(kScreen);
  EXPECT_FALSE(crgd.isRunning());
  fillCluster(crgd.getRectangleGradientDescent(), 5);
  const double before = totalOverlap(*crgd.getRectangleGradientDescent());
  ASSERT_TRUE(crgd.start(400, kDegree, 0.01, false, 15.0));
  ASSERT_TRUE(waitUntil([&] { return !crgd.isRunning(); }));
  // Read right after isRunning() turned false, so the message has to be written before the run
  // counts as finished.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CRGD finished\n");
  EXPECT_LT(totalOverlap(*crgd.getRectangleGradientDescent()), 0.5 * before);

  // The next run after clearing and refilling.
  crgd.getRectangleGradientDescent()->clear();
  fillCluster(crgd.getRectangleGradientDescent(), 3);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(crgd.start(400, kDegree, 0.01, true, 15.0));
  ASSERT_TRUE(waitUntil([&] { return !crgd.isRunning(); }));
  testing::internal::GetCapturedStdout();
}

TEST(ConcurrentRectangleGradientDescent, StartWhileRunningAndAbort) {
  testing::internal::CaptureStdout();
  ConcurrentRectangleGradientDescent crgd(kScreen);
  crgd.abort();  // idle: returns at once
  fillCluster(crgd.getRectangleGradientDescent(), 6);
  // A negative threshold never converges: the run goes on until it is stopped.
  ASSERT_TRUE(crgd.start(UINT32_MAX, kDegree, -1.0, false, 1e9));
  EXPECT_TRUE(crgd.isRunning());
  // A refused start must leave the first run untouched; the single message checked at the end
  // confirms that no second run took place.
  EXPECT_FALSE(crgd.start(10, kDegree, 0.01, false, 1.0));
  crgd.abort();
  // Checked without waiting, so abort() may return only after the run has ended.
  EXPECT_FALSE(crgd.isRunning());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CRGD finished\n");
}

TEST(ConcurrentRectangleGradientDescent, StopsAtTheTimeOut) {
  testing::internal::CaptureStdout();
  // Set before start() so that the worker never reads the real time.
  setTestClock(100.0);
  ConcurrentRectangleGradientDescent crgd(kScreen);
  fillCluster(crgd.getRectangleGradientDescent(), 6);
  ASSERT_TRUE(crgd.start(UINT32_MAX, kDegree, -1.0, false, 10.0));
  // Even a worker that took its start time at 100 is now at 109, short of the limit at 110.
  advanceTestClock(9.0);
  EXPECT_TRUE(crgd.isRunning());
  // The worker takes its start time once it runs: keep the fake time moving until it stops.
  EXPECT_TRUE(waitUntil([&] {
    // Steps of 0.5 s pass the 10 s limit about 20 polls after the worker has read its start time.
    advanceTestClock(0.5);
    return !crgd.isRunning();
  }));
  // The fake clock outlives this test unless it is cleared.
  clearTestClock();
  testing::internal::GetCapturedStdout();
}

TEST(ConcurrentRectangleGradientDescent, DestroyingAtAnyMomentIsSafe) {
  testing::internal::CaptureStdout();
  for (int i = 0; i < 30; ++i) {
    auto crgd = std::make_unique<ConcurrentRectangleGradientDescent>(kScreen);
    fillCluster(crgd->getRectangleGradientDescent(), 4 + i % 5);
    // With a negative threshold and these limits the run will not end by itself, so the destructor
    // has to stop it. The loop varies the label count from 16 to 64, the flag, and the polls
    // before the drop from 0 to 3.
    ASSERT_TRUE(crgd->start(UINT32_MAX, kDegree, -1.0, i % 2 == 0, 1e9));
    // Let some runs get a few steps in before they are dropped.
    for (int polls = 0; polls < i % 4; ++polls) crgd->isRunning();
    crgd.reset();
  }
  testing::internal::GetCapturedStdout();
}
