// The flight-plan window's result lines: remaining distance, time (ETAP) and fuel (EFAP) at
// the speed and fuel flow the pilot typed, in the display units.
#include "menu/FlightPlanFigures.h"

#include "IniFile.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

namespace {

// The converter starts with built-in state and takes its units from an INI held in memory, so a
// case needs no file; DISTANCE and SPEED sit in the unnamed section "", the same one the read call
// is given.
units::UnitConverter unitsWith(const char* distance, const char* speed) {
  units::UnitConverter units(true);
  IniFile ini;
  ini.set("", "DISTANCE", distance);
  ini.set("", "SPEED", speed);
  units.readDefaultUnitsFromIni(ini, "");
  return units;
}

}  // namespace

TEST(FlightPlanFigures, DistanceTimeAndFuelInTheDisplayUnits) {
  // Both converters must outlive the table below, as its rows hold them by reference.
  const units::UnitConverter nmKnots = unitsWith("NM", "knots");
  const units::UnitConverter kmKmh = unitsWith("km", "km/h");
  const struct {
    const char* what;
    const units::UnitConverter& units;
    // Both lengths are in NM whatever the display units are. A negative active length means it is
    // not known yet, and then the other legs' length is not shown either: -1 with 50 gives "n/A",
    // not 49.
    double activeNm, laterNm;
    const wchar_t* speed;
    const wchar_t* flow;
    const wchar_t* distance;
    const wchar_t* etap;
    const wchar_t* efap;
  } cases[] = {
      {"one decimal, fixed", nmKnots, 100.0, 23.45, L"0", L"0", L"Total distance [NM]: 123.5",
       L"kts: n/A", L"/h: n/A"},
      {"100 NM at 120 kt", nmKnots, 60.0, 40.0, L"120", L"30", L"Total distance [NM]: 100.0",
       L"kts:  00:50h", L"/h: 25.0"},
      {"a flow that is no number burns nothing", nmKnots, 100.0, 0.0, L"120", L"x",
       L"Total distance [NM]: 100.0", L"kts:  00:50h", L"/h: 0.0"},
      {"speed 1.0 gives no time", nmKnots, 100.0, 0.0, L"1.0", L"30", L"Total distance [NM]: 100.0",
       L"kts: n/A", L"/h: n/A"},
      {"speed that is no number", nmKnots, 100.0, 0.0, L"fast", L"30",
       L"Total distance [NM]: 100.0", L"kts: n/A", L"/h: n/A"},
      {"just over 1.0", nmKnots, 1.5, 0.0, L"1.5", L"2", L"Total distance [NM]: 1.5",
       L"kts:  01:00h", L"/h: 2.0"},
      {"seven days and more end after the colon", nmKnots, 840.0, 0.0, L"5", L"1",
       L"Total distance [NM]: 840.0", L"kts: ", L"/h: 168.0"},
      {"before the first guidance update", nmKnots, -1.0, 50.0, L"120", L"30",
       L"Total distance [NM]: n/A", L"kts: n/A", L"/h: n/A"},
      {"other units give the same hours", kmKmh, 100.0, 0.0, L"222.24", L"30",
       L"Total distance [km]: 185.2", L"km/h:  00:50h", L"/h: 25.0"},
  };
  // Worked row: 60 + 40 NM at 120 kt is 50 minutes, and 30 per hour over that time burns 25.0. In
  // km the same leg reads 185.2, and 222.24 km/h is again 120 kt.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FlightPlanFigures f =
        computeFlightPlanFigures(c.activeNm, c.laterNm, c.speed, c.flow, c.units);
    EXPECT_EQ(f.distance, c.distance);
    EXPECT_EQ(f.etap, c.etap);
    EXPECT_EQ(f.efap, c.efap);
  }
}

// 3030 s is 50 min 30 s and stays at 50; one second more gives 51. 3571 s rounds to 60 minutes,
// which must show as 01:00h. The seven-day limit applies to the seconds before rounding, so 604799
// still prints 168:00h while 604800 gives an empty text.
TEST(FlightPlanFigures, MinutesRoundUpOnlyPastThirtySecondsAndCarryIntoTheHours) {
  const struct {
    long long seconds;
    const wchar_t* text;
  } cases[] = {
      {0, L" 00:00h"},       {3030, L" 00:50h"}, {3031, L" 00:51h"},
      {3570, L" 00:59h"},    {3571, L" 01:00h"}, {363600, L" 101:00h"},
      {604799, L" 168:00h"}, {604800, L""},      {-1, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(formatFlightTime(c.seconds), c.text) << c.seconds;
}
