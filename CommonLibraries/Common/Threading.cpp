/*
 * Wraps pthread_create so that detach state and stack size go through one attribute object and a
 * failed step comes back as false.
 */
#include "Threading.h"

#include <climits>
#include <unistd.h>

bool createThread(Thread& outThread, void* (*start_routine)(void*), void* arg, bool joinable,
                  int stackSize) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    return false;
  }
  bool ok = pthread_attr_setdetachstate(
                &attr, joinable ? PTHREAD_CREATE_JOINABLE : PTHREAD_CREATE_DETACHED) == 0;
  if (ok && stackSize > 0) {
    size_t size = size_t(stackSize);
    // sysconf gives -1 when it has no limit to report; the requested size then stands.
    const long minimum = sysconf(_SC_THREAD_STACK_MIN);
    if (minimum > 0 && size < size_t(minimum)) {
      size = size_t(minimum);
    }
    ok = pthread_attr_setstacksize(&attr, size) == 0;
  }
  if (ok) {
    ok = pthread_create(&outThread, &attr, start_routine, arg) == 0;
  }
  pthread_attr_destroy(&attr);
  return ok;
}
