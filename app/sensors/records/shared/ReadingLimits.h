#ifndef READINGLIMITS_H_INCLUDED
#define READINGLIMITS_H_INCLUDED

// What a light aircraft or a glider can show, per quantity, in the units of the records. A
// value outside its range, or no number at all, is no reading: a damaged link, a simulator's
// "no value" (1e30) or a receiver's field just past its marker. The records' range checks and
// the decoders all take their bounds from this one table, so such a value never stands on an
// instrument, in a filter or in the traffic warning as a measurement.

#include "UnitFactors.h"

namespace limits {

struct Range {
  double low;
  double high;
  // NaN lies in no range.
  constexpr bool holds(double v) const { return v >= low && v <= high; }
};

// Pitot noise at rest up to well beyond any light aircraft's never-exceed speed.
constexpr Range AIRSPEED_KT{-10.0, 400.0};
// The fastest airspeed with a jet stream behind it.
constexpr Range GROUND_SPEED_KT{-10.0, 600.0};
// Below the Dead Sea (-430 m) on a high-pressure day up to above the highest wave flight of a
// glider (23,202 m).
constexpr Range ALTITUDE_M{-1000.0, 25000.0};
// A vertical dive at the highest airspeed (about 41,000 ft/min), and no less: a rate the
// airspeed allows is never refused.
constexpr Range VERTICAL_SPEED_MPS{-210.0, 210.0};
static_assert(VERTICAL_SPEED_MPS.high >= AIRSPEED_KT.high * MPS_PER_KNOT &&
                  -VERTICAL_SPEED_MPS.low >= AIRSPEED_KT.high * MPS_PER_KNOT,
              "a vertical dive at the airspeed bound is a vertical speed");
// Two turns a second: beyond the fastest spin.
constexpr Range TURN_RATE_DPS{-720.0, 720.0};
// Beyond the aerobatic limits of +10 / -10 g, per axis of the accelerometer.
constexpr Range LOAD_FACTOR_G{-15.0, 15.0};
// Static pressure from beyond the altitude bound (25,000 m: 25 hPa in the standard atmosphere,
// 13 hPa by the troposphere formula the program converts pressure altitudes with) to below the
// Dead Sea in the deepest high.
constexpr Range PRESSURE_HPA{10.0, 1200.0};
// Outside air and a cabin in the sun.
constexpr Range TEMPERATURE_C{-100.0, 100.0};
// Bank (positive right) and pitch of an attitude.
constexpr Range ROLL_DEG{-180.0, 180.0};
constexpr Range PITCH_DEG{-90.0, 90.0};
// A heading or track as a source may send it: a turn either way of 0 .. 360. Shown, it is
// always 0 .. 359.
constexpr Range HEADING_DEG{-360.0, 720.0};
// An angle of attack as its vanes send it (its units: degrees, or parts of the stall angle).
constexpr Range ANGLE_OF_ATTACK{-360.0, 360.0};
constexpr Range LATITUDE_DEG{-90.0, 90.0};
constexpr Range LONGITUDE_DEG{-360.0, 360.0};
// A sideslip angle: its tangent times g is the lateral load, which stays within the
// load-factor bound (tan 80° is 5.7).
constexpr Range SLIP_DEG{-80.0, 80.0};
// A localizer or glideslope deviation in dots: past full scale (2.5) the needle is pinned, but
// a simulator's "no value" (1e30) is no deviation at all.
constexpr Range DEVIATION_DOTS{-100.0, 100.0};

// The acceleration records hold m/s² (a load factor times this); the load factor's bound in
// those units.
constexpr double GRAVITY_MPS2 = 9.81;
constexpr double ACCELERATION_MPS2 = LOAD_FACTOR_G.high * GRAVITY_MPS2;

// Bank and pitch in degrees that an aircraft can have: anything else folded into a rotation
// would show as a plausible attitude.
constexpr bool attitudeHolds(double rollDeg, double pitchDeg) {
  return ROLL_DEG.holds(rollDeg) && PITCH_DEG.holds(pitchDeg);
}

}  // namespace limits

#endif
