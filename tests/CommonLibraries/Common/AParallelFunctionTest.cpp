#include "AParallelFunction.h"
#include "LambdaParallelFunction.h"
#include "ThreadPool.h"
#include "Timing.h"

#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace {

std::atomic<int> liveValues{0};

struct Number : AParallelFunction::IValue {
  explicit Number(int v) : value(v) { ++liveValues; }
  ~Number() override { --liveValues; }
  int value;
};

// Doubles its input once its gate opens. The gate is shared so that a run's copy sees it.
class Doubler : public AParallelFunction {
public:
  explicit Doubler(double abandonTimeout, bool gateOpen = true)
      : AParallelFunction(abandonTimeout), gate(std::make_shared<std::atomic<bool>>(gateOpen)),
        runs(std::make_shared<std::atomic<int>>(0)) {}
  std::shared_ptr<std::atomic<bool>> gate;
  std::shared_ptr<std::atomic<int>> runs;

protected:
  IValue* actualFunction(IValue* input) override {
    while (!gate->load()) delay(1);
    ++*runs;
    return new Number(2 * static_cast<Number*>(input)->value);
  }
  AParallelFunction* cloneForRun() const override { return new Doubler(*this); }
};

int valueOf(AParallelFunction::IValue* v) { return v ? static_cast<Number*>(v)->value : -1; }

class ParallelFunction : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    if (GetParam()) pool = std::make_unique<ThreadPool>(1);
  }
  void TearDown() override {
    EXPECT_TRUE(waitUntil([] { return liveValues.load() == 0; }));
    pool.reset();
  }
  std::unique_ptr<ThreadPool> pool;
};

}  // namespace

TEST_P(ParallelFunction, RunsAndKeepsTheLastResult) {
  {
    Doubler f(1.0);
    EXPECT_TRUE(f.isFinished());
    EXPECT_EQ(f.getResult(), nullptr);
    ASSERT_TRUE(f.execute(pool.get(), new Number(21)));
    EXPECT_EQ(valueOf(f.waitForFinish(5.0)), 42);
    EXPECT_EQ(valueOf(f.getResult()), 42);
    ASSERT_TRUE(f.execute(pool.get(), new Number(5)));
    ASSERT_TRUE(waitUntil([&] { return f.isFinished(); }));
    EXPECT_EQ(valueOf(f.getResult()), 10);
    // Previous input and output are gone: one input, one output left.
    EXPECT_EQ(liveValues.load(), 2);
  }
  EXPECT_EQ(liveValues.load(), 0);
}

TEST_P(ParallelFunction, ExecuteWhileRunningRefusesAndDeletesTheNewInput) {
  Doubler f(5.0, false);
  ASSERT_TRUE(f.execute(pool.get(), new Number(1)));
  EXPECT_FALSE(f.isFinished());
  EXPECT_FALSE(f.execute(pool.get(), new Number(2)));
  EXPECT_EQ(liveValues.load(), 1);
  *f.gate = true;
  EXPECT_EQ(valueOf(f.waitForFinish(5.0)), 2);
  EXPECT_EQ(*f.runs, 1);
}

TEST_P(ParallelFunction, WaitForFinishTimeOut) {
  Doubler f(5.0, false);
  ASSERT_TRUE(f.execute(pool.get(), new Number(3)));
  testing::internal::CaptureStdout();
  const double start = getSecs();
  EXPECT_EQ(f.waitForFinish(0), nullptr);
  const double waited = getSecs() - start;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "timoutOccured in parallel function.\n");
  EXPECT_GE(waited, 0.001);
  EXPECT_LT(waited, 10.0);  // returned without the run, which never ends while gated
  EXPECT_FALSE(f.isFinished());

  *f.gate = true;
  ASSERT_TRUE(waitUntil([&] { return f.isFinished(); }));
  testing::internal::CaptureStdout();
  EXPECT_EQ(valueOf(f.waitForFinish(0)), 6);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_P(ParallelFunction, DestroyingDuringARunAbandonsIt) {
  auto f = std::make_unique<Doubler>(0.05, false);
  auto gate = f->gate;
  auto runs = f->runs;
  ASSERT_TRUE(f->execute(pool.get(), new Number(4)));
  testing::internal::CaptureStdout();
  const double start = getSecs();
  f.reset();
  const double waited = getSecs() - start;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "timoutOccured in parallel function.\n");
  EXPECT_GE(waited, 0.05);
  EXPECT_LT(waited, 10.0);  // returned without the run, which never ends while gated
  // The run goes on without its object and frees its input and result itself.
  EXPECT_EQ(liveValues.load(), 1);
  *gate = true;
  ASSERT_TRUE(waitUntil([&] { return runs->load() == 1 && liveValues.load() == 0; }));
}

TEST_P(ParallelFunction, DestroyingRightAfterExecuteIsSafe) {
  // The run may not even have started when its object goes away.
  testing::internal::CaptureStdout();
  for (int i = 0; i < 200; ++i) {
    Doubler f(0.0);
    ASSERT_TRUE(f.execute(pool.get(), new Number(i)));
  }
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(waitUntil([] { return liveValues.load() == 0; }));
}

namespace {
// A function whose copy cannot be made, so no run can start.
class Unstartable : public Doubler {
public:
  using Doubler::Doubler;
  bool failClone = true;

protected:
  AParallelFunction* cloneForRun() const override {
    return failClone ? nullptr : new Unstartable(*this);
  }
};
}  // namespace

TEST_P(ParallelFunction, FailedStartIsNotLeftRunning) {
  Unstartable f(1.0);
  EXPECT_FALSE(f.execute(pool.get(), new Number(7)));
  EXPECT_TRUE(f.isFinished());
  f.failClone = false;
  ASSERT_TRUE(f.execute(pool.get(), new Number(8)));
  EXPECT_EQ(valueOf(f.waitForFinish(5.0)), 16);
}

TEST_P(ParallelFunction, LambdaWithTimeout) {
  std::atomic<int> calls{0};
  EXPECT_TRUE(executeLambdaWithTimeout(5.0, [&] { ++calls; }, pool.get()));
  EXPECT_EQ(calls.load(), 1);

  // An overrunning callable is abandoned but keeps its own copy of the captures to the end.
  auto gate = std::make_shared<std::atomic<bool>>(false);
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::weak_ptr<std::atomic<bool>> watch = finished;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(executeLambdaWithTimeout(
      0.01,
      [gate, finished] {
        while (!gate->load()) delay(1);
        finished->store(true);
      },
      pool.get()));
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(finished->load());
  gate->store(true);
  finished.reset();
  // The run sets the flag and then releases the last copy of the callable.
  ASSERT_TRUE(waitUntil([&] { return watch.expired(); }));
}

INSTANTIATE_TEST_SUITE_P(OnPoolAndOwnThread, ParallelFunction, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Pool" : "OwnThread");
                         });
