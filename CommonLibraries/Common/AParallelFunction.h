#ifndef APARALLELFUNCTION_H_INCLUDED
#define APARALLELFUNCTION_H_INCLUDED

#include "Threading.h"

class ThreadPool;

// Runs one function on a pool worker or on a thread of its own. The caller polls isFinished(),
// waits with a time-out, or abandons the run by destroying the function: the run then ends in
// the background and frees what it holds.
//
// A run may outlive the object that started it, so a run never calls into that object. Each
// execute() makes a copy of the function with cloneForRun(); the run calls actualFunction on that
// copy, which the run's shared record owns until the run has ended. A subclass therefore keeps
// everything its work needs in members that copy with the object.
class AParallelFunction {
public:
  // Inputs and results. Whoever owns one deletes it through this destructor.
  class IValue {
  public:
    virtual ~IValue() {}
  };

  // The record shared by the function and its running worker.
  struct FunctionParams {
    AParallelFunction* object;  // the copy that runs call; owned
    IValue* input;              // owned
    Mutex mutex;
    IValue* output;             // owned; result of the last finished run. Guarded by mutex.
    bool isAbandoned;           // guarded by mutex
    bool running;               // guarded by mutex
  };

  // abandonTimeout: the longest the destructor waits for a running run, in seconds.
  explicit AParallelFunction(double abandonTimeout);

  // Waits up to abandonTimeout for a run under way; a run still going after that is abandoned.
  virtual ~AParallelFunction();

  // Starts a run on `value`; the function takes ownership of `value` in every case. Runs on a
  // worker of `pool`, or on a new detached thread when `pool` is null. False, with `value`
  // deleted, while a run is under way; false too when no thread could be started (the function
  // is then not running).
  bool execute(ThreadPool* pool, IValue* value);

  // True when no run is under way.
  bool isFinished();

  // Waits at most `timeout` seconds, polling every 1 ms. Returns the result of a finished run;
  // on time-out prints "timoutOccured in parallel function." and returns null.
  IValue* waitForFinish(double timeout);

  // Result of the last finished run, null before the first. Owned by the function; valid until
  // the next run finishes or the function is destroyed.
  IValue* getResult();

protected:
  // The work, on the worker thread, called on the copy made by cloneForRun. Returns a new result
  // (or null).
  virtual IValue* actualFunction(IValue* input) = 0;

  // A new copy of the function (typically `return new Derived(*this);`) for one run.
  virtual AParallelFunction* cloneForRun() const = 0;

  // For the copies made by cloneForRun: they carry no record.
  AParallelFunction(const AParallelFunction& other);
  AParallelFunction& operator=(const AParallelFunction&) = delete;

private:
  static void* actualFunctionThread(void* record);
  static void deleteParams(FunctionParams* params);

  FunctionParams* params;
  double abandonTimeout;
};

#endif
