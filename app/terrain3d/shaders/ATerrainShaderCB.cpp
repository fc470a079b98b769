/*
 * Stores the values that the terrain callbacks share, dividing heights by the metres per unit
 * given at construction. The setters only store; altitudeUniformValue applies the warning switch
 * on reading, so switching warnings off and on keeps the altitude.
 */
#include "ATerrainShaderCB.h"

#include "ShaderHeightLimits.h"

#include <cmath>

// In the initialisers metresPerUnit means the parameter. The member of that name is initialised
// last, so maxHeight could not be computed from it.
ATerrainShaderCB::ATerrainShaderCB(float metresPerUnit)
    : minHeight(0.f),
      maxHeight(INITIAL_MAX_HEIGHT / metresPerUnit),
      lightDirection(irr::core::vector3df(1.f, -1.f, -1.f).normalize()),
      metresPerUnit(metresPerUnit) {}

void ATerrainShaderCB::setHeightLimits(float minimum, float average, float maximum,
                                       float aircraftAltitude) {
  // Set ahead of the limit check, so a new altitude counts even when the limits are rejected.
  altitude = std::isfinite(aircraftAltitude) ? aircraftAltitude / metresPerUnit
                                             : NO_WARNING_ALTITUDE;
  if (!std::isfinite(minimum) || !std::isfinite(average) || !std::isfinite(maximum)) return;
  correctHeightLimitsForTerrainGradient(minimum, average, maximum);
  minHeight = minimum / metresPerUnit;
  maxHeight = maximum / metresPerUnit;
}

void ATerrainShaderCB::setLightDirection(irr::core::vector3df direction) {
  lightDirection = direction.normalize();
}

void ATerrainShaderCB::setWarningColorsEnabled(bool enabled) {
  warningColors = enabled;
}

float ATerrainShaderCB::altitudeUniformValue() const {
  return warningColors ? altitude : NO_WARNING_ALTITUDE;
}
