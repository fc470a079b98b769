#include "TerrainColor.h"

#include <cmath>

namespace {

constexpr float WARNING_HEIGHT = 183.0f;  // 600 ft
constexpr float RED_BELOW = 30.0f;        // 100 ft
constexpr float WARNING_INTENSITY = 191.25f;

// Rounded half away from zero into 0..255; a component that is not a number gives 0.
uint32_t component(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return uint32_t(std::lround(v));
}

}  // namespace

uint32_t calcTerrainColor(float altitude, float elevation, float average, float maximum,
                          bool warnings, bool classAlpha) {
  const float range = maximum - average;
  // Flat land (or no land above sea level) has no height to relate to: it gets the lowest
  // colour instead of 0 / 0.
  float rel = 0.0f;
  if (std::fabs(range) < 305.0f) {
    // Small relief is spread over the band from average - range to the maximum.
    const float low = average - range;
    const float span = maximum - low;
    if (span >= 1e-6f) rel = std::fabs((elevation - low) / span);
  } else if (maximum > 0.0f) {
    rel = std::fabs(elevation) / maximum;
  }
  float shade = maximum > 150.0f ? 0.8f * rel + 0.2f : 0.5f * rel + 0.5f;

  // Rugged terrain reaches the brown and the grey at lower relative heights.
  const float t = (range - 400.0f) / 100.0f;
  float lower, upper;
  if (t < 0.0f) {
    lower = 1.0f;
    upper = 2.0f;
  } else if (t > 1.0f) {
    lower = 0.4f;
    upper = 0.8f;
  } else {
    lower = 0.4f * t + (1.0f - t);
    upper = 0.8f * t + 2.0f * (1.0f - t);
  }

  const bool water = std::fabs(elevation) < 0.0001f;
  float base[3];
  if (water) {
    base[0] = 0.0f, base[1] = 80.0f, base[2] = 145.0f;
    shade = 1.0f;
  } else if (rel <= lower) {
    const float m = rel / lower;
    base[0] = 79.0f * (1.0f - m) + 111.0f * m;
    base[1] = 133.0f * (1.0f - m) + 75.0f * m;
    base[2] = 54.0f * (1.0f - m);
  } else if (rel <= upper) {
    const float k = (rel - lower) / (upper - lower);
    base[0] = 111.0f * (1.0f - k) + 200.0f * k;
    base[1] = 75.0f * (1.0f - k) + 200.0f * k;
    base[2] = 200.0f * k;
  } else {
    base[0] = base[1] = base[2] = 200.0f;
  }

  const float clearance = altitude - elevation;
  const bool warned = warnings && clearance <= WARNING_HEIGHT;
  float colour[3];
  if (!warned) {
    for (int i = 0; i < 3; ++i) colour[i] = base[i] * shade;
  } else {
    float w[3] = {WARNING_INTENSITY, 0.0f, 0.0f};
    if (!(clearance < RED_BELOW))
      w[1] = WARNING_INTENSITY * (clearance - RED_BELOW) / (WARNING_HEIGHT - RED_BELOW);
    for (int i = 0; i < 3; ++i) colour[i] = (0.25f * base[i] + w[i]) * (0.5f * shade + 0.5f);
  }

  uint32_t alpha = 255;
  if (warnings && classAlpha) alpha = warned ? 0xC0 : water ? 0x80 : 0;
  return alpha << 24 | component(colour[0]) << 16 | component(colour[1]) << 8 |
         component(colour[2]);
}
