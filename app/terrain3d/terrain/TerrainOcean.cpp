#include "MMTerrainNode.h"

#include <vector>

namespace {

// The bits follow from the tree's shape alone, so they are worked out once, in the order the
// tree numbers its nodes, with the same corner arithmetic.
class OceanBits {
 public:
  OceanBits() {
    bits.assign(133151, false);
    int counter = 0;
    mark(0.0, 100.0, 400.0, -100.0, 0, &counter);
  }
  bool get(unsigned id) const { return id < bits.size() && bits[id]; }

 private:
  bool mark(double W, double N, double E, double S, size_t level, int* counter) {
    static const int lonSplits[] = {5, 5, 2, 2, 2, 2};
    static const int latSplits[] = {5, 5, 2, 2, 2, 1};
    const int id = *counter;
    bool set;
    if (level == 6) {
      set = W >= 360.0 || S >= 85.0 || N <= -56.0;
    } else {
      const int t = lonSplits[level], o = latSplits[level];
      set = true;
      for (int i = 0; i < o; ++i) {
        for (int k = 0; k < t; ++k) {
          ++*counter;
          const bool child = mark((1.0 - double(k) / t) * W + k * E / t,
                                  (1.0 - double(i) / o) * N + i * S / o,
                                  (1.0 - double(k + 1) / t) * W + (k + 1) * E / t,
                                  (1.0 - double(i + 1) / o) * N + (i + 1) * S / o, level + 1,
                                  counter);
          set = set && child;
        }
      }
    }
    if (size_t(id) < bits.size()) bits[size_t(id)] = set;
    return set;
  }

  std::vector<bool> bits;
};

}  // namespace

bool isAllOcean(unsigned id) {
  static const OceanBits bits;
  return bits.get(id);
}
