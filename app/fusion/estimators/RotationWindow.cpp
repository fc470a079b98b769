#include "RotationWindow.h"

#include "records/samples/ComputationPath.h"

namespace {

bool isIdentity(const Matrix3x3& m) {
  return m.e00 == 1 && m.e11 == 1 && m.e22 == 1 && m.e01 == 0 && m.e02 == 0 && m.e10 == 0 &&
         m.e12 == 0 && m.e20 == 0 && m.e21 == 0;
}

}  // namespace

void RotationWindow::addSample(const DeltaRotation& sample) {
  // A pass without new gyro data hands over the identity for an empty interval at its own time,
  // which would put the starts out of order; it changes no product.
  if (!DeltaRotationList::acceptable(sample) || isIdentity(sample.rotation)) return;
  const DeltaRotation* newest = !waiting.empty()   ? &waiting.back()
                                : !entries.empty() ? &entries.back().sample
                                                   : nullptr;
  if (newest != nullptr &&
      (sample.startTime < newest->startTime || sample.endTime < newest->endTime)) {
    ordered = false;
  }
  waiting.push_back(sample);
  const double threshold = sample.startTime - maxAge - 0.001;
  while (!entries.empty() && entries.front().sample.endTime < threshold) popFront();
  while (entries.empty() && !waiting.empty() && waiting.front().endTime < threshold)
    waiting.pop_front();
}

void RotationWindow::popFront() {
  if (frontCount == 0) {
    // The back becomes the front: each entry's product with all later ones, newest first.
    Matrix3x3 suffix;
    for (size_t i = entries.size(); i-- > 0;) {
      suffix = entries[i].sample.rotation * suffix;
      entries[i].suffix = suffix;
    }
    frontCount = entries.size();
    backProduct = Matrix3x3();
  }
  entries.pop_front();
  --frontCount;
}

Matrix3x3 RotationWindow::direct(double from, double to) const {
  Matrix3x3 r;
  auto take = [&](const DeltaRotation& s) {
    if (s.startTime >= from - 0.001 && s.endTime <= to + 0.001) r = r * s.rotation;
  };
  for (const Entry& e : entries) take(e.sample);
  for (const DeltaRotation& s : waiting) take(s);
  return r;
}

Matrix3x3 RotationWindow::integrate(double from, double to) {
  if (!ordered || ComputationPath::direct) {
    const Matrix3x3 r = direct(from, to);
    // Out of order or on the direct path, samples stay until they have ended before the window.
    while (!entries.empty() && entries.front().sample.endTime < from) popFront();
    while (entries.empty() && !waiting.empty() && waiting.front().endTime < from)
      waiting.pop_front();
    return r;
  }
  while (!waiting.empty() && waiting.front().endTime <= to + 0.001) {
    entries.push_back({waiting.front(), Matrix3x3()});
    backProduct = backProduct * waiting.front().rotation;
    waiting.pop_front();
  }
  while (!entries.empty() && entries.front().sample.startTime < from - 0.001) popFront();
  return frontCount > 0 ? entries.front().suffix * backProduct : backProduct;
}
