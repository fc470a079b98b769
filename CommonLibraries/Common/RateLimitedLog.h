#ifndef RATELIMITEDLOG_H_INCLUDED
#define RATELIMITEDLOG_H_INCLUDED

#include <cstdio>
#include <mutex>
#include <string>

// A diagnostic line that outside data can cause once per frame or sentence (a bad checksum, an
// overlong frame): a noisy or hostile sender must not flood the console. At most `burst` lines
// go out per `periodSecs` (on the getSecs clock); the lines held back are counted, and the
// first line let through after them is preceded by "(N similar lines suppressed)".
// Safe to share between threads.
class RateLimitedLog {
 public:
  explicit RateLimitedLog(std::FILE* stream, unsigned burst = 5, double periodSecs = 10.0);

  // Writes the line and a line end, or counts it.
  void write(const std::string& line);

  // Lines held back since the last one written.
  unsigned long pending() const;

 private:
  mutable std::mutex mutex_;
  std::FILE* stream_;
  const unsigned burst_;
  const double periodSecs_;
  bool started_ = false;
  double windowStart_ = 0.0;
  unsigned inWindow_ = 0;
  unsigned long suppressed_ = 0;
};

#endif
