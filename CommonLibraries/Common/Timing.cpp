/*
 * Serves time as seconds or milliseconds from one of two sources: the monotonic clock less a start
 * offset, or a settable test clock. An atomic flag picks the source at each call, and blink
 * follows it through getMilliSecs.
 */
#include "Timing.h"

#include "MathUtils.h"

#include <atomic>
#include <cmath>
#include <ctime>
#include <unistd.h>

namespace {

uint64_t initSecs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec);
}

// Taken during static initialisation, before main.
const uint64_t offSeconds = initSecs();

std::atomic<bool> testClockOn{false};
std::atomic<double> testClockSecs{0.0};
std::atomic<uint64_t> clockLine{0};

}  // namespace

double getSecs() {
  if (testClockOn.load()) {
    return testClockSecs.load();
  }
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(uint64_t(ts.tv_sec) - offSeconds) + double(ts.tv_nsec) / 1e9;
}

uint64_t getMilliSecs() {
  if (testClockOn.load()) {
    // Through whole microseconds, so 1.001 s gives 1001 ms despite its binary form.
    const double secs = testClockSecs.load();
    if (!(secs > 0.0)) return 0;
    return uint64_t(std::llround(secs * 1e6)) / 1000;
  }
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t(ts.tv_sec) - offSeconds) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

void delay(uint32_t ms) {
  usleep(uint32_t(ms * 1000u));
}

int64_t getEpochSecs() {
  return int64_t(time(nullptr));
}

double blink() {
  uint64_t rem = 0;
  // One degree per 5 ms, wrapping at 360; the absolute value halves the 1.8 s turn. 450 ms gives
  // 90 degrees and a factor of about 1.
  divMod(divMod(getMilliSecs(), uint64_t(5), nullptr), uint64_t(360), &rem);
  return std::fabs(std::sin(double(rem) * 3.14 / 180.0));
}

void setTestClock(double secs) {
  // The value goes first, so a reader that sees the flag gets no older time.
  testClockSecs.store(secs);
  testClockOn.store(true);
  ++clockLine;
}

void advanceTestClock(double secs) {
  double current = testClockSecs.load();
  // A failed exchange reloads current, so advances from several threads add up.
  while (!testClockSecs.compare_exchange_weak(current, current + secs)) {
  }
}

void clearTestClock() {
  testClockOn.store(false);
  ++clockLine;
}

uint64_t getClockLine() { return clockLine.load(); }
