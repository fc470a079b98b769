#ifndef DELTAROTATION_H_INCLUDED
#define DELTAROTATION_H_INCLUDED

#include "Matrix3x3.h"

#include <list>

// The rotation of the device over one interval of the gyro integration: the attitude at the end
// is the attitude at the start times the rotation. Times are seconds of the fusion clock.
struct DeltaRotation {
  Matrix3x3 rotation;
  double startTime = 0;
  double endTime = 0;

  DeltaRotation() = default;
  DeltaRotation(const Matrix3x3& rotation, double startTime, double endTime)
      : rotation(rotation), startTime(startTime), endTime(endTime) {}
};

// The recent delta rotations, oldest first, forgotten by age; gives the total rotation between
// two times. Samples arrive in time order. Used on the fusion thread only; no lock.
class DeltaRotationList {
 public:
  explicit DeltaRotationList(double maxAge);

  // Appends a copy (not a sample with a value that is not finite, nor one whose matrix is no
  // rotation within 1e-3), then forgets the samples that ended more than maxAge (+1 ms) before the new
  // one started.
  void addSample(const DeltaRotation& sample);
  // The product, oldest first, of the samples inside [from - 1 ms, to + 1 ms]; the identity
  // without any. Forgets every sample that ended before pruneBefore.
  Matrix3x3 integrate(double from, double to, double pruneBefore);
  // The same product; forgets nothing.
  Matrix3x3 integrate(double from, double to) const;
  // Whether a sample is kept: finite, and a rotation within 1e-3.
  static bool acceptable(const DeltaRotation& sample);
  // The newest sample; an identity sample with times 0 while the list is empty.
  const DeltaRotation& getLast() const;

  size_t getCount() const { return samples.size(); }
  const std::list<DeltaRotation>& getSamples() const { return samples; }

 private:
  static bool inside(const DeltaRotation& s, double from, double to) {
    return s.startTime >= from - 0.001 && s.endTime <= to + 0.001;
  }

  double maxAge;
  std::list<DeltaRotation> samples;
  DeltaRotation none;
};

#endif
