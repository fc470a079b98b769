#ifndef EFFICIENTLOWPASSFILTER_H_INCLUDED
#define EFFICIENTLOWPASSFILTER_H_INCLUDED

#include <cmath>

// Exponential low-pass filter for irregularly spaced samples. The smoothing is given
// as a time constant: an old value still weighs weightAfterDT after dT time units,
// whatever the spacing of the samples in between.
template <typename T, typename TTime>
class EfficientLowPassFilter {
public:
  EfficientLowPassFilter(double weightAfterDT, TTime dT, TTime minSamplePeriod, const T& unitializedSample) {
    setWeightParameters(weightAfterDT, dT, minSamplePeriod);
    reset(unitializedSample);
  }

  // A weight of 0 or a dT of 0 or less keeps no memory: each sample replaces the value.
  // Weights above 1 are taken as 1 (the value never decays).
  void setWeightParameters(double weightAfterDT, TTime dT, TTime minSamplePeriod) {
    if (weightAfterDT > 1.0) weightAfterDT = 1.0;
    if (weightAfterDT > 0.0 && dT > TTime(0)) {
      b = -std::log(weightAfterDT) / double(dT);
    } else {
      b = HUGE_VAL;
    }
    this->minSamplePeriod = minSamplePeriod;
  }

  void reset(const T& unitializedSample) {
    init = false;
    value = unitializedSample;
  }

  // The first sample after a reset is taken as it is; later ones only when more than
  // minSamplePeriod after the last accepted one (and never when time went backwards).
  const T& update(const T& newSample, TTime newTime) {
    if (!init) {
      value = newSample;
      lastTime = newTime;
      init = true;
      return value;
    }
    const TTime dt = newTime - lastTime;
    if (dt > minSamplePeriod && dt > TTime(0)) {
      const double c = std::exp(-b * double(dt));
      value = newSample * (1.0 - c) + value * c;
      lastTime = newTime;
    }
    return value;
  }

  const T& getValue() const { return value; }
  bool isInitialized() const { return init; }

private:
  T value;
  TTime lastTime = TTime(0);
  bool init = false;
  double b = 0.0;
  TTime minSamplePeriod = TTime(0);
};

#endif
