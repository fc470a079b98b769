#include "ChartDisplay.h"

#include "MathUtils.h"
#include "StringUtils.h"
#include "UnitConverter.h"

namespace {

// A converter's altitude unit; feet without one or for a unit it does not know, so the factor
// table is never read past its end.
uint32_t altitudeUnit(const units::UnitConverter* units) {
  const uint32_t unit = units ? units->getDefaultUnit(units::ALTITUDE) : uint32_t(units::FEET);
  return unit < units::LENGTH_UNIT_COUNT ? unit : uint32_t(units::FEET);
}

}  // namespace

long altitudeDisplayValue(double feet, const units::UnitConverter* units) {
  return roundHalfAwayFromZero<long>(
      feet * units::UnitConverter::lengthFactors[altitudeUnit(units)][units::FEET]);
}

std::string altitudeUnitLabel(const units::UnitConverter* units) {
  if (!units || altitudeUnit(units) != units->getDefaultUnit(units::ALTITUDE)) return "ft";
  return convertWStringToUtf8String(units->getDefaultUnitLabel(units::ALTITUDE));
}
