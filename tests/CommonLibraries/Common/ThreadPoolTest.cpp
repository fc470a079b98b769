/*
 * Drives a thread pool and the thread-creation helper from the main thread. Most pool tests pass
 * in a job that can block on an atomic gate, so the test decides when a worker is busy and when it
 * comes back. Returned worker pointers show which worker was chosen, and recorded thread ids show
 * which thread ran the job. Jobs and gates live on the test's stack, so a test waits for the pool
 * to fall quiet before they go out of scope. The last tests start threads directly and check stack
 * size and detached running.
 */
#include "PooledThread.h"
#include "ThreadPool.h"
#include "Threading.h"
#include "Timing.h"

#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace {

// A job that records its thread and, when given a gate, waits for it to open.
struct Job {
  // Null means the job runs straight through; otherwise the gate must outlive the job.
  std::atomic<bool>* gate = nullptr;
  std::atomic<bool> started{false};
  std::atomic<bool> done{false};
  // Not atomic: read it only after seeing started or done true, since those stores come after this
  // one and publish it.
  pthread_t ranOn{};

  static void* run(void* arg) {
    Job* job = static_cast<Job*>(arg);
    job->ranOn = pthread_self();
    job->started = true;
    while (job->gate && !job->gate->load()) delay(1);
    job->done = true;
    return nullptr;
  }
};

void* noop(void*) { return nullptr; }

}  // namespace

TEST(ThreadPool, SequentialJobsReuseTheSingleWorker) {
  ThreadPool pool(1);
  ASSERT_TRUE(pool.hasIdleThreads());
  PooledThread* first = nullptr;
  std::set<pthread_t> threads;
  for (int i = 0; i < 3; ++i) {
    Job job;
    PooledThread* worker = pool.startThreadedFunction(&Job::run, &job);
    ASSERT_NE(worker, nullptr);
    if (!first) first = worker;
    EXPECT_EQ(worker, first);
    // Waiting for done alone is not enough: the job sets it while its worker still counts as
    // running, and a start at that moment could make the pool grow instead of reusing the worker.
    ASSERT_TRUE(waitUntil([&] { return job.done.load() && !pool.hasRunningThreads(); }));
    threads.insert(job.ranOn);
  }
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_TRUE(pool.hasIdleThreads());
}

TEST(ThreadPool, ConcurrentJobsGrowThePoolAndAllReturn) {
  ThreadPool pool(1);
  std::atomic<bool> gate{false};
  Job jobs[3];
  std::set<PooledThread*> workers;
  for (Job& job : jobs) {
    job.gate = &gate;
    PooledThread* worker = pool.startThreadedFunction(&Job::run, &job);
    ASSERT_NE(worker, nullptr);
    workers.insert(worker);
  }
  EXPECT_EQ(workers.size(), 3u);
  // All three must be inside their jobs before the idle count is checked, and before ranOn is read
  // below.
  ASSERT_TRUE(waitUntil([&] { return jobs[0].started && jobs[1].started && jobs[2].started; }));
  EXPECT_FALSE(pool.hasIdleThreads());
  EXPECT_TRUE(pool.hasRunningThreads());
  std::set<pthread_t> threads{jobs[0].ranOn, jobs[1].ranOn, jobs[2].ranOn};
  EXPECT_EQ(threads.size(), 3u);

  gate = true;
  ASSERT_TRUE(waitUntil([&] { return !pool.hasRunningThreads(); }));
  EXPECT_TRUE(pool.hasIdleThreads());
  // All three are idle now: three new jobs need no new worker.
  std::set<PooledThread*> again;
  Job more[3];
  std::atomic<bool> gate2{false};
  for (Job& job : more) {
    job.gate = &gate2;
    again.insert(pool.startThreadedFunction(&Job::run, &job));
  }
  EXPECT_EQ(again, workers);
  gate2 = true;
  ASSERT_TRUE(waitUntil([&] { return !pool.hasRunningThreads(); }));
}

TEST(ThreadPool, WorkerReturnedLastIsUsedNext) {
  // With no workers at the start, each of the two blocked jobs gets a new one.
  ThreadPool pool(0);
  EXPECT_FALSE(pool.hasIdleThreads());
  std::atomic<bool> gateA{false}, gateB{false};
  Job a, b;
  a.gate = &gateA;
  b.gate = &gateB;
  PooledThread* workerA = pool.startThreadedFunction(&Job::run, &a);
  PooledThread* workerB = pool.startThreadedFunction(&Job::run, &b);
  ASSERT_NE(workerA, nullptr);
  ASSERT_NE(workerB, nullptr);
  ASSERT_NE(workerA, workerB);

  gateB = true;
  // Gate A stays shut until B's worker is back, which fixes the order of return as B, then A.
  ASSERT_TRUE(waitUntil([&] { return pool.hasIdleThreads(); }));
  gateA = true;
  ASSERT_TRUE(waitUntil([&] { return !pool.hasRunningThreads(); }));

  Job next;
  // Last in, first out: a pool that queued its idle workers would hand out workerB here.
  EXPECT_EQ(pool.startThreadedFunction(&Job::run, &next), workerA);
  ASSERT_TRUE(waitUntil([&] { return !pool.hasRunningThreads(); }));
}

TEST(ThreadPool, DestructionEndsIdleWorkersAndWaitsForRunningJobs) {
  // Idle workers end with the pool (how fast: ThreadPoolBench).
  { ThreadPool pool(8); }
  // A job still running when the pool goes away finishes before the destructor returns; its
  // worker never calls into the destroyed pool.
  std::atomic<bool> gate{false};
  Job job;
  job.gate = &gate;
  {
    ThreadPool pool(1);
    ASSERT_NE(pool.startThreadedFunction(&Job::run, &job), nullptr);
    // Makes sure the destructor meets a job that is already running, not one still waiting to
    // start.
    ASSERT_TRUE(waitUntil([&] { return job.started.load(); }));
    Thread opener;
    // The main thread will be blocked in the pool's destructor, so another thread has to open the
    // gate, 20 ms from now.
    ASSERT_TRUE(createThread(
        opener,
        [](void* g) -> void* {
          delay(20);
          static_cast<std::atomic<bool>*>(g)->store(true);
          return nullptr;
        },
        &gate, true, 0));
    pthread_detach(opener);
  }
  EXPECT_TRUE(job.done.load());
}

TEST(ThreadPool, ManyShortJobsAllRun) {
  ThreadPool pool(2);
  std::atomic<int> count{0};
  // Captures nothing, so it converts to the plain function pointer the pool takes; the counter
  // travels through the argument.
  auto job = [](void* c) -> void* {
    static_cast<std::atomic<int>*>(c)->fetch_add(1);
    return nullptr;
  };
  for (int i = 0; i < 50; ++i) {
    ASSERT_NE(pool.startThreadedFunction(job, &count), nullptr);
  }
  ASSERT_TRUE(waitUntil([&] { return count.load() == 50 && !pool.hasRunningThreads(); }));
  // No wait is needed after this one: noop touches nothing on the test's stack.
  ASSERT_NE(pool.startThreadedFunction(&noop, nullptr), nullptr);
}

namespace {
// Reports the stack size of the thread it runs on. The field stays 0 if the attributes cannot be
// read, and is read only after the thread is joined.
struct StackProbe {
  size_t stackSize = 0;
  static void* run(void* arg) {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstacksize(&attr, &static_cast<StackProbe*>(arg)->stackSize);
      pthread_attr_destroy(&attr);
    }
    return nullptr;
  }
};
}  // namespace

TEST(Threading, CreateThreadStackSizes) {
  StackProbe defaultProbe;
  Thread t;
  ASSERT_TRUE(createThread(t, &StackProbe::run, &defaultProbe, true, 0));
  ASSERT_EQ(pthread_join(t, nullptr), 0);
  ASSERT_GT(defaultProbe.stackSize, 0u);

  struct Case {
    int requested;
    bool isDefault;
  } cases[] = {{-1, true}, {0, true}, {1, false}, {1 << 20, false}, {8 << 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    StackProbe probe;
    ASSERT_TRUE(createThread(t, &StackProbe::run, &probe, true, c.requested));
    ASSERT_EQ(pthread_join(t, nullptr), 0);
    if (c.isDefault) {
      EXPECT_EQ(probe.stackSize, defaultProbe.stackSize);
    } else {
      // A tiny request is raised to the system minimum.
      EXPECT_GE(probe.stackSize, size_t(c.requested));
      // The upper bound shows that the request was used: asking for 1 byte must give less than
      // about 1 MiB, so falling back to a larger default such as 8 MiB would fail.
      EXPECT_LT(probe.stackSize, size_t(c.requested) + (1u << 20));
    }
  }
}

TEST(Threading, DetachedThreadRuns) {
  std::atomic<bool> ran{false};
  Thread t;
  // The false argument asks for a thread that is not joinable, so the flag is the only sign that
  // it ran.
  ASSERT_TRUE(createThread(
      t,
      [](void* r) -> void* {
        static_cast<std::atomic<bool>*>(r)->store(true);
        return nullptr;
      },
      &ran, false, 0));
  EXPECT_TRUE(waitUntil([&] { return ran.load(); }));
}
