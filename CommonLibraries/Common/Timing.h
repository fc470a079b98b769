#ifndef TIMING_H_INCLUDED
#define TIMING_H_INCLUDED

#include <cstdint>

// Monotonic seconds since the whole second of the monotonic clock at program start.
double getSecs();

// The same time in whole milliseconds.
uint64_t getMilliSecs();

// Suspends the calling thread; the microsecond count is formed in 32 bits.
void delay(uint32_t ms);

// Wall-clock seconds since 1970-01-01.
int64_t getEpochSecs();

// A factor between 0 and 1 that peaks every 0.9 s, for blinking highlights.
double blink();

// Tests drive time through this clock: while it is set, getSecs and getMilliSecs
// return its value instead of the monotonic clock. delay still sleeps for real.
void setTestClock(double secs);
void advanceTestClock(double secs);
void clearTestClock();
// Setting or clearing the test clock starts a new time line, on which times taken before mean
// nothing; this counts them (0 until a test clock is first set).
uint64_t getClockLine();

#endif
