// The one-value field's texts: what the pilot reads for each kind, in the chosen units, and
// "n/A" or "-" where a value is missing.
#include "ActiveLeg.h"
#include "records/Altitude_Data.h"
#include "records/GPS_Data.h"
#include "records/Heading_Data.h"
#include "IniFile.h"
#include "OneSegmentPanel.h"
#include "records/Pressure_Data.h"
#include "StringUtils.h"
#include "records/Temperature_Data.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <sstream>

namespace {

using Kind = OneSegmentPanel::SegmentType;

// Metric units with the named ones changed ("ALTITUDE = ft").
units::UnitConverter unitsOf(const char* text) {
  units::UnitConverter u(false);
  IniFile ini;
  ini.setFromString(text);
  u.readDefaultUnitsFromIni(ini, "");
  return u;
}

// Only ete is set, in seconds (3725 is 1 h 2 min 5 s). The other fields keep the defaults that the
// ActiveLeg() rows below expect to read as missing.
ActiveLeg legWithETE(int32_t ete) {
  ActiveLeg leg;
  leg.ete = ete;
  return leg;
}

// Turns the wide text into UTF-8, so a result compares byte for byte with the narrow literals,
// degree sign included.
std::string narrow(const std::wstring& text) {
  return convertWStringToUtf8String(text);
}

}  // namespace

// ETA is the UTC time plus ete and wraps at midnight: 23:50:00 plus 1200 s reads 00:10:00. ETE is
// a duration and does not wrap at a day, so 360000 s reads 100:00:00.
TEST(OneSegmentTexts, ValuesOfALegAndOfTheClock) {
  struct Case {
    Kind kind;
    ActiveLeg leg;
    int h, m, s;
    const char* shown;
  };
  ActiveLeg bearing;
  // Rounds to 360, which must read as 0.
  bearing.bearing = 359.6;
  ActiveLeg justBelow;
  // The limit itself already counts as no bearing; it is not rounded to 0.
  justBelow.bearing = -0.5;
  ActiveLeg distance;
  // An exact half, to pin the rounding: 12.5 reads 13, where rounding halves to even would give
  // 12.
  distance.length = 12.5;
  const Case cases[] = {
      {OneSegmentPanel::ETE, legWithETE(3725), 0, 0, 0, "01:02:05"},
      {OneSegmentPanel::ETE, legWithETE(360000), 0, 0, 0, "100:00:00"},
      {OneSegmentPanel::ETE, legWithETE(0), 0, 0, 0, "00:00:00"},
      {OneSegmentPanel::ETA, legWithETE(1200), 23, 50, 0, "00:10:00"},
      {OneSegmentPanel::ETA, legWithETE(3725), 9, 5, 7, "10:07:12"},
      {OneSegmentPanel::UTC, ActiveLeg(), 7, 3, 9, "07:03:09"},
      {OneSegmentPanel::BEARING, bearing, 0, 0, 0, "0\u00B0"},
      {OneSegmentPanel::BEARING, justBelow, 0, 0, 0, "n/A"},
      {OneSegmentPanel::DISTANCE, distance, 0, 0, 0, "13"},
      // The null procedure: no leg.
      {OneSegmentPanel::BEARING, ActiveLeg(), 0, 0, 0, "n/A"},
      {OneSegmentPanel::ETE, ActiveLeg(), 0, 0, 0, "n/A"},
      {OneSegmentPanel::ETA, ActiveLeg(), 12, 0, 0, "n/A"},
      {OneSegmentPanel::DISTANCE, ActiveLeg(), 0, 0, 0, "n/A"},
      {OneSegmentPanel::NEXTWPT, ActiveLeg(), 0, 0, 0, "-"},
  };
  // With NM chosen the length is shown unconverted, so the DISTANCE row tests the rounding alone.
  const units::UnitConverter nm = unitsOf("DISTANCE = NM\n");
  for (const Case& c : cases) {
    OneSegmentInputs in;
    in.leg = c.leg;
    in.utcHours = c.h;
    in.utcMinutes = c.m;
    in.utcSeconds = c.s;
    EXPECT_EQ(narrow(oneSegmentValue(c.kind, in, nm)), c.shown) << OneSegmentPanel::typeName(c.kind);
  }
}

// Heights are rounded to the nearest ten, not cut: -1236 ft reads -1240. A terrain elevation of 0
// counts as unknown, so 800 m above it reads n/A.
TEST(OneSegmentTexts, SensorValuesInTheChosenUnits) {
  struct Case {
    Kind kind;
    // Null stands for a reading that has not arrived.
    std::shared_ptr<ISensorData> record;
    double terrain;
    const char* unitText;
    const char* shown;
  };
  // Metres in a foot: the records hold metres, and the rows state their heights in feet.
  const double ft = 0.3048;
  // Fills in the date but leaves dateAvailable at its default, so a DATE row built from this alone
  // must read n/A.
  auto gpsWith = [](int sats) {
    auto gps = std::make_shared<GPS_Data>();
    gps->satellites = sats;
    gps->day = 4;
    gps->month = 7;
    gps->year = 2026;
    return gps;
  };
  auto dated = gpsWith(5);
  // The flag, not the date fields, decides whether the date is shown; it reads month first,
  // 07/04/2026.
  dated->dateAvailable = 1;
  // Pressure shows whole mbar but two decimals in Hg: 1013.25 reads 1013 or 29.92. Impossible
  // readings such as -300 mbar or -273.2 degrees Celsius read n/A.
  const Case cases[] = {
      {OneSegmentPanel::HEADING, std::make_shared<Heading_Data>(359.6, 0), 0, "", "0\u00B0"},
      {OneSegmentPanel::HEADING, nullptr, 0, "", "n/A"},
      // Heights above ground in tens of the unit.
      {OneSegmentPanel::ALTITUDE_AGL, std::make_shared<Altitude_Data>(500.0 + 1234 * ft, 0), 500.0,
       "ALTITUDE = ft\n", "1230"},
      {OneSegmentPanel::ALTITUDE_AGL, std::make_shared<Altitude_Data>(500.0 - 1236 * ft, 0), 500.0,
       "ALTITUDE = ft\n", "-1240"},
      {OneSegmentPanel::ALTITUDE_AGL, std::make_shared<Altitude_Data>(800.0, 0), 0.0,
       "ALTITUDE = ft\n", "n/A"},
      {OneSegmentPanel::PRESSURE_OUTSIDE, std::make_shared<Pressure_Data>(1013.25, false, 0), 0,
       "PRESSURE = mbar\n", "1013"},
      {OneSegmentPanel::PRESSURE_OUTSIDE, std::make_shared<Pressure_Data>(1013.25, false, 0), 0,
       "PRESSURE = Hg\n", "29.92"},
      {OneSegmentPanel::PRESSURE_INSIDE, std::make_shared<Pressure_Data>(-300.0, true, 0), 0,
       "PRESSURE = Hg\n", "n/A"},
      {OneSegmentPanel::PRESSURE_ALTITUDE_INSIDE, std::make_shared<Pressure_Data>(1013.25, true, 0),
       0, "ALTITUDE = ft\n", "0"},
      {OneSegmentPanel::TEMPERATURE_OUTSIDE, std::make_shared<Temperature_Data>(-273.2, false, 0), 0,
       "", "n/A"},
      {OneSegmentPanel::TEMPERATURE_INSIDE, std::make_shared<Temperature_Data>(20.0, true, 0), 0,
       "TEMPERATURE = Fahrenheit\n", "68"},
      {OneSegmentPanel::SATCOUNT, gpsWith(-1), 0, "", "-"},
      {OneSegmentPanel::SATCOUNT, gpsWith(9), 0, "", "9"},
      {OneSegmentPanel::DATE, gpsWith(9), 0, "", "n/A"},
      {OneSegmentPanel::DATE, dated, 0, "", "07/04/2026"},
      {OneSegmentPanel::POSITION, gpsWith(9), 0, "", "n/A"},
      {Kind(18), nullptr, 0, "", "n/A"},
      // Damaged records.
      {OneSegmentPanel::HEADING, std::make_shared<Heading_Data>(std::nan(""), 0), 0, "", "n/A"},
      {OneSegmentPanel::ALTITUDE_AGL, std::make_shared<Altitude_Data>(1e300, 0), 500.0, "", "n/A"},
  };
  const ActiveLeg none;
  for (const Case& c : cases) {
    OneSegmentInputs in;
    // A plain pointer without ownership; the row's shared_ptr keeps the record alive during the
    // call.
    in.record = c.record.get();
    in.leg = none;
    in.terrainElevation = c.terrain;
    EXPECT_EQ(narrow(oneSegmentValue(c.kind, in, unitsOf(c.unitText))), c.shown)
        << OneSegmentPanel::typeName(c.kind) << " " << c.unitText;
  }
}

// The flag picks the shorter altitude label. Pressure labels name the unit in use, and a number
// that is no kind gives an empty label.
TEST(OneSegmentTexts, LabelsFollowTheScreenAndThePressureUnit) {
  const units::UnitConverter hg = unitsOf("PRESSURE = Hg\n");
  const units::UnitConverter mbar = unitsOf("PRESSURE = mbar\n");
  EXPECT_EQ(oneSegmentLabel(OneSegmentPanel::ALTITUDE, true, hg), L"MSL:");
  EXPECT_EQ(oneSegmentLabel(OneSegmentPanel::ALTITUDE, false, hg), L"Alt MSL:");
  EXPECT_EQ(oneSegmentLabel(OneSegmentPanel::ALTITUDE_AGL, true, hg), L"AGL:");
  EXPECT_EQ(oneSegmentLabel(OneSegmentPanel::ALTITUDE_AGL, false, hg), L"Alt AGL:");
  EXPECT_EQ(oneSegmentLabel(OneSegmentPanel::PRESSURE_INSIDE, false, hg), L"P [Hg]");
  EXPECT_EQ(oneSegmentLabel(OneSegmentPanel::PRESSURE_OUTSIDE, false, mbar), L"P [mbar]");
  EXPECT_EQ(oneSegmentLabel(Kind(-1), false, hg), L"");
}

TEST(OneSegmentTexts, TheSettingsChoiceOffersEveryKindOnceUnderItsStoredName) {
  std::istringstream choices(OneSegmentPanel::CHOICE_ORDER);
  std::string name;
  std::set<int> seen;
  while (std::getline(choices, name, ';')) {
    Kind kind = OneSegmentPanel::HEADING;
    // Must stop the test on failure, or the checks below would run on the HEADING that kind starts
    // with.
    ASSERT_TRUE(OneSegmentPanel::typeOfName(name, kind)) << name;
    EXPECT_EQ(OneSegmentPanel::typeName(kind), name);
    // The insert reports false when an earlier name gave the same kind.
    EXPECT_TRUE(seen.insert(kind).second) << name << " twice";
    EXPECT_FALSE(oneSegmentPreviewLabel(kind).empty()) << name;
  }
  // With repeats ruled out above, the full count shows that no kind is left out of the choice.
  EXPECT_EQ(seen.size(), std::size_t(OneSegmentPanel::SEGMENT_TYPE_COUNT));
  Kind kept = OneSegmentPanel::ETA;
  EXPECT_FALSE(OneSegmentPanel::typeOfName("heading", kept)) << "names match exactly";
}
