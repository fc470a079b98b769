/*
 * Keeps a time-ordered queue of acceleration samples and averages them over a window by the
 * trapezoid rule. Both methods drop old entries from the front for good, so a window that starts
 * earlier than a previous one finds its early samples gone.
 */
#include "AccelerationHistory.h"

using V = irr::core::vector3d<double>;

void AccelerationHistory::add(const V& a, double t) {
  if (entries.empty() || t >= entries.back().t + 0.001) entries.push_back({a, t});
  while (!entries.empty() && entries.front().t < t - maxAge) entries.pop_front();
}

bool AccelerationHistory::windowMean(double t0, double t1, V& mean, bool consumeUsed) {
  while (!entries.empty() && entries.front().t < t0) entries.pop_front();
  if (entries.empty() || !(t1 > t0)) return false;
  V sum = entries.front().a * (entries.front().t - t0);
  size_t last = 0;
  while (last + 1 < entries.size() && entries[last + 1].t <= t1) {
    const Entry& p = entries[last];
    const Entry& q = entries[last + 1];
    sum += (p.a + q.a) * 0.5 * (q.t - p.t);
    ++last;
  }
  // The last value is held up to t1, as the first was held back to t0. One entry alone therefore
  // gives its own value as the mean.
  sum += entries[last].a * (t1 - entries[last].t);
  mean = sum / (t1 - t0);
  if (consumeUsed && last > 0) {
    bool keepLast = entries[last].t == t1;
    Entry first = entries.front();
    Entry atEnd = entries[last];
    entries.erase(entries.begin(), entries.begin() + last + 1);
    if (keepLast) entries.push_front(atEnd);
    entries.push_front(first);
  }
  return true;
}
