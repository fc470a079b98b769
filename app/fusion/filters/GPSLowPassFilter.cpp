/*
 * Turns single GNSS fixes into Gaussian-weighted averages over a sliding time window. filter()
 * stores a usable fix and has recalculateLowPass() prune the window and overwrite the averaged
 * fields of current, the shared output. popLast() takes the newest sample out again when a later
 * stage has refused it, so it must follow the filter() call that stored it.
 */
#include "GPSLowPassFilter.h"

#include "FusionDebug.h"
#include "Geodesy.h"

#include <cmath>

namespace {


// Three sigma in milliseconds: sigma 2 gives 6000. Negative or NaN gives 0, and too large a value
// saturates, because converting an out-of-range double to uint32_t is undefined.
uint32_t windowFor(double sigma) {
  const double ms = 3.0 * sigma * 1000.0;
  if (!(ms > 0)) return 0;
  if (!(ms < 4294967295.0)) return 4294967295u;
  return uint32_t(ms);
}

}  // namespace

GPSLowPassFilter::GPSLowPassFilter(double sigma, std::function<void(const std::string&)> log)
    : sigma(sigma), windowMs(windowFor(sigma)), log(std::move(log)) {
  current.timeStamp = 0;
}

GPS_Data GPSLowPassFilter::filter(GPS_Data* fix) {
  if (fix == nullptr || fix->timeStamp == current.timeStamp) return current;
  current = *fix;
  const bool usable =
      std::isfinite(fix->longitude) && std::isfinite(fix->latitude) && std::isfinite(fix->altitude);
  // A stamp older than the newest sample would break the ascending order that pruning and the
  // unsigned age difference rely on.
  if (!samples.empty() && fix->timeStamp < samples.back().time) {
    const char* text = "GPS Lowpass filter cleared.";
    if (log) log(text);
    fusionDebugPrint(std::string(text) + "\n");
    samples.clear();
  }
  const bool newer = samples.empty() || fix->timeStamp > samples.back().time;
  if (usable && newer) {
    // Track is clockwise from north, so sine gives east and cosine north: 10 knots at 90 degrees
    // is 10 east, 0 north.
    const double track = fix->groundTrack / RAD2DEG;
    samples.emplace_back(fix->timeStamp, fix->longitude, fix->latitude, fix->altitude,
                         fix->groundSpeed * std::sin(track), fix->groundSpeed * std::cos(track));
  }
  if (!samples.empty()) recalculateLowPass();
  return current;
}

void GPSLowPassFilter::recalculateLowPass() {
  if (samples.empty()) return;
  const uint32_t newest = samples.back().time;
  // Clamped at 0 so that the unsigned subtraction cannot wrap. The threshold never exceeds the
  // newest time, so pruning stops at the newest sample at the latest and the deque stays
  // non-empty.
  const uint32_t threshold = windowMs < newest ? newest - windowMs : 0;
  while (samples.front().time < threshold) samples.pop_front();

  double weights = 0, altitude = 0, velocityWeights = 0, east = 0, north = 0;
  irr::core::vector3d<double> unit(0, 0, 0);
  for (const FilteredGPSData& s : samples) {
    double w = gauss(double(uint32_t(newest - s.time)) / 1000.0, sigma);
    // The newest sample always counts, whatever sigma holds.
    if (!std::isfinite(w)) w = s.time == newest ? 1.0 : 0.0;
    weights += w;
    unit += calcVectorFromChartPositionf64(s.longitude, s.latitude) * w;
    altitude += w * s.altitude;
    // A fix without a usable speed or track leaves the velocity to the others.
    if (std::isfinite(s.eastSpeed) && std::isfinite(s.northSpeed)) {
      velocityWeights += w;
      east += w * s.eastSpeed;
      north += w * s.northSpeed;
    }
  }
  if (!(weights > 0)) return;
  calcChartPositionFromVector(unit / weights, current.longitude, current.latitude);
  current.altitude = altitude / weights;
  // Two equally weighted fixes of 10 knots at 350 and 10 degrees average to east 0, north 9.85:
  // track 0, speed 9.85.
  if (velocityWeights > 0) {
    const double e = east / velocityWeights, n = north / velocityWeights;
    current.groundSpeed = std::hypot(n, e);  // no overflow for huge speeds
    current.groundTrack = Angle0to360(std::atan2(e, n) * RAD2DEG);
  } else {
    current.groundSpeed = -1;
    current.groundTrack = -1;
  }
}

GPS_Data GPSLowPassFilter::popLast() {
  if (samples.empty()) return current;
  samples.pop_back();
  if (samples.empty()) {
    current.timeStamp = 0;
  } else {
    // The stamp goes back too, otherwise filter() would take the removed fix's stamp for the last
    // output.
    current.timeStamp = samples.back().time;
    recalculateLowPass();
  }
  return current;
}
