/*
 * Runs an optimiser on a pool thread and lets its owner follow the run through one flag. start
 * raises running and hands over the parameters; threadMain steps the optimiser, settles the result
 * and lowers running as its last touch of the object. Between those two points the optimiser
 * belongs to the worker.
 */
#include "ConcurrentRectangleGradientDescent.h"

#include "MutexLock.h"
#include "ThreadPool.h"
#include "Timing.h"

#include <cstdio>

namespace {

// Created on first use, so nothing starts a thread before main; its destructor at exit joins
// the idle worker.
ThreadPool& labelPool() {
  static ThreadPool pool(1);
  return pool;
}

}  // namespace

struct ConcurrentRectangleGradientDescent::CrgdStartParams {
  ConcurrentRectangleGradientDescent* crgd;
  uint32_t maxStepCount;
  double deltaAngle;
  double gradientEps;
  bool avoidPivotRectangles;
  double timeout;
};

ConcurrentRectangleGradientDescent::ConcurrentRectangleGradientDescent(
    const RectangleGradientDescent::Rect& availableSpace)
    : descent(availableSpace), running(false), mustExit(false), lastKnownRunning(false) {
  pthread_mutex_init(&mutexStuff, nullptr);
}

ConcurrentRectangleGradientDescent::~ConcurrentRectangleGradientDescent() {
  // The worker locks the mutex until its run ends, so the mutex may be destroyed only after this
  // wait.
  abort();
  pthread_mutex_destroy(&mutexStuff);
}

bool ConcurrentRectangleGradientDescent::start(uint32_t maxStepCount, double deltaAngle,
                                               double gradientEps, bool avoidPivotRectangles,
                                               double timeout) {
  if (isRunning()) {
    return false;
  }
  {
    MutexLock lock(mutexStuff);
    // An earlier abort leaves this true, which would end the new run after one step.
    mustExit = false;
    // Raised before the hand-over: a quick worker may finish before start returns, and raising it
    // afterwards would leave it true for good.
    running = true;
  }
  lastKnownRunning = true;
  CrgdStartParams* params = new CrgdStartParams{this,        maxStepCount,         deltaAngle,
                                                gradientEps, avoidPivotRectangles, timeout};
  // On success the worker owns params and deletes them; on failure they are deleted here.
  if (!labelPool().startThreadedFunction(&ConcurrentRectangleGradientDescent::threadMain, params)) {
    {
      MutexLock lock(mutexStuff);
      running = false;
    }
    lastKnownRunning = false;
    delete params;
    return false;
  }
  return true;
}

void* ConcurrentRectangleGradientDescent::threadMain(void* arg) {
  CrgdStartParams* p = static_cast<CrgdStartParams*>(arg);
  ConcurrentRectangleGradientDescent* self = p->crgd;
  const double start = getSecs();
  bool goOn = true;
  for (uint32_t i = 0; i < p->maxStepCount && goOn; ++i) {
    if (self->descent.optimize(1, p->deltaAngle, p->gradientEps, p->avoidPivotRectangles)) {
      break;
    }
    MutexLock lock(self->mutexStuff);
    // Tested after a step, so even a timeout of 0 allows one step when maxStepCount is at least 1.
    goOn = !self->mustExit && getSecs() - start < p->timeout;
  }
  // A run cut short by its steps or its time leaves its best arrangement, not its last swing.
  self->descent.keepBestArrangement();
  // goOn is still true after convergence or when the steps ran out, but false after an abort or
  // timeout, which skip this extra work.
  if (goOn) self->descent.placeStuckLabels(p->avoidPivotRectangles);
  std::printf("CRGD finished\n");
  std::fflush(stdout);
  {
    MutexLock lock(self->mutexStuff);
    self->running = false;
  }
  // The owner may be gone from here on.
  delete p;
  return nullptr;
}

bool ConcurrentRectangleGradientDescent::isRunning() {
  // Once false, the answer needs no lock, since only start can make it true again.
  if (lastKnownRunning) {
    MutexLock lock(mutexStuff);
    lastKnownRunning = running;
  }
  return lastKnownRunning;
}

void ConcurrentRectangleGradientDescent::abort() {
  if (!isRunning()) {
    return;
  }
  {
    MutexLock lock(mutexStuff);
    mustExit = true;
  }
  // The wait covers the step in progress and the worker's closing work, not just the flag being
  // noticed.
  while (isRunning()) {
    delay(1);
  }
}
