#ifndef SHADERHEIGHTLIMITS_H_INCLUDED
#define SHADERHEIGHTLIMITS_H_INCLUDED

// The height span (metres) the terrain shaders spread their colour ramp over, from the
// minimum, average and maximum elevation of the terrain on show, corrected in place so that
// the ramp never spans less than 1000 m:
// - flat terrain (minimum and maximum within 0.1 m of the average): the average becomes
//   minimum + 1 and the maximum minimum + 1000;
// - a span below 1000 m is stretched to exactly 1000 m about the point halfway between the
//   minimum and the average (the average stays);
// - anything else stays.
// A span of 0 or below (the average away from equal limits) becomes 1000 m about that point.
void correctHeightLimitsForTerrainGradient(float& minimum, float& average, float& maximum);

// The span the terrain callbacks start with, before the first height limits arrive: from 0
// to this many metres.
constexpr float INITIAL_MAX_HEIGHT = 1000.f;

// The altitude (metres) the terrain programs get with the warning colours off: no terrain is
// ever that close below it.
constexpr float NO_WARNING_ALTITUDE = 100000.f;

#endif
