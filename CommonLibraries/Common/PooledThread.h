#ifndef POOLEDTHREAD_H_INCLUDED
#define POOLEDTHREAD_H_INCLUDED

#include "Threading.h"

class ThreadPool;

// One worker of a ThreadPool, used by the pool only. The worker polls its job slot every 1 ms,
// runs a job without holding any lock and then returns itself to the pool. The pool owns the
// object and joins the thread when it destroys it.
class PooledThread {
public:
  PooledThread();
  // Asks the worker to end (after its job, when it has one) and joins it.
  ~PooledThread();

  // Starts the worker thread for `pool`; false when the thread could not be created.
  bool startIdle(ThreadPool* pool);

  // Hands a job to the worker; false (and nothing changed) when it already has one.
  bool startThreadedFunction(void* (*start_routine)(void*), void* start_data);

  // Tells the worker to end; a worker with a job ends after it and does not return to the pool.
  void exit();

  PooledThread(const PooledThread&) = delete;
  PooledThread& operator=(const PooledThread&) = delete;

private:
  static void* run(void* self);

  Thread thread;
  Mutex mutex;
  // Guarded by mutex:
  void* (*start_routine)(void*);
  void* start_data;
  bool mustExit;

  ThreadPool* pool;
  bool started;
};

#endif
