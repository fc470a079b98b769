/*
 * A polling worker loop around a one-job slot. startThreadedFunction fills the slot under the
 * mutex; run copies it out, calls the job unlocked, empties the slot and hands the worker back to
 * the pool.
 */
#include "PooledThread.h"

#include "MutexLock.h"
#include "ThreadPool.h"
#include "Timing.h"

PooledThread::PooledThread()
    : thread(), start_routine(nullptr), start_data(nullptr), mustExit(false), pool(nullptr),
      started(false) {
  pthread_mutex_init(&mutex, nullptr);
}

PooledThread::~PooledThread() {
  if (started) {
    // The loop in run ends only on this flag, so joining without it would never return.
    exit();
    pthread_join(thread, nullptr);
  }
  pthread_mutex_destroy(&mutex);
}

bool PooledThread::startIdle(ThreadPool* owner) {
  if (started) {
    return false;
  }
  // The pool pointer is set before the thread exists, because run reads it without the lock.
  pool = owner;
  started = createThread(thread, &PooledThread::run, this, true, 0);
  return started;
}

bool PooledThread::startThreadedFunction(void* (*routine)(void*), void* data) {
  MutexLock lock(mutex);
  if (start_routine) {
    return false;
  }
  start_routine = routine;
  start_data = data;
  return true;
}

void PooledThread::exit() {
  MutexLock lock(mutex);
  mustExit = true;
}

void* PooledThread::run(void* arg) {
  PooledThread* self = static_cast<PooledThread*>(arg);
  for (;;) {
    void* (*routine)(void*) = nullptr;
    void* data = nullptr;
    bool exiting = false;
    {
      MutexLock lock(self->mutex);
      exiting = self->mustExit;
      routine = self->start_routine;
      data = self->start_data;
    }
    if (exiting) {
      break;
    }
    if (routine) {
      routine(data);
      {
        // The slot stays filled during the job, so a second one is refused; it must be empty
        // before returnThread, or the pool's next job would be refused too.
        MutexLock lock(self->mutex);
        self->start_routine = nullptr;
        self->start_data = nullptr;
        exiting = self->mustExit;
      }
      if (exiting) {
        break;
      }
      // Never with our own mutex held: the pool takes its mutex before ours.
      self->pool->returnThread(self);
    }
    delay(1);
  }
  return nullptr;
}
