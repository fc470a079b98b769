#ifndef MUTEXLOCK_H_INCLUDED
#define MUTEXLOCK_H_INCLUDED

#include "Threading.h"

// Holds a Mutex for the lifetime of a scope.
class MutexLock {
public:
  explicit MutexLock(Mutex& mutex) : m(mutex) { pthread_mutex_lock(&m); }
  ~MutexLock() { pthread_mutex_unlock(&m); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

private:
  Mutex& m;
};

#endif
