#include "DeltaRotation.h"

#include <cmath>

DeltaRotationList::DeltaRotationList(double maxAge) : maxAge(maxAge) {}

bool DeltaRotationList::acceptable(const DeltaRotation& sample) {
  const Matrix3x3& m = sample.rotation;
  const double values[] = {m.e00, m.e01, m.e02, m.e10, m.e11, m.e12,
                           m.e20, m.e21, m.e22, sample.startTime, sample.endTime};
  // One sample that is not finite would spoil every product over the next seconds.
  for (double v : values)
    if (!std::isfinite(v)) return false;
  // Nor one that is no rotation: products of such matrices can grow without bound.
  const Matrix3x3 p = m.getTranspose() * m;
  const double identity[] = {p.e00 - 1, p.e01, p.e02, p.e10, p.e11 - 1, p.e12, p.e20, p.e21, p.e22 - 1};
  for (double v : identity)
    if (!(std::fabs(v) < 1e-3)) return false;
  return true;
}

void DeltaRotationList::addSample(const DeltaRotation& sample) {
  if (!acceptable(sample)) return;
  samples.push_back(sample);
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
