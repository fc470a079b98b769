#include "RateLimitedLog.h"

#include "Timing.h"

RateLimitedLog::RateLimitedLog(std::FILE* stream, unsigned burst, double periodSecs)
    : stream_(stream), burst_(burst), periodSecs_(periodSecs) {}

void RateLimitedLog::write(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  const double now = getSecs();
  // A clock that went back (a test clock set anew) also opens a new window.
  if (!started_ || now - windowStart_ >= periodSecs_ || now < windowStart_) {
    started_ = true;
    windowStart_ = now;
    inWindow_ = 0;
  }
  if (inWindow_ >= burst_) {
    ++suppressed_;
    return;
  }
  ++inWindow_;
  if (suppressed_ > 0) {
    std::fprintf(stream_, "(%lu similar lines suppressed)\n", suppressed_);
    suppressed_ = 0;
  }
  std::fwrite(line.data(), 1, line.size(), stream_);
  std::fputc('\n', stream_);
  std::fflush(stream_);
}

unsigned long RateLimitedLog::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return suppressed_;
}
