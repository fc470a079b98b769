/*
 * Builds the fix from the dialog's distance and altitude along the course of the factory's runway,
 * then wraps both in a FinalApproach; a null factory gives a null leg.
 */
#include "LongFinal.h"

#include "ApproachProcedureFactory.h"
#include "FinalApproach.h"

LongFinal::LongFinal(uint32_t lengthNM)
    : AApproachProfile(lengthNM, std::to_wstring(lengthNM) + L"NM Final") {}

IProcedure* LongFinal::create(ApproachProcedureFactory* factory) {
  if (!factory) return nullptr;
  const AppRunway& runway = factory->getRunway();
  return new FinalApproach(
      factory->getContext(), runway,
      FinalApproachFix::byDistance(fafDistanceNM(factory), runway.runwayCourse,
                                   fafAltitudeMetres(factory)),
      IApproach::FAF_DISTANCE, factory);
}
