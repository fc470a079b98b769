/*
 * Keeps one display unit for each quantity, starting from an imperial or metric set that names
 * read from a settings section can then override. A name becomes a unit number through maps built
 * from the name tables, and a number becomes on-screen text through the label tables, so names,
 * labels and enum values must keep the same order. Distance and altitude share the length units,
 * and speed and vertical speed share the speed units.
 */
#include "UnitConverter.h"

#include "IniFile.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace units {

namespace {

using NameMap = std::map<std::string, uint32_t>;

// The index is the enum value, so a unit added to the enum needs the same place in both of its
// tables. Names are what settings files hold, labels are for show, and the two can differ: KNOTS
// is read as "knots" but shown as "kts".
const char* const lengthNames[LENGTH_UNIT_COUNT] = {"m", "ft", "km", "NM", "SM"};
const wchar_t* const lengthLabels[LENGTH_UNIT_COUNT] = {L"m", L"ft", L"km", L"NM", L"SM"};
const char* const speedNames[SPEED_UNIT_COUNT] = {"m/s", "ft/min", "knots", "km/h", "mph"};
const wchar_t* const speedLabels[SPEED_UNIT_COUNT] = {L"m/s", L"ft/min", L"kts", L"km/h", L"mph"};
const char* const pressureNames[PRESSURE_UNIT_COUNT] = {"Hg", "mbar"};
const wchar_t* const pressureLabels[PRESSURE_UNIT_COUNT] = {L"Hg", L"mbar"};
const char* const tempNames[TEMPERATURE_UNIT_COUNT] = {"Celcius", "Fahrenheit"};
const wchar_t* const tempLabels[TEMPERATURE_UNIT_COUNT] = {L"\u00b0C", L"\u00b0F"};

const char* const quantityKeys[QUANTITY_COUNT] = {"DISTANCE",       "ALTITUDE", "SPEED",
                                                  "VERTICAL_SPEED", "PRESSURE", "TEMPERATURE"};

// Four fields to a record, in the syntax of UnicodeCfgParser. The escaped ';' is part of the
// field, so the list of units stays in one field instead of ending the record. Keys must equal
// quantityKeys and the options must equal the name tables, or a chosen unit is not found on
// reading.
const wchar_t* const iniEditorCfg =
    L"DISTANCE,Distance Unit:,NM\\;m\\;ft\\;km\\;SM,ONE_OF;"
    L"ALTITUDE,Altitude Unit:,ft\\;m\\;km\\;NM\\;SM,ONE_OF;"
    L"SPEED,Speed Unit:,knots\\;m/s\\;ft/min\\;km/h\\;mph,ONE_OF;"
    L"VERTICAL_SPEED,Vertical Speed Unit:,ft/min\\;m/s\\;knots\\;km/h\\;mph,ONE_OF;"
    L"PRESSURE,Pressure Unit:,Hg\\;mbar,ONE_OF;"
    L"TEMPERATURE,Temperature Unit:,Celcius\\;Fahrenheit,ONE_OF;";

template <size_t N>
NameMap makeNameMap(const char* const (&names)[N]) {
  NameMap map;
  for (size_t i = 0; i < N; ++i) map[names[i]] = uint32_t(i);
  return map;
}

// Built on first use, so a converter made during static start-up finds them ready.
const NameMap& name2Length() {
  static const NameMap map = makeNameMap(lengthNames);
  return map;
}
const NameMap& name2Speed() {
  static const NameMap map = makeNameMap(speedNames);
  return map;
}
const NameMap& name2Pressure() {
  static const NameMap map = makeNameMap(pressureNames);
  return map;
}
const NameMap& name2Temp() {
  static const NameMap map = makeNameMap(tempNames);
  return map;
}

const NameMap& namesOf(Quantity q) {
  switch (q) {
    case DISTANCE:
    case ALTITUDE:
      return name2Length();
    case SPEED:
    case VERTICAL_SPEED:
      return name2Speed();
    case PRESSURE:
      return name2Pressure();
    default:
      return name2Temp();
  }
}

// Equal names collapse into one map key: with "m" listed twice the length map has 4 entries
// instead of 5, and the program aborts when a converter is made.
void checkCount(size_t have, size_t want, const char* what) {
  if (have != want) {
    std::fprintf(stderr, "UnitConverter: %s has %zu entries instead of %zu\n", what, have, want);
    std::abort();
  }
}

}  // namespace

UnitConverter::UnitConverter(bool imperialDefaultUnits) {
  // Two equal names would make one unit unreachable from the settings file.
  checkCount(name2Length().size(), LENGTH_UNIT_COUNT, "the length name map");
  checkCount(name2Speed().size(), SPEED_UNIT_COUNT, "the speed name map");
  checkCount(name2Pressure().size(), PRESSURE_UNIT_COUNT, "the pressure name map");
  checkCount(name2Temp().size(), TEMPERATURE_UNIT_COUNT, "the temperature name map");

  if (imperialDefaultUnits) {
    defaultUnit[DISTANCE] = NAUTICAL_MILE;
    defaultUnit[ALTITUDE] = FEET;
    defaultUnit[SPEED] = KNOTS;
    defaultUnit[VERTICAL_SPEED] = FEET_PER_MIN;
    defaultUnit[PRESSURE] = HG;
    defaultUnit[TEMPERATURE] = FAHRENHEIT;
  } else {
    defaultUnit[DISTANCE] = KM;
    defaultUnit[ALTITUDE] = METER;
    defaultUnit[SPEED] = KM_PER_HOUR;
    defaultUnit[VERTICAL_SPEED] = METER_PER_SEC;
    defaultUnit[PRESSURE] = MBARS;
    defaultUnit[TEMPERATURE] = CELCIUS;
  }
}

void UnitConverter::readDefaultUnitsFromIni(const IniFile& ini, const std::string& section) {
  for (int q = 0; q < QUANTITY_COUNT; ++q) {
    const std::string& value = ini.get(section, quantityKeys[q]);
    const NameMap& names = namesOf(Quantity(q));
    const auto it = names.find(value);
    // The number has a meaning only together with its quantity: "km/h" gives 3 for SPEED, while 3
    // under DISTANCE is NAUTICAL_MILE. Labels are not accepted, so "kts" leaves the speed unit as
    // it was.
    if (it != names.end()) defaultUnit[q] = it->second;
  }
}

uint32_t UnitConverter::getDefaultUnit(Quantity quantity) const {
  if (quantity < 0 || quantity >= QUANTITY_COUNT) return 0;
  return defaultUnit[quantity];
}

const wchar_t* UnitConverter::getDefaultUnitLabel(Quantity quantity) const {
  switch (quantity) {
    case DISTANCE:
    case ALTITUDE:
      return lengthLabels[defaultUnit[quantity]];
    case SPEED:
    case VERTICAL_SPEED:
      return speedLabels[defaultUnit[quantity]];
    case PRESSURE:
      return pressureLabels[defaultUnit[quantity]];
    // Reads the TEMPERATURE slot by name, not by quantity, so a value outside the enum yields the
    // temperature label instead of an index past defaultUnit.
    default:
      return tempLabels[defaultUnit[TEMPERATURE]];
  }
}

const wchar_t* UnitConverter::getIniEditorCfg() {
  return iniEditorCfg;
}

}  // namespace units
