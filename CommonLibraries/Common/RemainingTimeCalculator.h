#ifndef REMAININGTIMECALCULATOR_H_INCLUDED
#define REMAININGTIMECALCULATOR_H_INCLUDED

#include "EfficientLowPassFilter.h"

// Estimates the seconds a long operation still needs from (progress 0..1, time in
// seconds) reports, smoothing the progress speed so that an old speed weighs 10 %
// after 10 seconds.
class RemainingTimeCalculator {
public:
  RemainingTimeCalculator(double initialProgress, double initialTime, double minProgressUpdateTime);

  // Reports closer than minProgressUpdateTime to the last accepted one, and reports
  // whose progress did not grow by more than 0.0001, are ignored.
  void update(double progress, double time);

  double getRemainingTime() const;
  bool hasRemainingTime() const;

private:
  double lastPart;
  double lastPartTime;
  double remainingSecs;
  double minProgressUpdateTime;
  EfficientLowPassFilter<double, double> partSpeed;
};

#endif
