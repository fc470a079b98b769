#ifndef ROTATIONWINDOW_H_INCLUDED
#define ROTATIONWINDOW_H_INCLUDED

#include "DeltaRotation.h"

#include <deque>

// The product, oldest first, of the delta rotations of a window that slides forward: the same
// product as DeltaRotationList::integrate(from, to) for windows whose ends never go back, in
// about two matrix products per sample instead of one per sample in the window. Samples wait
// until the window's end reaches theirs; inside, the front keeps the product of each entry with
// all later front entries and the back one running product, and when the front runs empty the
// back becomes the front. Samples whose start or end go back in time take the direct way, as
// does every window while ComputationPath::direct is set.
class RotationWindow {
 public:
  explicit RotationWindow(double maxAge) : maxAge(maxAge) {}

  // Appends a sample that DeltaRotationList would keep, unless it is the identity; forgets
  // those older than maxAge.
  void addSample(const DeltaRotation& sample);
  // The product of the samples inside [from - 1 ms, to + 1 ms]; forgets the samples that start
  // before from - 1 ms.
  Matrix3x3 integrate(double from, double to);

  size_t getCount() const { return entries.size() + waiting.size(); }

 private:
  struct Entry {
    DeltaRotation sample;
    Matrix3x3 suffix;  // this front entry times every later front entry
  };
  void popFront();
  Matrix3x3 direct(double from, double to) const;

  double maxAge;
  std::deque<Entry> entries;
  std::deque<DeltaRotation> waiting;  // after the window's end, oldest first
  size_t frontCount = 0;
  Matrix3x3 backProduct;
  bool ordered = true;
};

#endif
