/*
 * Chooses the estimator that supplies the reference attitudes and how strongly they pull. Each
 * select rebuilds the warning levels and candidates, steps the GNSS state machine, and lets the
 * mode decide which helper runs an estimator. The helper leaves its convergence parameter in conv,
 * which converge turns into base, so converge belongs after select. Fast changes of the horizontal
 * acceleration weaken the pull.
 */
#include "ReferenceSelection.h"

#include "IRotationEstimation.h"

#include <algorithm>
#include <cmath>

namespace {

// 2 g sin 1° and 1 / (2 g (sin 3° - sin 1°)): full pull up to the first, none from 1.027 m/s³.
constexpr double FACTOR_OFFSET = 0.34241621434420827;
constexpr double FACTOR_SLOPE = 1.4611012889902677;
// ln 10 / 90: the old factor keeps a tenth of its weight after 90 s.
constexpr double FACTOR_DECAY = 0.02558427881104495;
constexpr double COS_12 = 0.9781476007281199;

}  // namespace

ReferenceSelection::ReferenceSelection(int mode, int type, double now)
    : mode(mode), type(type), stateTime(now), filterTime(now), forcedTime(now - 2.0) {}

// State 0 waits for a good fix, 1 is moving with one, 2 has lost it while moving, and 3 is slower
// than 5 knots. State 2 falls back to 0 after five hours.
void ReferenceSelection::stateMachine(double now, const Gnss& gnss) {
  const bool S = gnss.speedKnots < 5;
  const bool G = gnss.good;
  switch (state) {
    case 0:
      if (G && !S) state = 1;
      else if (G && S) state = 3, stateTime = now;
      break;
    case 1:
      if (!S && !G) state = 2, stateTime = now;
      else if (S) state = 3, stateTime = now;
      break;
    case 2:
      if (G && !S) state = 1;
      else if (S) state = 3, stateTime = now;
      else if (now - stateTime > 18000) state = 0;
      break;
    case 3:
      if (G && !S) state = 1;
      else if (!S && !G) state = 2;
      else if (G) stateTime = now;
      else if (now - stateTime > 10800) state = 0;
      else stateTime = now;
      break;
  }
  // Mode 0 reads the hint: -2 runs the speed hypotheses, -1 the delta estimate, 0 and 1 a single
  // estimator.
  static const int hints[4] = {-2, -1, 0, 1};
  hint = hints[state];
}

void ReferenceSelection::select(double now, const Gnss& gnss, bool hasGyro,
                                IRotationEstimation* const* estimators) {
  levels.fill(ISensor::WRONG);
  gnssWarning = gnss.good && gnss.sinceAccepted < 2.5 ? ISensor::GOOD : ISensor::MAYBE_WRONG;
  // No fix for three time-outs: the GNSS-derived records are wrong, not doubtful.
  const ISensor::WarningLevel gnssRecords = gnss.stale ? ISensor::WRONG : gnssWarning;
  for (int i : {0, 4, 5, 6, 7}) levels[size_t(i)] = gnssRecords;
  levels[8] = hasGyro ? ISensor::GOOD : ISensor::WRONG;
  for (int i : {10, 12, 14, 15, 16, 17}) levels[size_t(i)] = ISensor::GOOD;

  stateMachine(now, gnss);
  candidates.clear();
  chosen = nullptr;
  valid = false;
  axisReliability = V();
  // An index out of range becomes null, which the helpers turn into an invalid result through
  // none.
  auto at = [&](int i) { return i >= 0 && i < ESTIMATOR_COUNT ? estimators[i] : nullptr; };
  switch (mode) {
    case 0:
      if (hint == 0) single(at(4), false);
      else if (hint == 1) single(at(0), false);
      else if (hint == -1) delta(at(4));
      else hypotheses(at(7));
      break;
    case 1:
    case 2:
      single(at(type), true);
      break;
    case 3:
      hypotheses(at(7));
      break;
    case 4:
      delta(at(4));
      break;
    case 5:
      grid(at(8));
      break;
    default:
      candidates.push_back(Matrix3x3());
      break;
  }
}

void ReferenceSelection::none() {
  valid = false;
  axisReliability = V();
  chosen = nullptr;
}

void ReferenceSelection::single(IRotationEstimation* e, bool checkCalibration) {
  if (e == nullptr) return none();
  e->setWarningLevels(levels.data(), gnssWarning);
  Matrix3x3 m;
  valid = e->calculateRotationMatrix(m);
  candidates.push_back(m);
  conv = e->getConvergenceParameter();
  axisReliability = e->getAxisReliability();
  if (checkCalibration && valid) valid = e->usableForGyroCalibration();
  chosen = e;
}

void ReferenceSelection::delta(IRotationEstimation* e) {
  if (e == nullptr) return none();
  e->setWarningLevels(levels.data(), gnssWarning);
  Matrix3x3 m;
  valid = e->calculateRotationMatrix(m);
  if (valid) {
    // Unlike single, an invalid matrix is not added, so the candidate list stays empty.
    candidates.push_back(m);
    axisReliability = e->getAxisReliability();
  } else {
    axisReliability = V();
  }
  conv = e->getConvergenceParameter();
  chosen = e;
}

void ReferenceSelection::hypotheses(IRotationEstimation* e) {
  if (e == nullptr) return none();
  e->setWarningLevels(levels.data(), gnssWarning);
  for (int i = 0; i < 50; ++i) {
    e->setFallbackSpeed(i / 49.0 * maxHypothesisSpeed);
    Matrix3x3 m;
    e->calculateRotationMatrix(m);
    candidates.push_back(m);
  }
  conv = e->getConvergenceParameter();
  axisReliability = e->getAxisReliability();
  // The candidates are guesses over fifty speeds from 0 to maxHypothesisSpeed, so they are never
  // reported as a valid reference.
  valid = false;
  chosen = e;
}

void ReferenceSelection::grid(IRotationEstimation* e) {
  if (e == nullptr) return none();
  valid = true;
  for (int i = 0; i < 25; ++i) {
    // Both values run from 1 down to -1 in steps of 0.5: i = 7 gives 0.5 and 0.
    double pair[2] = {1 - 0.5 * (i / 5), 1 - 0.5 * (i % 5)};
    e->setCustomData(pair);
    Matrix3x3 m;
    valid = e->calculateRotationMatrix(m) && valid;
    candidates.push_back(m);
  }
  e->setWarningLevels(levels.data(), gnssWarning);
  conv = e->getConvergenceParameter();
  axisReliability = e->getAxisReliability();
  chosen = nullptr;
}

double ReferenceSelection::factorFor(double h) {
  return std::min(1.0, std::max(0.0, 1 - (h - FACTOR_OFFSET) * FACTOR_SLOPE));
}

void ReferenceSelection::converge(double now, const Gnss& gnss, const V& accelerationChange,
                                  const Matrix3x3& integrated) {
  if (!factorActive) {
    base = conv;
    // Until 5 s after suspend the pull stays at conv. The pause then enters the filter as one long
    // step at factor 1, and the factor applies from the next call.
    if (now - suspendTime > 5) {
      if (now - filterTime > 0.001) {
        const double k = std::exp(-FACTOR_DECAY * (now - filterTime));
        filteredFactor = k * filteredFactor + (1 - k);
        filterTime = now;
      }
      factorActive = true;
    }
    return;
  }
  V level = accelerationChange;
  level.Y = 0;
  double f = factorFor(level.getLength());
  if (!std::isfinite(f)) f = 1;
  // The device's Y axis is tilted by more than 12°. This sets f to 1 now and for the next 2 s,
  // though a minimum still held below overrides it.
  if (integrated.getColumn(1).Y < COS_12 && gnss.speedKnots >= 30 && gnss.good) {
    forcedTime = now;
    f = 1;
  } else if (now - forcedTime < 2) {
    f = 1;
  }
  if (f < minFactor) {
    minFactor = f;
    minTime = now;
  } else {
    // A drop takes effect at once, but a rise waits: the smallest factor is held for 2 s, then
    // released for the next call.
    f = minFactor;
    if (now - minTime > 2) minFactor = 1;
  }
  // After a long weak phase the pull is kept at half or more: 0 becomes 0.5, and 0.8 becomes 0.88.
  if (filteredFactor < 0.5) f = std::min(1.0, std::max(0.5, 1.1 * f));
  if (now - filterTime > 0.001) {
    const double k = std::exp(-FACTOR_DECAY * (now - filterTime));
    filteredFactor = (1 - k) * f + k * filteredFactor;
    filterTime = now;
  }
  // f scales the pull, not base itself: conv 0.9 with f 0.5 gives 0.95, and f 0 gives 1, no pull.
  base = 1 - (1 - conv) * f;
}

// Calling it again restarts the 5 s wait in converge.
void ReferenceSelection::suspend(double now) {
  factorActive = false;
  suspendTime = now;
}
