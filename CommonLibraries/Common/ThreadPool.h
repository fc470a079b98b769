#ifndef THREADPOOL_H_INCLUDED
#define THREADPOOL_H_INCLUDED

#include "Threading.h"

#include <list>
#include <set>

class PooledThread;

// Worker threads kept alive between short jobs. A job goes to the worker that returned to the
// pool last, or to a new worker when none is idle, so the pool grows while jobs arrive faster
// than they end. Workers poll for jobs every 1 ms.
class ThreadPool {
public:
  explicit ThreadPool(unsigned initialThreadCount);
  // Ends every worker and waits for them: an idle worker ends within about 1 ms, a worker with a
  // job after that job (so the jobs should have ended before the pool is destroyed).
  ~ThreadPool();

  // Runs start_routine(start_data) on a worker; null when no worker could be started.
  PooledThread* startThreadedFunction(void* (*start_routine)(void*), void* start_data);

  // Called by a worker that finished its job.
  void returnThread(PooledThread* thread);

  bool hasIdleThreads();
  bool hasRunningThreads();

  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

private:
  Mutex mutex;
  // Guarded by mutex. Every worker is in exactly one of them; the last idle one returned last.
  std::list<PooledThread*> idleThreads;
  std::set<PooledThread*> runningThreads;
};

#endif
