#ifndef WAITUNTIL_H_INCLUDED
#define WAITUNTIL_H_INCLUDED

#include <functional>

// Polls `done` every millisecond until it holds (true) or `seconds` have passed (false).
// The deadline is on getSecs, so it follows a test clock while one is set.
bool waitUntil(const std::function<bool()>& done, double seconds = 5.0);

#endif
