// The menu button's chooser until the main menu exists.
#include "AircraftManager.h"
#include "Context.h"
#include "PanelManager.h"
#include "SavedFlightPlansDialog.h"

// Shows a three-entry menu and opens the panel or aircraft settings for index 0 or 1; Cancel,
// index 2, does nothing. The saved flight plans dialog is made on first use, then reused.
void Context::openMainMenuStandIn() {
  const std::vector<std::wstring> labels = {L"Panel Layout", L"Aircraft", L"Cancel"};
  const irr::s32 choice = runChooseFromListDialog({-1, -1, -1}, labels, L"Menu", 4, 0);
  if (choice == 0 && panelManager) panelManager->selectPanelSettings();
  if (choice == 1 && aircraftManager) aircraftManager->setSetupVisible();
}

void Context::openSavedFlightPlans() {
  if (!savedFlightPlansDialog) savedFlightPlansDialog = new SavedFlightPlansDialog(this);
  savedFlightPlansDialog->open();
}
