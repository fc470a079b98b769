#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AirData.h"

namespace {
// ICAO standard atmosphere: geopotential altitude (m), pressure (hPa), temperature (°C),
// density (kg/m³).
struct IsaRow {
  double altitude, pressure, temperature, density;
};
constexpr IsaRow ISA[] = {
    {0, 1013.25, 15.0, 1.2250},     {1000, 898.75, 8.5, 1.1117},    {2000, 794.95, 2.0, 1.0066},
    {3000, 701.08, -4.5, 0.9093},   {4000, 616.40, -11.0, 0.8194},  {5000, 540.19, -17.5, 0.7364},
    {6000, 471.81, -24.0, 0.6601},  {8000, 356.00, -37.0, 0.5258},  {9000, 307.42, -43.5, 0.4671},
    {10000, 264.36, -50.0, 0.4135}, {11000, 226.32, -56.5, 0.3639},
};
}  // namespace

TEST(AirData, BarometricFormulaFollowsTheStandardAtmosphere) {
  for (const IsaRow& r : ISA) {
    SCOPED_TRACE(r.altitude);
    EXPECT_NEAR(calcPressureFromAltitude(r.altitude, 1013.25), r.pressure, 0.07);
    EXPECT_NEAR(calcAltitudeFromPressure(r.pressure, 1013.25), r.altitude, 1.5);
    // Reducing the station pressure to sea level gives the reference back.
    EXPECT_NEAR(calcSeaLevelPressure(r.altitude, calcPressureFromAltitude(r.altitude, 1020)), 1020,
                1e-9);
  }
  EXPECT_EQ(calcAltitudeFromPressure(1013.25, 1013.25), 0);
  EXPECT_EQ(calcPressureFromAltitude(0, 998.7), 998.7);

  // A pressure altitude shown for another altimeter setting, against the closed form
  // 44330 (1 - (1 - a / 44330) (1013.25 / p0)^(1 / 5.255)): about 8 m per hPa.
  for (double a : {-300.0, 0.0, 1000.0, 3500.0, 9000.0}) {
    for (double p0 : {950.0, 1003.25, 1013.25, 1023.25, 1050.0}) {
      const double expected = 44330 * (1 - (1 - a / 44330) * std::pow(1013.25 / p0, 1 / 5.255));
      EXPECT_NEAR(convertPressureAltitude2MSL(a, p0), expected, 1e-6) << a << " " << p0;
    }
  }
  EXPECT_NEAR(convertPressureAltitude2MSL(0, 1023.25), 82.8, 0.1);
}

TEST(AirData, BarometricFormulaOutsideItsRangeGivesNoNaN) {
  // A reference pressure of 0 (a settings file edited by hand) counts as standard pressure.
  EXPECT_DOUBLE_EQ(calcAltitudeFromPressure(898.75, 0), calcAltitudeFromPressure(898.75, 1013.25));
  EXPECT_DOUBLE_EQ(calcAltitudeFromPressure(898.75, -5), calcAltitudeFromPressure(898.75, 1013.25));
  EXPECT_EQ(calcAltitudeFromPressure(-3, 1013.25), 44330);  // as for no pressure at all
  EXPECT_EQ(calcAltitudeFromPressure(0, 1013.25), 44330);
  EXPECT_EQ(calcPressureFromAltitude(50000, 1013.25), 0);
  EXPECT_EQ(calcSeaLevelPressure(44330, 500), 1013.25);
  EXPECT_EQ(calcSeaLevelPressure(60000, 500), 1013.25);
  EXPECT_TRUE(std::isfinite(convertPressureAltitude2MSL(50000, 1013.25)));
  // A failed sensor stays visibly failed.
  EXPECT_TRUE(std::isnan(calcAltitudeFromPressure(std::nan(""), 1013.25)));
}

TEST(AirData, Airspeeds) {
  // 15.3125 hPa of dynamic pressure at sea-level density: 2 * 1531.25 Pa / 1.225 = 50².
  EXPECT_DOUBLE_EQ(calcIndicatedAirspeed(1013.25 + 15.3125, 1013.25), 50.0);
  EXPECT_DOUBLE_EQ(calcIndicatedAirspeed(800 + 15.3125, 800), 50.0);
  // At rest the sensors' noise can put the total pressure just below the static one.
  EXPECT_EQ(calcIndicatedAirspeed(1013.2, 1013.25), 0.0);
  EXPECT_EQ(calcIndicatedAirspeed(1013.25, 1013.25), 0.0);
  EXPECT_EQ(calcTrueAirspeedFromPressure(1013.2, 1013.25, 15), 0.0);
  EXPECT_TRUE(std::isnan(calcIndicatedAirspeed(std::nan(""), 1013.25)));

  for (const IsaRow& r : ISA) {
    SCOPED_TRACE(r.altitude);
    // The density from pressure and temperature is the standard one, so the true airspeed is
    // the indicated one scaled by sqrt(rho0 / rho), by either route.
    const double ias = 40.0;
    const double qc = 0.5 * 1.225 * ias * ias / 100.0;  // hPa
    const double expected = ias * std::sqrt(1.225 / r.density);
    EXPECT_NEAR(calcTrueAirspeedFromPressure(r.pressure + qc, r.pressure, r.temperature), expected,
                expected * 0.001);
    EXPECT_NEAR(calcTrueAirspeedFromIndicated(ias, r.pressure, r.temperature), expected,
                expected * 0.001);
  }
  // The speed unit of the input is kept (knots in, knots out).
  EXPECT_NEAR(calcTrueAirspeedFromIndicated(100, 701.08, -4.5), 116.07, 0.1);

  // A density that cannot be falls back to sea-level density: true = indicated.
  EXPECT_DOUBLE_EQ(calcTrueAirspeedFromIndicated(30, 0, 15), 30);
  EXPECT_DOUBLE_EQ(calcTrueAirspeedFromIndicated(30, 1013.25, -273.15), 30);
  EXPECT_DOUBLE_EQ(calcTrueAirspeedFromIndicated(30, 1013.25, -300), 30);
  EXPECT_DOUBLE_EQ(calcTrueAirspeedFromPressure(1015.3125, 1000, -273.15),
                   calcIndicatedAirspeed(1015.3125, 1000));
}

TEST(AirData, WindTriangle) {
  struct Case {
    const char* name;
    double heading, tas, track, gs;
    double windFrom, windSpeed;
  };
  const double crab = std::atan2(10.0, 50.0) * 180 / 3.14159265358979;
  const Case cases[] = {
      {"headwind", 90, 50, 90, 40, 90, 10},
      {"tailwind", 90, 50, 90, 60, 270, 10},
      {"headwind from north", 0, 50, 0, 40, 0, 10},
      {"crosswind from the west", 0, 50, crab, std::hypot(50.0, 10.0), 270, 10},
      {"crosswind from the east, heading 350", 350, 40, 350 - crab, 40 * std::hypot(1.0, 0.2), 80,
       8},
      {"calm", 123, 30, 123, 30, 180, 0},
      {"hovering into the wind (no ground speed)", 45, 20, 0, 0, 45, 20},
      {"standing still on the ground", 0, 0, 0, 0, 180, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double dir = -1, speed = -1;
    calcWind(dir, speed, c.heading, c.tas, c.track, c.gs);
    EXPECT_NEAR(speed, c.windSpeed, 1e-6);
    ASSERT_GE(dir, 0);
    ASSERT_LT(dir, 360);
    if (c.windSpeed > 0) {
      const double d = std::fabs(std::remainder(dir - c.windFrom, 360.0));
      EXPECT_LT(d, 1e-6);
    }
    float fdir, fspeed;
    calcWind(fdir, fspeed, float(c.heading), float(c.tas), float(c.track), float(c.gs));
    EXPECT_NEAR(fspeed, c.windSpeed, 1e-4);
    EXPECT_GE(fdir, 0.0f);
    EXPECT_LT(fdir, 360.0f);
  }
}

TEST(AirData, GlideSlopePairing) {
  struct Case {
    uint64_t localizer, glideSlope;
  };
  const Case cases[] = {
      {108100000, 334700000},
      {108100999, 334700000},  // the last kHz is dropped
      {108150000, 334550000},
      {109950000, 333650000},
      {110300000, 335000000},
      {111900000, 331100000},
      {111950000, 330950000},
      {108200000, 0},
      {108099999, 0},
      {112000000, 0},
      {0, 0},
      {std::numeric_limits<uint64_t>::max(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(getGlideSlopeFrequency(c.localizer), c.glideSlope) << c.localizer;
  }
  // Every localizer channel (odd tenths, 108.10 .. 111.95) has a distinct glide-slope partner
  // within the glide-path band.
  int channels = 0;
  for (uint64_t f = 108100000; f <= 111950000; f += 50000) {
    const bool odd = (f / 100000) % 2 == 1;
    const uint64_t gs = getGlideSlopeFrequency(f);
    EXPECT_EQ(gs != 0, odd) << f;
    if (gs) {
      ++channels;
      EXPECT_GE(gs, 329150000u);
      EXPECT_LE(gs, 335000000u);
    }
  }
  EXPECT_EQ(channels, 40);
}
