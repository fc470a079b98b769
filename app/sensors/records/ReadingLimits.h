#ifndef READINGLIMITS_H_INCLUDED
#define READINGLIMITS_H_INCLUDED

// What a light aircraft or a glider can show, per quantity, in the units of the records. A
// value outside its range, or no number at all, is no reading: a damaged link, a simulator's
// "no value" (1e30) or a receiver's field just past its marker. The records' range checks and
// the decoders all take their bounds from this one table, so such a value never stands on an
// instrument, in a filter or in the traffic warning as a measurement.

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
// Below the Dead Sea on a high-pressure day up to the highest wave flights of gliders.
constexpr Range ALTITUDE_M{-1000.0, 20000.0};
// About 20,000 ft/min either way: beyond a vertical dive.
constexpr Range VERTICAL_SPEED_MPS{-100.0, 100.0};
// Two turns a second: beyond the fastest spin.
constexpr Range TURN_RATE_DPS{-720.0, 720.0};
// Beyond the aerobatic limits of +10 / -10 g, per axis of the accelerometer.
constexpr Range LOAD_FACTOR_G{-15.0, 15.0};
// From the barometric formulas' lower end (about 16,000 m) to below the Dead Sea in the deepest
// high.
constexpr Range PRESSURE_HPA{100.0, 1200.0};
// Outside air and a cabin in the sun.
constexpr Range TEMPERATURE_C{-100.0, 100.0};
// Bank (positive right) and pitch of an attitude.
constexpr Range ROLL_DEG{-180.0, 180.0};
constexpr Range PITCH_DEG{-90.0, 90.0};
// A heading or track as a source may send it: a turn either way of 0 .. 360.
constexpr Range HEADING_DEG{-360.0, 720.0};
constexpr Range LATITUDE_DEG{-90.0, 90.0};
constexpr Range LONGITUDE_DEG{-360.0, 360.0};

// The acceleration records hold m/s²; the load factor's bound in those units.
constexpr double GRAVITY_MPS2 = 9.81;
constexpr double ACCELERATION_MPS2 = LOAD_FACTOR_G.high * GRAVITY_MPS2;

// Bank and pitch in degrees that an aircraft can have: anything else folded into a rotation
// would show as a plausible attitude.
constexpr bool attitudeHolds(double rollDeg, double pitchDeg) {
  return ROLL_DEG.holds(rollDeg) && PITCH_DEG.holds(pitchDeg);
}

}  // namespace limits

#endif
