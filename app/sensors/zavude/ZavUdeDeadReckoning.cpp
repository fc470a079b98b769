/*
 * Estimates position and ground speed between fixes. addFix() turns each fix into a smoothed
 * east/north velocity and derives an acceleration from the last two; extrapolate() carries these
 * on from the newest fix, letting the acceleration fade. A fix that is not good still enters the
 * history but sets the count back to 0, so extrapolation pauses until three good ones have
 * followed.
 */
#include "zavude/ZavUdeDeadReckoning.h"

#include "Geodesy.h"
#include "UnitFactors.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double SMOOTHING_RATE = 2.3025850929940455;  // ln 10 per second
constexpr double MIN_STEP = 0.001;
constexpr double TAU = 6.153129380622034;
// Must stay the square of TAU, or the position in extrapolate() no longer matches the integral of
// its velocity.
constexpr double TAU2 = 37.8610011746741;
constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;
}  // namespace

ZavUdeDeadReckoning::ZavUdeDeadReckoning(double now) : lastGPSTime(now) {
  for (int i = 0; i < 3; ++i) {
    times.values[size_t(i)] = now;
  }
  velocityTimes.values = {now, now};
}

bool ZavUdeDeadReckoning::isGoodFix(const GPS_Data& fix) {
  return fix.pdop < 5 && fix.fixQuality != 0 && fix.satellites > 3 && fix.status != 0 &&
         fix.altitudeAvailable && fix.positionAvailable &&
         (fix.groundTrackAvailable || fix.groundSpeed > 5);
}

void ZavUdeDeadReckoning::addFix(const GPS_Data& fix, double now) {
  lastGPSTime = now;
  goodFixCount = isGoodFix(fix) ? std::min(goodFixCount + 1, GOOD_FIXES_NEEDED) : 0;
  positions.push(ChartPosition(fix.longitude, fix.latitude));
  tracks.push(fix.groundTrack);
  speeds.push(fix.groundSpeed);
  times.push(now);

  const double v = MPS_PER_KNOT * speeds.at(0);
  const double track = tracks.at(0) * RADIANS_PER_DEGREE;
  const EastNorth raw{v * std::sin(track), v * std::cos(track)};
  // Fixes at 10, 11 and 12 s give a tag of 10.5 s. Tags are used for their differences, so a
  // constant lag cancels out.
  const double tag = (times.at(1) + times.at(2)) / 2;
  velocityTimes.push(tag);
  if (!filterStarted) {
    filtered = raw;
    filterTime = tag;
    filterStarted = true;
  } else if (tag - filterTime > MIN_STEP) {
    // After 1 s the old velocity weighs 0.1 and the new one 0.9. Smoothing the components instead
    // of the track angle avoids a jump when the track passes through north.
    const double a = std::exp(-SMOOTHING_RATE * (tag - filterTime));
    filtered.east = raw.east * (1 - a) + filtered.east * a;
    filtered.north = raw.north * (1 - a) + filtered.north * a;
    filterTime = tag;
  }
  velocities.push(filtered);
  const double dt = velocityTimes.at(0) - velocityTimes.at(1);
  // True at the first fix, as the constructor set all the times alike; there is no earlier
  // velocity to compare with then.
  if (dt == 0) {
    acceleration = EastNorth();
  } else {
    acceleration.east = (velocities.at(0).east - velocities.at(1).east) / dt;
    acceleration.north = (velocities.at(0).north - velocities.at(1).north) / dt;
  }
}

bool ZavUdeDeadReckoning::extrapolate(double now, ChartPosition& position,
                                      double& groundSpeed) const {
  const double t = now - lastGPSTime;
  if (goodFixCount < GOOD_FIXES_NEEDED || t < 0 || t > MAX_SECONDS) {
    return false;
  }
  // The acceleration fades with time constant TAU. With 50 m/s and 1 m/s2 east, t = 2 s gives e =
  // 0.7225, a speed of 51.7 m/s and a distance of 101.8 m, against 102 m under constant
  // acceleration.
  const double e = std::exp(-t / TAU);
  const EastNorth& v = velocities.at(0);
  const EastNorth& a = acceleration;
  const double east = (v.east + a.east * TAU) * t + a.east * TAU2 * e - a.east * TAU2;
  const double north = (v.north + a.north * TAU) * t + a.north * TAU2 * e - a.north * TAU2;
  const double velocityEast = v.east + a.east * TAU - a.east * TAU * e;
  const double velocityNorth = v.north + a.north * TAU - a.north * TAU * e;
  position = Vector3df642ChartPosition(positions.at(0),
                                       irr::core::vector3d<double>(east, 0, north));
  position.longitude = Angle180(position.longitude);
  groundSpeed = std::sqrt(velocityEast * velocityEast + velocityNorth * velocityNorth) /
                MPS_PER_KNOT;
  return true;
}
