/*
 * Runs jobs on reusable workers, each moving between an idle list and a running set under one
 * mutex. startThreadedFunction takes a worker from the back of the list or creates one, then files
 * it as running; returnThread moves it back. The destructor tells the workers to exit and joins
 * them.
 */
#include "ThreadPool.h"

#include "MutexLock.h"
#include "PooledThread.h"

#include <vector>

ThreadPool::ThreadPool(unsigned initialThreadCount) {
  pthread_mutex_init(&mutex, nullptr);
  MutexLock lock(mutex);
  for (unsigned i = 0; i < initialThreadCount; ++i) {
    PooledThread* worker = new PooledThread();
    if (worker->startIdle(this)) {
      idleThreads.push_back(worker);
    } else {
      delete worker;
    }
  }
}

ThreadPool::~ThreadPool() {
  std::vector<PooledThread*> workers;
  {
    MutexLock lock(mutex);
    // Pointers are copied because returnThread may still change both containers once the lock is
    // gone.
    workers.assign(idleThreads.begin(), idleThreads.end());
    workers.insert(workers.end(), runningThreads.begin(), runningThreads.end());
    for (PooledThread* worker : workers) {
      worker->exit();
    }
  }
  // Without the pool's mutex: a worker that saw no exit yet may still return itself.
  for (PooledThread* worker : workers) {
    delete worker;  // joins
  }
  idleThreads.clear();
  runningThreads.clear();
  pthread_mutex_destroy(&mutex);
}

PooledThread* ThreadPool::startThreadedFunction(void* (*start_routine)(void*), void* start_data) {
  MutexLock lock(mutex);
  PooledThread* worker = nullptr;
  if (!idleThreads.empty()) {
    worker = idleThreads.back();
    idleThreads.pop_back();
    if (!worker->startThreadedFunction(start_routine, start_data)) {
      // Cannot happen for an idle worker; keep it and use a fresh one instead.
      idleThreads.push_back(worker);
      worker = nullptr;
    }
  }
  if (!worker) {
    worker = new PooledThread();
    if (!worker->startIdle(this)) {
      delete worker;
      return nullptr;
    }
    worker->startThreadedFunction(start_routine, start_data);
  }
  // Filing after the start relies on the mutex still being held: a job that ends at once waits in
  // returnThread until its worker is in the set. Otherwise erase would find nothing and the worker
  // would never become idle again.
  runningThreads.insert(worker);
  return worker;
}

void ThreadPool::returnThread(PooledThread* thread) {
  MutexLock lock(mutex);
  // Zero for a worker not filed as running, so a repeated return cannot list it twice.
  if (runningThreads.erase(thread) > 0) {
    idleThreads.push_back(thread);
  }
}

bool ThreadPool::hasIdleThreads() {
  MutexLock lock(mutex);
  return !idleThreads.empty();
}

bool ThreadPool::hasRunningThreads() {
  MutexLock lock(mutex);
  return !runningThreads.empty();
}
