#ifndef SDFFGEN_DISTANCEFIELD_H_INCLUDED
#define SDFFGEN_DISTANCEFIELD_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <vector>

// Signed distance fields from binary shapes, by the exact Euclidean distance transform:
// a nearest-sample scan along each column, then the lower envelope of parabolas along
// the rows that hold output pixel centres.
class DistanceField {
public:
  // `mask` is a shape of (outW * factor) x (outH * factor) samples, non-zero inside;
  // `factor` is odd, so that each output pixel's centre is one sample. Writes outW x outH
  // bytes to `out` (rows `outPitch` bytes apart): the signed distance of each output
  // pixel's centre to the shape's outline, in output pixels, positive inside, stored as
  // 255 * clamp(0.5 + distance / (2 * spread), 0, 1). So 128 lies on the outline and
  // `spread` output pixels inside (outside) reach 255 (0).
  static void compute(const std::vector<uint8_t>& mask, int outW, int outH, int factor,
                      float spread, uint8_t* out, size_t outPitch);
};

#endif
