/*
 * Computes each result from its arguments alone, with no state kept between calls. Both
 * true-airspeed functions take their density from airDensity and so share its fallback. The
 * pressure-altitude conversion chains the two barometric formulas, and the float calcWind wraps
 * the double one.
 */
#include "AirData.h"

#include <cmath>

#include "Geodesy.h"

namespace {

constexpr double rho0 = 1.225;     // sea-level air density, kg/m³
constexpr double R_air = 287.058;  // gas constant of dry air, J/(kg·K)
constexpr double KELVIN = 273.15;
constexpr double STANDARD_PRESSURE = 1013.25;
constexpr double BARO_SCALE = 44330.0;
constexpr double BARO_EXPONENT = 5.255;
// The reciprocal of BARO_EXPONENT. The two must change together, or converting a pressure to an
// altitude and back no longer returns the same value.
constexpr double BARO_EXPONENT_INV = 0.19029495718363465;


// Air density; NaN inputs stay NaN so a failed sensor is not hidden behind a plausible speed.
double airDensity(double staticPressure, double temperature) {
  // The factor 100 turns hPa into Pa. 1013.25 hPa at 15 °C gives 101325 / (287.058 * 288.15),
  // about 1.225.
  const double rho = 100.0 * staticPressure / (R_air * (temperature + KELVIN));
  // Comparisons with NaN are false, so NaN passes both tests. The infinity test catches a
  // temperature of exactly -273.15 °C, where the divisor is 0.
  if (rho <= 0.0 || std::isinf(rho)) return rho0;
  return rho;
}

// ILS localizer / glide-path channel pairing (ICAO Annex 10), kHz.
struct ChannelPair {
  uint32_t localizer;
  uint32_t glideSlope;
};

constexpr ChannelPair ILS_CHANNELS[] = {
    {108100, 334700}, {108150, 334550}, {108300, 334100}, {108350, 333950}, {108500, 329900},
    {108550, 329750}, {108700, 330500}, {108750, 330350}, {108900, 329300}, {108950, 329150},
    {109100, 331400}, {109150, 331250}, {109300, 332000}, {109350, 331850}, {109500, 332600},
    {109550, 332450}, {109700, 333200}, {109750, 333050}, {109900, 333800}, {109950, 333650},
    {110100, 334400}, {110150, 334250}, {110300, 335000}, {110350, 334850}, {110500, 329600},
    {110550, 329450}, {110700, 330200}, {110750, 330050}, {110900, 330800}, {110950, 330650},
    {111100, 331700}, {111150, 331550}, {111300, 332300}, {111350, 332150}, {111500, 332900},
    {111550, 332750}, {111700, 333500}, {111750, 333350}, {111900, 331100}, {111950, 330950},
};

}  // namespace

double calcAltitudeFromPressure(double p, double p0) {
  if (p0 <= 0.0) p0 = STANDARD_PRESSURE;
  // A negative base with a fractional exponent would make pow return NaN; 0 gives the top of the
  // formula, 44330 m.
  if (p < 0.0) p = 0.0;
  return BARO_SCALE * (1.0 - std::pow(p / p0, BARO_EXPONENT_INV));
}

double calcPressureFromAltitude(double a, double p0) {
  double base = 1.0 - a / BARO_SCALE;
  if (base < 0.0) base = 0.0;
  return p0 * std::pow(base, BARO_EXPONENT);
}

double calcSeaLevelPressure(double a, double p) {
  const double base = 1.0 - a / BARO_SCALE;
  // Zero is excluded too, unlike in calcPressureFromAltitude: a negative power of 0 would be
  // infinite.
  if (base <= 0.0) return STANDARD_PRESSURE;
  return p * std::pow(base, -BARO_EXPONENT);
}

double convertPressureAltitude2MSL(double a, double p0) {
  // Goes back to the pressure that was measured, then reads it against p0: a = 0 with p0 = 1003
  // gives 1013.25 hPa and then about -86 m.
  return calcAltitudeFromPressure(calcPressureFromAltitude(a, STANDARD_PRESSURE), p0);
}

double calcIndicatedAirspeed(double totalPressure, double staticPressure) {
  const double dp = totalPressure - staticPressure;
  if (dp <= 0.0) return 0.0;
  // Solves dp = rho * v² / 2 for v, with dp in Pa: 10 hPa gives sqrt(2000 / 1.225), about 40.4
  // m/s.
  return std::sqrt(2.0 * dp * 100.0 / rho0);
}

double calcTrueAirspeedFromPressure(double totalPressure, double staticPressure,
                                    double temperature) {
  const double dp = totalPressure - staticPressure;
  if (dp <= 0.0) return 0.0;
  return std::sqrt(2.0 * dp * 100.0 / airDensity(staticPressure, temperature));
}

double calcTrueAirspeedFromIndicated(double indicatedAirspeed, double staticPressure,
                                     double temperature) {
  return indicatedAirspeed * std::sqrt(rho0 / airDensity(staticPressure, temperature));
}

void calcWind(double& outWindDirection, double& outWindSpeed, double trueHeading,
              double trueAirspeed, double groundtrack, double groundspeed) {
  const double hdg = trueHeading * DEG2RAD;
  const double trk = groundtrack * DEG2RAD;
  // x points east and y north, which is why atan2 takes wx first. Heading and track 90 with
  // airspeed 100 and ground speed 90 give wx = -10, wy = 0: atan2 yields -90, and adding 180 makes
  // it a wind of 10 from 90 degrees.
  const double wx = std::sin(trk) * groundspeed - std::sin(hdg) * trueAirspeed;
  const double wy = std::cos(trk) * groundspeed - std::cos(hdg) * trueAirspeed;
  // w is the vector the wind blows along; it comes from the opposite direction.
  outWindDirection = Angle0to360(std::atan2(wx, wy) * RAD2DEG + 180.0);
  outWindSpeed = std::sqrt(wx * wx + wy * wy);
}

void calcWind(float& outWindDirection, float& outWindSpeed, float trueHeading, float trueAirspeed,
              float groundtrack, float groundspeed) {
  double direction, speed;
  calcWind(direction, speed, trueHeading, trueAirspeed, groundtrack, groundspeed);
  outWindDirection = float(direction);
  if (outWindDirection >= 360.0f) outWindDirection = 0.0f;  // 359.99999999 rounds up in floats
  outWindSpeed = float(speed);
}

uint64_t getGlideSlopeFrequency(uint64_t localizerFrequency) {
  // Integer division drops anything below 1 kHz: 110300000 Hz becomes 110300, which pairs with
  // 335000 and returns 335000000.
  const uint64_t kHz = localizerFrequency / 1000;
  for (const ChannelPair& pair : ILS_CHANNELS) {
    if (pair.localizer == kHz) return uint64_t(pair.glideSlope) * 1000;
  }
  return 0;
}
