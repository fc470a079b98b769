/*
 * Turns feet into the user's altitude unit by a factor table, checking the unit before it becomes
 * an index.
 */
#include "ChartDisplay.h"

#include "MathUtils.h"
#include "UnitConverter.h"

long altitudeDisplayValue(double feet, const units::UnitConverter* units) {
  uint32_t unit = units ? units->getDefaultUnit(units::ALTITUDE) : uint32_t(units::FEET);
  if (unit >= units::LENGTH_UNIT_COUNT) unit = units::FEET;
  return roundHalfAwayFromZero<long>(feet * units::UnitConverter::lengthFactors[unit][units::FEET]);
}
