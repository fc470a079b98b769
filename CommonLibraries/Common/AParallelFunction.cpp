#include "AParallelFunction.h"

#include "MutexLock.h"
#include "ThreadPool.h"
#include "Timing.h"

#include <cmath>
#include <cstdio>

AParallelFunction::AParallelFunction(double abandonTimeout)
    : params(new FunctionParams{nullptr, nullptr, Mutex(), nullptr, false, false}),
      abandonTimeout(abandonTimeout) {
  pthread_mutex_init(&params->mutex, nullptr);
}

AParallelFunction::AParallelFunction(const AParallelFunction& other)
    : params(nullptr), abandonTimeout(other.abandonTimeout) {}

AParallelFunction::~AParallelFunction() {
  if (!params) {
    return;  // a run's copy
  }
  waitForFinish(abandonTimeout);
  bool abandoned = false;
  {
    // One critical section with the worker's final one: exactly one side frees the record.
    MutexLock lock(params->mutex);
    if (params->running) {
      params->isAbandoned = true;
      abandoned = true;
    }
  }
  if (!abandoned) {
    deleteParams(params);
  }
  params = nullptr;
}

void AParallelFunction::deleteParams(FunctionParams* p) {
  delete p->object;
  delete p->input;
  delete p->output;
  pthread_mutex_destroy(&p->mutex);
  delete p;
}

bool AParallelFunction::execute(ThreadPool* pool, IValue* value) {
  if (!params) {
    delete value;
    return false;
  }
  {
    MutexLock lock(params->mutex);
    if (params->running) {
      if (value != params->input) {
        delete value;
      }
      return false;
    }
    params->running = true;
  }
  // No run is under way, so nothing else touches input or object now.
  if (params->input != value) {
    delete params->input;
    params->input = value;
  }
  delete params->object;
  params->object = cloneForRun();

  bool started = false;
  if (params->object) {
    if (pool) {
      started = pool->startThreadedFunction(&AParallelFunction::actualFunctionThread, params) != nullptr;
    } else {
      Thread thread;
      started = createThread(thread, &AParallelFunction::actualFunctionThread, params, false, 0);
    }
  }
  if (!started) {
    // The run never happens; do not leave it marked as running.
    MutexLock lock(params->mutex);
    params->running = false;
  }
  return started;
}

void* AParallelFunction::actualFunctionThread(void* record) {
  FunctionParams* p = static_cast<FunctionParams*>(record);
  IValue* result = p->object->actualFunction(p->input);
  bool abandoned = false;
  {
    MutexLock lock(p->mutex);
    abandoned = p->isAbandoned;
    p->running = false;
    delete p->output;
    p->output = result;
  }
  // From here on the owner may free the record unless it was abandoned.
  if (abandoned) {
    deleteParams(p);
  }
  return nullptr;
}

bool AParallelFunction::isFinished() {
  if (!params) {
    return true;
  }
  MutexLock lock(params->mutex);
  return !params->running;
}

AParallelFunction::IValue* AParallelFunction::waitForFinish(double timeout) {
  if (!params) {
    return nullptr;
  }
  if (!(timeout >= 0.0)) {
    timeout = 0.0;  // negative or NaN would never (or always) expire
  }
  const double start = getSecs();
  while (!isFinished()) {
    delay(1);
    if (getSecs() - start > timeout) {
      if (isFinished()) {
        break;
      }
      std::printf("timoutOccured in parallel function.\n");
      std::fflush(stdout);
      return nullptr;
    }
  }
  return getResult();
}

AParallelFunction::IValue* AParallelFunction::getResult() {
  if (!params) {
    return nullptr;
  }
  MutexLock lock(params->mutex);
  return params->output;
}
