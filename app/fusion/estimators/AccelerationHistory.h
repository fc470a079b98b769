#ifndef ACCELERATIONHISTORY_H_INCLUDED
#define ACCELERATIONHISTORY_H_INCLUDED

#include <deque>
#include <vector3d.h>

// Device accelerations, oldest first, forgotten by age; gives their time mean over an interval.
class AccelerationHistory {
 public:
  explicit AccelerationHistory(double maxAge) : maxAge(maxAge) {}

  // Appends unless within 1 ms after the newest entry; then forgets entries older than maxAge.
  void add(const irr::core::vector3d<double>& a, double t);

  // The time mean over [t0, t1]: before the first entry at or after t0 its value, between
  // entries the trapezoid, after the last entry not later than t1 its value. Entries before t0
  // are forgotten. False when no entry at or after t0 exists. With consumeUsed, the entries used
  // are forgotten too, except the first and one lying exactly at t1.
  bool windowMean(double t0, double t1, irr::core::vector3d<double>& mean, bool consumeUsed = false);

  struct Entry {
    irr::core::vector3d<double> a;
    double t;
    // The trapezoid integral of a from the first entry up to t: a window's integral is the
    // difference of two, so a mean costs the same for any window length.
    irr::core::vector3d<double> area;
  };
  const std::deque<Entry>& getEntries() const { return entries; }

 private:
  void rebuildAreas();

  double maxAge;
  std::deque<Entry> entries;
};

#endif
