// Stands in for the flight-plan window until it exists: the flight-plan button (F5) opens the
// saved flight plans.
#include "Context.h"
#include "SavedFlightPlansDialog.h"

void Context::openSavedFlightPlans() {
  if (!savedFlightPlansDialog) savedFlightPlansDialog = new SavedFlightPlansDialog(this);
  savedFlightPlansDialog->open();
}
