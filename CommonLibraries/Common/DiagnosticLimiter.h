#ifndef DIAGNOSTICLIMITER_H_INCLUDED
#define DIAGNOSTICLIMITER_H_INCLUDED

#include <cstdint>
#include <string>

// Keeps a diagnostic that outside input can trigger once per datagram or frame from flooding
// the output: at most `perInterval` lines per interval get through, the rest are counted, and
// the count goes out with the next line let through. Time comes from getSecs (test clock); a
// new time line of the test clock starts the limiter afresh, its window and count belonging to
// the old one.
class DiagnosticLimiter {
 public:
  explicit DiagnosticLimiter(unsigned perInterval = 5, double intervalSecs = 1.0);

  // True when a line may be written now; `suppressed` then holds the number of lines held
  // back since the last one let through (write suppressedText(suppressed) first).
  bool allow(uint64_t& suppressed);

  // "(<n> similar lines suppressed)\n", or nothing for 0.
  static std::string suppressedText(uint64_t n);

 private:
  unsigned perInterval;
  double intervalSecs;
  double windowStart = 0.0;
  unsigned inWindow = 0;
  bool started = false;
  uint64_t clockLine = 0;
  uint64_t suppressedCount = 0;
};

#endif
