#ifndef AIRDATA_H_INCLUDED
#define AIRDATA_H_INCLUDED

// Barometric altitude, airspeeds from pressures, the wind triangle and ILS channel pairing.
// Pressures in hPa, temperatures in °C, altitudes in metres, speeds in m/s unless said otherwise.

#include <cstdint>

// Standard-atmosphere altitude of pressure p for the reference (sea-level) pressure p0.
// A reference pressure that is not positive is taken as the standard 1013.25 hPa; a negative
// pressure counts as 0.
double calcAltitudeFromPressure(double p, double p0);

// Pressure at altitude a for the sea-level pressure p0; 0 above the formula's top (44330 m).
double calcPressureFromAltitude(double a, double p0);

// Sea-level pressure from the pressure p measured at altitude a. An altitude at or above the
// formula's top (44330 m) cannot be reduced and gives the standard 1013.25 hPa.
double calcSeaLevelPressure(double a, double p);

// The altitude for the reference pressure p0 of the pressure altitude a.
double convertPressureAltitude2MSL(double a, double p0);

// Indicated airspeed from total and static pressure (sea-level density). A total pressure at
// or below the static pressure (sensor noise at rest) gives 0.
double calcIndicatedAirspeed(double totalPressure, double staticPressure);

// True airspeed from total and static pressure and the outside air temperature. A total
// pressure at or below the static pressure gives 0; a density that cannot be (static pressure
// or absolute temperature not positive) falls back to the sea-level density.
double calcTrueAirspeedFromPressure(double totalPressure, double staticPressure,
                                    double temperature);

// True airspeed from indicated airspeed (any speed unit; the result has the same unit), with
// the same density fallback.
double calcTrueAirspeedFromIndicated(double indicatedAirspeed, double staticPressure,
                                     double temperature);

// The wind from the difference between the air vector (true heading, true airspeed) and the
// ground vector (track, ground speed). Angles in degrees; outWindDirection is the direction
// the wind blows from (0..360), outWindSpeed is in the unit of the speeds given.
void calcWind(double& outWindDirection, double& outWindSpeed, double trueHeading,
              double trueAirspeed, double groundtrack, double groundspeed);
void calcWind(float& outWindDirection, float& outWindSpeed, float trueHeading, float trueAirspeed,
              float groundtrack, float groundspeed);

// The glide-slope frequency (Hz) paired with an ILS localizer frequency (Hz; below 1 kHz is
// ignored), or 0 when the frequency is no localizer channel.
uint64_t getGlideSlopeFrequency(uint64_t localizerFrequency);

#endif
