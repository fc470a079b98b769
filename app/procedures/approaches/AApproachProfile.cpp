/*
 * Turns a default final length into the dialog's starting values, and the dialog's values back
 * into the distance and altitude of the fix.
 */
#include "AApproachProfile.h"

#include "ApproachProcedureFactory.h"
#include "UnitFactors.h"

#include <algorithm>
#include <utility>

namespace {
}

AApproachProfile::AApproachProfile(uint32_t defaultFinalLength, std::wstring label)
    : defaultFinalLength(defaultFinalLength), label(std::move(label)) {}

void AApproachProfile::setGUI(ApproachProcedureFactory* factory) {
  if (!factory) return;
  const int length = int(defaultFinalLength);
  factory->setFinalLength(length);
  factory->setDescentRate(500);
  // With an elevation of 364 ft and 10 NM the sum is 5364, rounded to 5400. updateDescentRate must
  // come last: it reads the length and altitude just set, and 5036 ft over 10 NM rounds back to
  // 500 ft/NM.
  factory->setAltitude(ApproachProcedureFactory::roundToHundred(
      double(factory->getElevation()) + 500.0 * double(length)));
  factory->updateDescentRate();
}

double AApproachProfile::fafDistanceNM(const ApproachProcedureFactory* factory) const {
  const int length = factory->getFinalLength();
  return length > 0 ? double(length) : shortestFinalNM();
}

double AApproachProfile::fafAltitudeMetres(const ApproachProcedureFactory* factory) const {
  const double minimumFeet =
      double(factory->getElevation()) + double(factory->getDescentRate()) * shortestFinalNM();
  return std::max(minimumFeet, double(factory->getAltitude())) * METRES_PER_FOOT;
}
