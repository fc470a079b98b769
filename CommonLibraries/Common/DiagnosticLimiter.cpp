/*
 * Counts lines in windows that start at a call rather than at fixed times; the held-back count
 * survives from window to window until a line passes.
 */
#include "DiagnosticLimiter.h"

#include "Timing.h"

DiagnosticLimiter::DiagnosticLimiter(unsigned perInterval, double intervalSecs)
    : perInterval(perInterval), intervalSecs(intervalSecs) {}

bool DiagnosticLimiter::allow(uint64_t& suppressed) {
  const double now = getSecs();
  const uint64_t line = getClockLine();
  if (started && line != clockLine) {
    started = false;
    suppressedCount = 0;
  }
  clockLine = line;
  // A clock that stepped back also opens a new window, since the old one would otherwise last too
  // long.
  if (!started || now - windowStart >= intervalSecs || now < windowStart) {
    started = true;
    windowStart = now;
    inWindow = 0;
  }
  if (inWindow >= perInterval) {
    ++suppressedCount;
    suppressed = 0;
    return false;
  }
  ++inWindow;
  suppressed = suppressedCount;
  suppressedCount = 0;
  return true;
}

std::string DiagnosticLimiter::suppressedText(uint64_t n) {
  if (n == 0) return std::string();
  return "(" + std::to_string(n) + " similar lines suppressed)\n";
}
