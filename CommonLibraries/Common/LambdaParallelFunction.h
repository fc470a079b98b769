#ifndef LAMBDAPARALLELFUNCTION_H_INCLUDED
#define LAMBDAPARALLELFUNCTION_H_INCLUDED

#include "AParallelFunction.h"

#include <functional>

// A parallel function around any callable without arguments or result. Each run holds its own
// copy of the callable, so an abandoned run keeps its captures alive until it ends.
class LambdaParallelFunction : public AParallelFunction {
public:
  LambdaParallelFunction(double abandonTimeout, const std::function<void()>& function);

protected:
  IValue* actualFunction(IValue* input) override;  // calls f, returns null
  AParallelFunction* cloneForRun() const override;

private:
  LambdaParallelFunction(const LambdaParallelFunction& other) = default;

  std::function<void()> f;
};

// Runs `function` on `pool` (or a new thread when null) and waits at most `timeout` seconds.
// True when it finished in time. A callable that overruns is abandoned and still runs to its
// end in the background. False, with "Error executing parallel lambda." on the error output,
// when no thread could be started.
bool executeLambdaWithTimeout(double timeout, const std::function<void()>& function,
                              ThreadPool* pool = nullptr);

#endif
