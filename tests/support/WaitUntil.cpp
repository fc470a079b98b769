/*
 * Tests the condition before the clock, so one that already holds succeeds even with zero seconds.
 */
#include "WaitUntil.h"

#include <chrono>
#include <thread>

bool waitUntil(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
