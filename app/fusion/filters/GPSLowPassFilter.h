#ifndef GPSLOWPASSFILTER_H_INCLUDED
#define GPSLOWPASSFILTER_H_INCLUDED

#include "records/GPS_Data.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

// One stored fix of the low-pass: its time stamp, position and velocity components (knots).
struct FilteredGPSData {
  uint32_t time = 0;
  double longitude = 0;
  double latitude = 0;
  double altitude = 0;
  double eastSpeed = 0;
  double northSpeed = 0;

  FilteredGPSData() = default;
  FilteredGPSData(uint32_t time, double longitude, double latitude, double altitude,
                  double eastSpeed, double northSpeed)
      : time(time),
        longitude(longitude),
        latitude(latitude),
        altitude(altitude),
        eastSpeed(eastSpeed),
        northSpeed(northSpeed) {}
};

// Smooths GNSS fixes: every fix passed on carries the Gaussian-weighted averages of position,
// altitude, ground speed and track over the fixes of the last 3 sigma; the other fields are the
// newest fix's. Position is averaged on the unit sphere, speed and track as a velocity vector,
// so a track near north does not average to south. Used by one thread; no lock.
class GPSLowPassFilter {
 public:
  // log receives "GPS Lowpass filter cleared." when the source jumps back in time; it may be
  // empty (no logger).
  explicit GPSLowPassFilter(double sigma,
                            std::function<void(const std::string&)> log = nullptr);

  // Stores the fix and returns it with the averages. A fix with the time stamp of the last
  // output is not stored again and the last output is returned. A fix whose position or
  // altitude is not finite is not stored: it goes out with the averages of the stored fixes
  // (as it is when none is stored).
  GPS_Data filter(GPS_Data* fix);

  // Prunes the window to the newest sample's time and writes the averages into the output.
  void recalculateLowPass();

  // Removes the newest stored fix (one the next stage rejected) and returns the output without
  // it; time stamp 0 when the window is now empty.
  GPS_Data popLast();

  const std::deque<FilteredGPSData>& getSamples() const { return samples; }
  uint32_t getWindowMs() const { return windowMs; }

 private:
  std::deque<FilteredGPSData> samples;
  double sigma;
  uint32_t windowMs;
  GPS_Data current;
  std::function<void(const std::string&)> log;
};

#endif
