#ifndef SIMULATORSUPPORT_H_INCLUDED
#define SIMULATORSUPPORT_H_INCLUDED

// What the flight-simulator links share: a Gaussian-weighted running mean of recent samples.

#include <cstddef>
#include <deque>
#include <utility>

// The mean of the samples weighted by gauss(newest time - sample time, sigma). Samples closer
// than the minimum step to the newest are ignored; at most `capacity` are kept, and none older
// than five sigma (their weight is below 4e-6). Circular: the values are angles in degrees and
// the mean is taken on the circle, so 359 and 1 give 0, not 180.
class GaussianMean {
 public:
  GaussianMean(double sigma, bool circular, std::size_t capacity = 6000, double minStep = 0.001);
  // Starts with the sample (0, time 0) as the simulators' lists do.
  void add(double value, double time);
  // Recomputed only when a sample was added since the last call.
  double mean();
  std::size_t size() const { return samples.size(); }

 private:
  double sigma;
  bool circular;
  std::size_t capacity;
  double minStep;
  std::deque<std::pair<double, double>> samples;  // (value, time)
  bool changed = true;
  double cached = 0.0;
};

#endif
