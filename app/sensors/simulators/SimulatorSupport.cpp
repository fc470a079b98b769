/*
 * Averages recent samples so that newer ones weigh more, and works the mean out lazily: adding
 * marks the cached result as outdated and the next request computes it.
 */
#include "simulators/SimulatorSupport.h"

#include "Geodesy.h"

#include <cmath>

namespace {
}

GaussianMean::GaussianMean(double s, bool c, std::size_t cap, double step)
    : sigma(s), circular(c), capacity(cap == 0 ? 1 : cap), minStep(step) {
  samples.emplace_back(0.0, 0.0);
}

void GaussianMean::add(double value, double time) {
  if (!std::isfinite(value) || !std::isfinite(time)) return;
  if (!samples.empty() && std::fabs(time - samples.back().second) < minStep) return;
  samples.emplace_back(value, time);
  // With sigma 2, samples more than 10 seconds behind the new one go; the newest itself stays, so
  // the list is never empty.
  while (samples.size() > capacity || (samples.size() > 1 && time - samples.front().second > 5 * sigma)) {
    samples.pop_front();
  }
  changed = true;
}

double GaussianMean::mean() {
  if (!changed) return cached;
  changed = false;
  const double newest = samples.back().second;
  double sum = 0.0, sumSin = 0.0, sumCos = 0.0, weights = 0.0;
  for (const auto& s : samples) {
    const double g = gauss(newest - s.second, sigma);
    weights += g;
    if (circular) {
      sumSin += g * std::sin(s.first / RAD2DEG);
      sumCos += g * std::cos(s.first / RAD2DEG);
    } else {
      sum += g * s.first;
    }
  }
  if (circular) {
    double deg = std::atan2(sumSin, sumCos) * RAD2DEG;
    if (deg < 0) deg += 360.0;
    // With both sums zero there is no direction, so the newest value stands in.
    cached = (sumSin == 0.0 && sumCos == 0.0) ? samples.back().first : deg;
  } else {
    cached = weights > 0 ? sum / weights : samples.back().first;
  }
  return cached;
}
