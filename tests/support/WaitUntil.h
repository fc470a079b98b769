#ifndef WAITUNTIL_H_INCLUDED
#define WAITUNTIL_H_INCLUDED

#include <functional>

// Polls `done` every millisecond until it holds (true) or `seconds` of real time have passed
// (false). For waiting on real threads: the deadline is on the monotonic clock, never on
// getSecs, so a test clock that is set (and frozen) cannot make the wait endless. A condition
// that depends on the test clock is driven by advancing that clock, not by waiting.
bool waitUntil(const std::function<bool()>& done, double seconds = 20.0);

#endif
