/*
 * Runs a plain callable as a parallel function: actualFunction calls the stored copy, and
 * executeLambdaWithTimeout starts it and turns the wait into a yes or no.
 */
#include "LambdaParallelFunction.h"

#include <cstdio>

LambdaParallelFunction::LambdaParallelFunction(double abandonTimeout,
                                               const std::function<void()>& function)
    : AParallelFunction(abandonTimeout), f(function) {}

AParallelFunction::IValue* LambdaParallelFunction::actualFunction(IValue* /*input*/) {
  if (f) {
    f();
  }
  return nullptr;
}

AParallelFunction* LambdaParallelFunction::cloneForRun() const {
  return new LambdaParallelFunction(*this);
}

bool executeLambdaWithTimeout(double timeout, const std::function<void()>& function,
                              ThreadPool* pool) {
  // Only the callable itself is copied; whatever it captured by reference must outlive an
  // overrunning run, not just this call.
  LambdaParallelFunction lambda(0.0, function);
  if (!lambda.execute(pool, nullptr)) {
    std::fprintf(stderr, "Error executing parallel lambda.\n");
    return false;
  }
  lambda.waitForFinish(timeout);
  return lambda.isFinished();
}
