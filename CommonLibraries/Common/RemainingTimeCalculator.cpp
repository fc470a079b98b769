/*
 * Turns progress reports into a time estimate by dividing the work left by a smoothed speed, where
 * only an accepted report moves the reference point for the next one.
 */
#include "RemainingTimeCalculator.h"

RemainingTimeCalculator::RemainingTimeCalculator(double initialProgress, double initialTime,
                                                 double minProgressUpdateTime)
    : lastPart(initialProgress),
      lastPartTime(initialTime),
      remainingSecs(0.0),
      minProgressUpdateTime(minProgressUpdateTime),
      partSpeed(0.1, 10.0, 0.5 * minProgressUpdateTime, 0.0) {}

void RemainingTimeCalculator::update(double progress, double time) {
  const double dt = time - lastPartTime;
  // dt must also be positive: the speed below divides by it.
  if (!(dt > minProgressUpdateTime) || !(dt > 0.0) || !(progress > lastPart + 0.0001)) return;
  const double speed = (progress - lastPart) / dt;
  const double smoothed = partSpeed.update(speed, 0.5 * time + 0.5 * lastPartTime);
  // At progress 0.5 and a smoothed speed of 0.01 per second, 50 seconds remain. A speed near zero
  // keeps the previous estimate.
  if (smoothed > 0.000001) remainingSecs = (1.0 - progress) / smoothed;
  lastPartTime = time;
  lastPart = progress;
}

double RemainingTimeCalculator::getRemainingTime() const {
  return remainingSecs;
}

bool RemainingTimeCalculator::hasRemainingTime() const {
  return remainingSecs > 0.1;
}
