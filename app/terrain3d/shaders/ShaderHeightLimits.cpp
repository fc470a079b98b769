#include "ShaderHeightLimits.h"

#include <cmath>

void correctHeightLimitsForTerrainGradient(float& minimum, float& average, float& maximum) {
  if (std::fabs(minimum - average) < 0.1f && std::fabs(maximum - average) < 0.1f) {
    average = minimum + 1.f;
    maximum = minimum + 1000.f;
    return;
  }
  const float span = maximum - minimum;
  if (!(span < 1000.f)) return;
  const float centre = 0.5f * average + 0.5f * minimum;
  // No span to stretch (or one upside down): 1000 m about the centre, not a division by 0.
  if (span <= 0.f) {
    minimum = centre - 500.f;
    maximum = centre + 500.f;
    return;
  }
  const float scale = 1000.f / span;
  minimum = centre - (centre - minimum) * scale;
  maximum = centre + (maximum - centre) * scale;
}
