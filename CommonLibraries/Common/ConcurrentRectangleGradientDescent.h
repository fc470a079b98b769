#ifndef CONCURRENTRECTANGLEGRADIENTDESCENT_H_INCLUDED
#define CONCURRENTRECTANGLEGRADIENTDESCENT_H_INCLUDED

#include "RectangleGradientDescent.h"
#include "Threading.h"

#include <cstdint>

// Runs a RectangleGradientDescent on a worker of a process-wide one-thread pool, one step at a
// time, so that the map keeps drawing while its labels settle. The owner fills the optimiser,
// calls start, polls isRunning from its frame update and reads the angles back once it is false.
class ConcurrentRectangleGradientDescent {
public:
  explicit ConcurrentRectangleGradientDescent(const RectangleGradientDescent::Rect& availableSpace);
  // Stops a running worker and waits for it.
  ~ConcurrentRectangleGradientDescent();

  // Fill before start and read after the run; never touch it while isRunning() is true.
  RectangleGradientDescent* getRectangleGradientDescent() { return &descent; }

  // False when a run is still going or no worker could be started. The run ends when it
  // converges, after maxStepCount steps, after `timeout` seconds or on abort.
  bool start(uint32_t maxStepCount, double deltaAngle, double gradientEps,
             bool avoidPivotRectangles, double timeout);

  bool isRunning();

  // Stops a running worker after its current step and returns once it has stopped.
  void abort();

  ConcurrentRectangleGradientDescent(const ConcurrentRectangleGradientDescent&) = delete;
  ConcurrentRectangleGradientDescent& operator=(const ConcurrentRectangleGradientDescent&) = delete;

private:
  struct CrgdStartParams;
  static void* threadMain(void* params);

  Mutex mutexStuff;
  RectangleGradientDescent descent;
  bool running;           // guarded by mutexStuff
  bool mustExit;          // guarded by mutexStuff
  bool lastKnownRunning;  // owner's thread only
};

#endif
