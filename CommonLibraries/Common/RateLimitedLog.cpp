/*
 * Holds one mutex across the limiter check and the write, so counts and lines from different
 * threads do not interleave.
 */
#include "RateLimitedLog.h"

void RateLimitedLog::write(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  uint64_t suppressed = 0;
  if (!limiter_.allow(suppressed)) return;
  const std::string text = DiagnosticLimiter::suppressedText(suppressed) + line + "\n";
  std::fwrite(text.data(), 1, text.size(), stream_);
  std::fflush(stream_);
}
