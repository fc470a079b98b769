#ifndef RATELIMITEDLOG_H_INCLUDED
#define RATELIMITEDLOG_H_INCLUDED

#include "DiagnosticLimiter.h"

#include <cstdio>
#include <mutex>
#include <string>

// A diagnostic line that outside data can cause once per frame (a bad checksum, an overlong
// frame), written to a C stream through a DiagnosticLimiter, so a noisy or hostile sender
// cannot flood the console. Safe to share between threads (decoders keep one per message).
class RateLimitedLog {
 public:
  explicit RateLimitedLog(std::FILE* stream) : stream_(stream) {}

  // Writes the line and a line end (after the count of lines held back), or counts it.
  void write(const std::string& line);

 private:
  std::mutex mutex_;
  std::FILE* stream_;
  DiagnosticLimiter limiter_;
};

#endif
