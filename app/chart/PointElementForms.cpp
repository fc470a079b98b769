/*
 * Converts flags, altitudes and whole elements between their stored and their displayed forms. The
 * functions keep no state; the two altitude functions take the user's unit from the converter
 * passed in and fall back to feet without one.
 */
#include "PointElementForms.h"

#include "ChartRecord.h"
#include "IChartElement.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "StringUtils.h"
#include "UnitConverter.h"

#include <cmath>

namespace {

// The result indexes the factor table, so a unit number outside the length units becomes feet
// instead of reading past its end.
units::LengthUnit altitudeUnit(const units::UnitConverter* units) {
  if (!units) return units::FEET;
  const uint32_t unit = units->getDefaultUnit(units::ALTITUDE);
  return unit < units::LENGTH_UNIT_COUNT ? units::LengthUnit(unit) : units::FEET;
}

}  // namespace

void PointElementForms::readFlag(RecordReader& reader, bool& flag) {
  // Through a byte: a bool must never hold anything but 0 or 1.
  uint8_t byte = 0;
  reader.read(byte);
  flag = byte != 0;
}

void PointElementForms::writeFlag(std::ostream& out, bool flag) {
  writeUnaligned<uint8_t>(out, flag ? 1 : 0);
}

bool PointElementForms::getIniFlag(const IniFile& ini, const std::string& key) {
  return getIniLong(ini, "", key) != 0;
}

void PointElementForms::setIniFlag(IniFile& ini, const std::string& key, bool flag) {
  ini.set("", key, flag ? "1" : "0");
}

std::string PointElementForms::iniDescription(const IChartElement& element) {
  IniFile ini;
  element.writeToIni(&ini);
  return ini.toString();
}

long PointElementForms::altitudeInUserUnit(double feet, const units::UnitConverter* units) {
  // The table is indexed by target unit, then source unit: 1000 feet in metres give 304.8, rounded
  // to 305.
  return std::lround(feet * units::UnitConverter::lengthFactors[altitudeUnit(units)][units::FEET]);
}

std::string PointElementForms::altitudeUnitLabel(const units::UnitConverter* units) {
  if (!units) return "ft";
  return convertWStringToUtf8String(units->getDefaultUnitLabel(units::ALTITUDE));
}
