/*
 * Smooths the GNSS force and the matching accelerometer means in two parallel series, aligns the
 * smoothed vectors and carries the result forward with the gyro. setAverageAcc_abs adds one sample
 * with the same time to both series and fits their blur width to the recent spacing of the
 * intervals. calculateRotationMatrix reads both and uses the blurred time as the start of the gyro
 * carry.
 */
#include "Gps_and_Acc_at_high_velocities_RotationEstimation.h"

#include "Timing.h"

#include <algorithm>
#include <cmath>

using V = irr::core::vector3d<double>;

namespace {
constexpr double MIN_SIGMA_STEP = 0.001;
// Capacities computed from data stay within 1..10^7 samples.
constexpr double MAX_SIGMA = 1e7 * MIN_SIGMA_STEP / 3;
}  // namespace

Gps_and_Acc_at_high_velocities_RotationEstimation::
    Gps_and_Acc_at_high_velocities_RotationEstimation() {
  // Both series begin with resting values dated one second back, so there is something to blur
  // before the first sample.
  double start = getSecs() - 1;
  absolute.reset(new Series(V(0, 9.81, 0), start, nullptr, nullptr, MIN_SIGMA_STEP, 1, false, 1));
  relative.reset(new Series(V(0, -9.81, 0), start, nullptr, nullptr, MIN_SIGMA_STEP, 1, false, 1));
}

std::unique_ptr<Gps_and_Acc_at_high_velocities_RotationEstimation::Series>
Gps_and_Acc_at_high_velocities_RotationEstimation::rebuilt(const Series& s, double sigma) {
  const auto& values = s.getValues();
  const auto& times = s.getTimes();
  size_t capacity = size_t(3 * sigma / MIN_SIGMA_STEP);
  // Only the newest samples that fit are copied: sigma 0.5 gives room for about 1500, so of 2000
  // the oldest 500 or so are left out.
  size_t first = values.size() > capacity ? values.size() - capacity : 0;
  std::unique_ptr<Series> r(new Series(values.empty() ? V() : values[first],
                                       times.empty() ? 0 : times[first], nullptr, nullptr, MIN_SIGMA_STEP,
                                       sigma, false, sigma));
  // Starts one later because the constructor already received the first value.
  for (size_t i = first + 1; i < values.size(); ++i) r->addSample(values[i], times[i]);
  return r;
}

void Gps_and_Acc_at_high_velocities_RotationEstimation::setAverageAcc_abs(V* s, double t1,
                                                                          double t2) {
  if (!s) return;
  double u0 = std::min(t1, t2), u1 = std::max(t1, t2);
  if (!(u1 > u0 + 1e-8)) return;
  double m = 0.5 * (u0 + u1);
  absolute->addSample(*s, m);
  V mean;
  // Without a mean the last one is repeated, which keeps the two series paired in time.
  if (!history.windowMean(u0, u1, mean, true)) mean = relative->getLastValue();
  relative->addSample(mean, m);
  if (!intervalTimesFilled) {
    // Invented times one second apart: after the shift below they are m - 3 to m, which makes the
    // first period exactly 1. If the next sample follows after 0.5 s, the period becomes 2.5 / 3,
    // about 0.83.
    intervalTimes[1] = m - 3;
    intervalTimes[2] = m - 2;
    intervalTimes[3] = m - 1;
    intervalTimesFilled = true;
  }
  std::copy(intervalTimes + 1, intervalTimes + 4, intervalTimes);
  intervalTimes[3] = m;
  double period = (intervalTimes[3] - intervalTimes[0]) / 3;
  double sigma = std::min(MAX_SIGMA, std::max(MIN_SIGMA_STEP, period * sigmaOverT));
  // Rebuilding copies samples, so it is done only for a changed width, and for both series
  // together so that they are blurred alike.
  if (sigma != absolute->getBlurWidth()) {
    absolute = rebuilt(*absolute, sigma);
    relative = rebuilt(*relative, sigma);
  }
}

bool Gps_and_Acc_at_high_velocities_RotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
  V S = absolute->calcLastValueBlured();
  double tS = absolute->getBluredTime();
  V A = relative->calcLastValueBlured();
  double sLength = S.getLength();
  V u = unitOrSelf(-A);
  // Refuses vectors within about 1.1 degrees of horizontal and leaves out untouched; the zero
  // length is tested first because it is the divisor.
  if (sLength == 0 || std::fabs(S.Y / sLength) < 0.02 || std::fabs(u.Y) < 0.02) return false;
  alignAccelerations(S, A, track, out);
  bool valid = A.getLength() > 0.2 && gnssFilterTrusted(filterResult);
  out = out * deltaRotations.integrate(tS, deltaRotations.getLast().endTime + 1, tS);
  return valid;
}
