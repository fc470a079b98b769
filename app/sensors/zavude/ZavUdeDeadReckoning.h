#ifndef ZAVUDEDEADRECKONING_H_INCLUDED
#define ZAVUDEDEADRECKONING_H_INCLUDED

#include "ChartPosition.h"
#include "records/GPS_Data.h"

#include <array>

// Carries position and ground speed on between GNSS fixes, from the smoothed velocity and
// acceleration over ground of the last fixes. Runs only after three good fixes in a row, and
// for at most MAX_SECONDS after the last fix.
class ZavUdeDeadReckoning {
 public:
  static constexpr int GOOD_FIXES_NEEDED = 3;
  static constexpr double MAX_SECONDS = 10.0;
  // A fix older than this is not good any more.
  static constexpr double FIX_VALID_SECONDS = 2.0;

  explicit ZavUdeDeadReckoning(double now);

  // PDOP below 5, a fix with more than 3 satellites and valid status, position and altitude,
  // and a ground track or more than 5 kt.
  static bool isGoodFix(const GPS_Data& fix);

  void addFix(const GPS_Data& fix, double now);
  // The position and ground speed (kt) now; false when dead reckoning does not run.
  bool extrapolate(double now, ChartPosition& position, double& groundSpeed) const;

  int getGoodFixCount() const { return goodFixCount; }
  double getLastFixTime() const { return lastGPSTime; }

 private:
  // Written backwards: the newest sample is at the index, older ones follow.
  template <typename T, int N>
  struct Ring {
    std::array<T, N> values{};
    int index = 0;
    void push(const T& v) {
      index = (index + N - 1) % N;
      values[size_t(index)] = v;
    }
    const T& at(int age) const { return values[size_t((index + age) % N)]; }
  };
  struct EastNorth {
    double east = 0;
    double north = 0;
  };

  double lastGPSTime;
  int goodFixCount = 0;
  Ring<ChartPosition, 3> positions;
  Ring<double, 3> tracks;
  Ring<double, 3> speeds;
  Ring<double, 3> times;
  Ring<EastNorth, 2> velocities;
  Ring<double, 2> velocityTimes;
  EastNorth acceleration;
  EastNorth filtered;
  double filterTime = 0;
  bool filterStarted = false;
};

#endif
