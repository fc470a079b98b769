/*
 * Switches the active leg first and notifies second, so the listener already finds the new leg.
 */
#include "ProcedureManagerStandIn.h"

void ProcedureManager::Update(bool calcNavigation) {
  (void)calcNavigation;
}

void ProcedureManager::setCurrentProcedure(IProcedure* leg) {
  current = leg;
  if (onProcedureChanged) onProcedureChanged();
}

void ProcedureManager::deleteAllProcedures() {
  setCurrentProcedure(nullptr);
}
