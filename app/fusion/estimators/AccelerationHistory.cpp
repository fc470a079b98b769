/*
 * Averages acceleration over a time window from running trapezoid integrals. add extends the
 * integral with each accepted entry, and windowMean subtracts two of them and holds the edge
 * values constant out to the window's limits. Entry times must rise, since the search for the
 * window's end relies on it.
 */
#include "AccelerationHistory.h"

#include "records/samples/ComputationPath.h"

#include <algorithm>

using V = irr::core::vector3d<double>;

namespace {

V trapezoid(const AccelerationHistory::Entry& p, const AccelerationHistory::Entry& q) {
  return (p.a + q.a) * 0.5 * (q.t - p.t);
}

}  // namespace

void AccelerationHistory::add(const V& a, double t) {
  if (entries.empty()) {
    entries.push_back({a, t, V()});
  } else if (t >= entries.back().t + 0.001) {
    Entry e{a, t, V()};
    e.area = entries.back().area + trapezoid(entries.back(), e);
    entries.push_back(e);
  }
  while (!entries.empty() && entries.front().t < t - maxAge) entries.pop_front();
}

// Needed only when entries inside the list vanish; dropping the front leaves the differences
// between areas right.
void AccelerationHistory::rebuildAreas() {
  for (size_t i = 0; i < entries.size(); ++i)
    entries[i].area = i == 0 ? V() : entries[i - 1].area + trapezoid(entries[i - 1], entries[i]);
}

bool AccelerationHistory::windowMean(double t0, double t1, V& mean, bool consumeUsed) {
  while (!entries.empty() && entries.front().t < t0) entries.pop_front();
  if (entries.empty() || !(t1 > t0)) return false;
  V sum = entries.front().a * (entries.front().t - t0);
  size_t last = 0;
  if (ComputationPath::direct) {
    while (last + 1 < entries.size() && entries[last + 1].t <= t1) {
      sum += trapezoid(entries[last], entries[last + 1]);
      ++last;
    }
  } else {
    // The last entry not later than t1 (the first one when all are later); times rise.
    const auto after = std::upper_bound(entries.begin() + 1, entries.end(), t1,
                                        [](double t, const Entry& e) { return t < e.t; });
    last = size_t(after - entries.begin()) - 1;
    sum += entries[last].area - entries.front().area;
  }
  // When all entries lie after t1 this term is negative and corrects the first one: with t0 = 0,
  // t1 = 2 and an entry a at 3, 3a - a = 2a, so the mean is a.
  sum += entries[last].a * (t1 - entries[last].t);
  mean = sum / (t1 - t0);
  if (consumeUsed && last > 0) {
    // An entry exactly at t1 also opens the next window, so it survives.
    bool keepLast = entries[last].t == t1;
    Entry first = entries.front();
    Entry atEnd = entries[last];
    entries.erase(entries.begin(), entries.begin() + last + 1);
    if (keepLast) entries.push_front(atEnd);
    entries.push_front(first);
    rebuildAreas();
  }
  return true;
}
