#include "WaitUntil.h"

#include "Timing.h"

bool waitUntil(const std::function<bool()>& done, double seconds) {
  const double end = getSecs() + seconds;
  while (!done()) {
    if (getSecs() > end) return false;
    delay(1);
  }
  return true;
}
