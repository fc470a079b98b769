/*
 * Collects timed rotation steps and multiplies those inside an interval into one matrix, in list
 * order. Samples must arrive in time order, because pruning and the const integrate stop at the
 * first one that is late enough.
 */
#include "DeltaRotation.h"

DeltaRotationList::DeltaRotationList(double maxAge) : maxAge(maxAge) {}

void DeltaRotationList::addSample(const DeltaRotation& sample) {
  samples.push_back(sample);
  // With maxAge 2, a sample starting at 10 s drops those that ended before 7.999 s.
  const double threshold = sample.startTime - maxAge - 0.001;
  for (auto it = samples.begin(); it != samples.end();) {
    if (it->endTime < threshold) {
      it = samples.erase(it);
    } else if (it->startTime > threshold) {
      break;
    } else {
      ++it;  // straddles the threshold: still part of the recent past
    }
  }
}

Matrix3x3 DeltaRotationList::integrate(double from, double to, double pruneBefore) {
  Matrix3x3 r;
  for (auto it = samples.begin(); it != samples.end();) {
    if (inside(*it, from, to)) r = r * it->rotation;
    // Erased only after its rotation has been used above.
    it = it->endTime < pruneBefore ? samples.erase(it) : std::next(it);
  }
  return r;
}

Matrix3x3 DeltaRotationList::integrate(double from, double to) const {
  Matrix3x3 r;
  for (const DeltaRotation& s : samples) {
    if (inside(s, from, to)) {
      r = r * s.rotation;
    } else if (s.startTime >= to + 0.002) {
      break;
    }
  }
  return r;
}

const DeltaRotation& DeltaRotationList::getLast() const {
  return samples.empty() ? none : samples.back();
}
