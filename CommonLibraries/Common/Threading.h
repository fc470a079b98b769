#ifndef THREADING_H_INCLUDED
#define THREADING_H_INCLUDED

#include <pthread.h>

// The thread handle and mutex of the threading helpers: plain POSIX types, used with the
// POSIX calls (pthread_join, pthread_mutex_init/lock/unlock/destroy). Mutexes use the default,
// non-recursive attributes.
typedef pthread_t Thread;
typedef pthread_mutex_t Mutex;

// Starts a thread running start_routine(arg); joinable when `joinable`, detached otherwise.
// A stackSize above 0 asks for a stack of that many bytes (raised to the system minimum when
// smaller); 0 or less keeps the default. The handle goes to outThread. True when the thread runs.
bool createThread(Thread& outThread, void* (*start_routine)(void*), void* arg, bool joinable,
                  int stackSize = 0);

#endif
