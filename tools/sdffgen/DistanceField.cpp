#include "DistanceField.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFar = 1e20f;

// One-dimensional squared distance transform of the sampled function f (n values):
// d[q] = min over p of (q - p)^2 + f[p]. v, z are scratch arrays of n and n + 1.
void transform1D(const float* f, int n, float* d, int* v, float* z) {
  int k = 0;
  v[0] = 0;
  z[0] = -kFar;
  z[1] = kFar;
  for (int q = 1; q < n; ++q) {
    const float fq = f[q] + float(q) * float(q);
    float s;
    for (;;) {
      const int p = v[k];
      s = (fq - (f[p] + float(p) * float(p))) / float(2 * (q - p));
      if (s <= z[k] && k > 0) {
        --k;
      } else {
        break;
      }
    }
    if (s <= z[k]) {
      // Only with k == 0: the new parabola lies below the first one everywhere.
      v[0] = q;
      z[1] = kFar;
      continue;
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = kFar;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < float(q)) ++k;
    const float dq = float(q - v[k]);
    d[q] = dq * dq + f[v[k]];
  }
}

// For the rows y = r * factor + centre: the squared distance along each column to the
// nearest inside sample (toInside) and the nearest outside sample (toOutside); kFar
// where the column has none. Scans the mask row by row, down and then up.
void columnDistances(const std::vector<uint8_t>& mask, int w, int h, int factor,
                     std::vector<float>& toInside, std::vector<float>& toOutside) {
  const int rows = h / factor, centre = factor / 2;
  const int far = w + h + 1;
  toInside.resize(size_t(rows) * w);
  toOutside.resize(size_t(rows) * w);
  std::vector<int> lastIn(w, -far), lastOut(w, -far);
  for (int y = 0; y < h; ++y) {
    const uint8_t* m = &mask[size_t(y) * w];
    for (int x = 0; x < w; ++x) (m[x] ? lastIn : lastOut)[x] = y;
    if (y % factor == centre) {
      float* in = &toInside[size_t(y / factor) * w];
      float* out = &toOutside[size_t(y / factor) * w];
      for (int x = 0; x < w; ++x) {
        in[x] = float(y - lastIn[x]);  // distances above, squared below
        out[x] = float(y - lastOut[x]);
      }
    }
  }
  std::fill(lastIn.begin(), lastIn.end(), h + far);
  std::fill(lastOut.begin(), lastOut.end(), h + far);
  for (int y = h - 1; y >= 0; --y) {
    const uint8_t* m = &mask[size_t(y) * w];
    for (int x = 0; x < w; ++x) (m[x] ? lastIn : lastOut)[x] = y;
    if (y % factor == centre) {
      float* in = &toInside[size_t(y / factor) * w];
      float* out = &toOutside[size_t(y / factor) * w];
      for (int x = 0; x < w; ++x) {
        const float dIn = std::min(in[x], float(lastIn[x] - y));
        const float dOut = std::min(out[x], float(lastOut[x] - y));
        in[x] = dIn >= float(far) ? kFar : dIn * dIn;
        out[x] = dOut >= float(far) ? kFar : dOut * dOut;
      }
    }
  }
}

}  // namespace

void DistanceField::compute(const std::vector<uint8_t>& mask, int outW, int outH, int factor,
                            float spread, uint8_t* out, size_t outPitch) {
  if (outW <= 0 || outH <= 0 || factor <= 0) return;
  const int w = outW * factor;
  const int h = outH * factor;
  std::vector<float> toInside, toOutside;
  columnDistances(mask, w, h, factor, toInside, toOutside);

  std::vector<float> dIn(w), dOut(w), z(w + 1);
  std::vector<int> v(w);
  const int centre = factor / 2;
  const float toAlpha = 1.f / (2.f * spread);
  for (int oy = 0; oy < outH; ++oy) {
    const size_t row = size_t(oy * factor + centre) * w;
    transform1D(&toInside[size_t(oy) * w], w, dIn.data(), v.data(), z.data());
    transform1D(&toOutside[size_t(oy) * w], w, dOut.data(), v.data(), z.data());
    for (int ox = 0; ox < outW; ++ox) {
      const int x = ox * factor + centre;
      // The outline runs half a sample away from the samples on either side of it.
      const float samples =
          mask[row + x] ? std::sqrt(dOut[x]) - 0.5f : 0.5f - std::sqrt(dIn[x]);
      const float distance = samples / float(factor);
      const float a = std::min(1.f, std::max(0.f, 0.5f + distance * toAlpha));
      out[size_t(oy) * outPitch + ox] = uint8_t(std::lround(a * 255.f));
    }
  }
}
