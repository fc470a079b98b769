#ifndef WAITUNTIL_H_INCLUDED
#define WAITUNTIL_H_INCLUDED

#include <functional>

// How long a test waits for what a working program does at once (a datagram on loopback, a
// thread's result, a window): only a hang runs into it, even on a loaded two-core machine.
constexpr double HANG_GUARD_SECONDS = 60.0;
constexpr int HANG_GUARD_MS = 60000;

// Polls `done` every millisecond until it holds (true) or `seconds` of real time have passed
// (false). For waiting on real threads: the deadline is on the monotonic clock, never on
// getSecs, so a test clock that is set (and frozen) cannot make the wait endless. A condition
// that depends on the test clock is driven by advancing that clock, not by waiting.
bool waitUntil(const std::function<bool()>& done, double seconds = HANG_GUARD_SECONDS);

#endif
