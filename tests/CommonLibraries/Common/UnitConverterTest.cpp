/*
 * Checks the choice of display units and the tables that convert between them. A converter starts
 * from the imperial or metric set, and settings may then replace the unit of single quantities.
 * The editor's configuration text is split up and each choice fed back through the settings
 * reader, so the two lists of names cannot drift apart. The last test works on the static tables
 * alone.
 */
#include "IniFile.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace units;

namespace {

// Lists the units in the order of the Quantity values: distance, altitude, speed, vertical speed,
// pressure, temperature.
std::vector<uint32_t> unitsOf(const UnitConverter& c) {
  std::vector<uint32_t> out;
  for (int q = 0; q < QUANTITY_COUNT; ++q) out.push_back(c.getDefaultUnit(Quantity(q)));
  return out;
}

// Keeps empty pieces, so a text that ends with the separator gives an empty last piece.
std::vector<std::wstring> split(const std::wstring& s, const std::wstring& sep) {
  std::vector<std::wstring> out;
  size_t start = 0;
  for (size_t at; (at = s.find(sep, start)) != std::wstring::npos; start = at + sep.size())
    out.push_back(s.substr(start, at - start));
  out.push_back(s.substr(start));
  return out;
}

}  // namespace

TEST(UnitConverter, DefaultsAndLabels) {
  const UnitConverter imperial(true);
  EXPECT_EQ(unitsOf(imperial), (std::vector<uint32_t>{NAUTICAL_MILE, FEET, KNOTS, FEET_PER_MIN, HG, FAHRENHEIT}));
  EXPECT_STREQ(imperial.getDefaultUnitLabel(SPEED), L"kts");
  EXPECT_STREQ(imperial.getDefaultUnitLabel(DISTANCE), L"NM");
  EXPECT_STREQ(imperial.getDefaultUnitLabel(VERTICAL_SPEED), L"ft/min");
  EXPECT_STREQ(imperial.getDefaultUnitLabel(PRESSURE), L"Hg");
  EXPECT_STREQ(imperial.getDefaultUnitLabel(TEMPERATURE), L"\u00b0F");

  const UnitConverter metric(false);
  EXPECT_EQ(unitsOf(metric), (std::vector<uint32_t>{KM, METER, KM_PER_HOUR, METER_PER_SEC, MBARS, CELCIUS}));
  EXPECT_STREQ(metric.getDefaultUnitLabel(TEMPERATURE), L"\u00b0C");
  EXPECT_STREQ(metric.getDefaultUnitLabel(ALTITUDE), L"m");
  EXPECT_STREQ(metric.getDefaultUnitLabel(PRESSURE), L"mbar");
}

TEST(UnitConverter, ReadsOnlyExactUnitNamesFromTheSettings) {
  UnitConverter c(true);
  c.readDefaultUnitsFromIni(IniFile(), "");
  EXPECT_EQ(unitsOf(c), (std::vector<uint32_t>{NAUTICAL_MILE, FEET, KNOTS, FEET_PER_MIN, HG, FAHRENHEIT}));

  IniFile ini;
  ini.setFromString(
      "DISTANCE = km\n"
      "SPEED = kts\n"           // a label, not a name
      "ALTITUDE = nm\n"         // names are case-sensitive
      "VERTICAL_SPEED = m/s\n"
      "PRESSURE =\n"
      "TEMPERATURE = Celcius\n"
      "[other]\nSPEED = mph\n");
  // A value that is not a known name, or is empty, leaves the unit as it was: SPEED, ALTITUDE and
  // PRESSURE stay imperial while the other three change. The spelling "Celcius" is the name the
  // reader matches.
  c.readDefaultUnitsFromIni(ini, "");
  EXPECT_EQ(unitsOf(c), (std::vector<uint32_t>{KM, FEET, KNOTS, METER_PER_SEC, HG, CELCIUS}));
  c.readDefaultUnitsFromIni(ini, "other");
  EXPECT_EQ(c.getDefaultUnit(SPEED), uint32_t(STATUE_MILES_PER_HOUR));
}

TEST(UnitConverter, EditorChoicesAreTheNamesTheReaderAccepts) {
  const std::wstring cfg = UnitConverter::getIniEditorCfg();
  // Each entry is key, label, choices and the type ONE_OF. The choices are parted by an escaped
  // semicolon, since a bare one ends the entry.
  EXPECT_EQ(cfg,
            L"DISTANCE,Distance Unit:,NM\\;m\\;ft\\;km\\;SM,ONE_OF;ALTITUDE,Altitude Unit:,ft\\;m\\;km\\;NM\\;SM,"
            L"ONE_OF;SPEED,Speed Unit:,knots\\;m/s\\;ft/min\\;km/h\\;mph,ONE_OF;VERTICAL_SPEED,Vertical Speed "
            L"Unit:,ft/min\\;m/s\\;knots\\;km/h\\;mph,ONE_OF;PRESSURE,Pressure Unit:,Hg\\;mbar,ONE_OF;"
            L"TEMPERATURE,Temperature Unit:,Celcius\\;Fahrenheit,ONE_OF;");
  // Every choice the editor writes selects a different unit when read back.
  int quantity = 0;
  // Counts along with the entries, so they must come in the order of the Quantity values.
  for (const auto& entry : split(cfg, L",ONE_OF;")) {
    if (entry.empty()) continue;
    const auto fields = split(entry, L",");
    ASSERT_EQ(fields.size(), 3u);
    const std::string key(fields[0].begin(), fields[0].end());
    std::vector<uint32_t> seen;
    for (const auto& choice : split(fields[2], L"\\;")) {
      // A fresh converter for each choice: a name the reader did not know would leave the starting
      // unit, which would then appear twice in seen and fail the comparison. The starting set
      // alternates, imperial for even quantities and metric for odd.
      UnitConverter c(quantity % 2 == 0);
      IniFile ini;
      ini.set("", key, std::string(choice.begin(), choice.end()));
      c.readDefaultUnitsFromIni(ini, "");
      seen.push_back(c.getDefaultUnit(Quantity(quantity)));
    }
    // Sorted because the editor's order differs from the numbering; equality with 0 .. count - 1
    // then means that each unit was selected exactly once.
    std::sort(seen.begin(), seen.end());
    std::vector<uint32_t> all;
    const uint32_t counts[QUANTITY_COUNT] = {LENGTH_UNIT_COUNT, LENGTH_UNIT_COUNT, SPEED_UNIT_COUNT,
                                             SPEED_UNIT_COUNT, PRESSURE_UNIT_COUNT, TEMPERATURE_UNIT_COUNT};
    for (uint32_t u = 0; u < counts[quantity]; ++u) all.push_back(u);
    EXPECT_EQ(seen, all) << key;
    ++quantity;
  }
  EXPECT_EQ(quantity, int(QUANTITY_COUNT));
}

TEST(UnitConverter, FactorTablesConvertAsDisplayed) {
  using C = UnitConverter;
  // The first index is the unit wanted, the second the unit given: 1000 ft times [METER][FEET] is
  // 304.8 m. Swapping them converts the other way.
  EXPECT_DOUBLE_EQ(1000.0 * C::lengthFactors[METER][FEET], 304.8);
  EXPECT_DOUBLE_EQ(1000.0 * C::lengthFactors[FEET][METER], 3280.8);
  EXPECT_DOUBLE_EQ(100.0 * C::speedFactors[KNOTS][KM_PER_HOUR], 53.99568034557235);
  // The offset is added after the factor and uses the same index order: 20 degrees Celsius is 20 *
  // 1.8 + 32 = 68 Fahrenheit.
  EXPECT_DOUBLE_EQ(20.0 * C::temperatureFactors[FAHRENHEIT][CELCIUS] + C::temperatureOffsets[FAHRENHEIT][CELCIUS],
                   68.0);
  EXPECT_NEAR(68.0 * C::temperatureFactors[CELCIUS][FAHRENHEIT] + C::temperatureOffsets[CELCIUS][FAHRENHEIT], 20.0,
              1e-12);
  EXPECT_DOUBLE_EQ(1013.25 * C::pressureFactors[HG][MBARS], 29.9212725);
  EXPECT_EQ(C::speedFactors[KNOTS][FEET_PER_MIN], 0.00987473);  // kept as rounded as always shown
  // Converting a unit to itself must change nothing, so the diagonal is compared exactly.
  for (int i = 0; i < LENGTH_UNIT_COUNT; ++i) EXPECT_EQ(C::lengthFactors[i][i], 1.0);
  for (int i = 0; i < SPEED_UNIT_COUNT; ++i) EXPECT_EQ(C::speedFactors[i][i], 1.0);
}
