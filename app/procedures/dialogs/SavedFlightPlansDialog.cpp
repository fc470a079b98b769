/*
 * Shows the saved flight plans and applies the user's choice to the procedure manager. The dialog
 * built by open gets this object to answer to, and its answer arrives in OnResult, which saves the
 * current plan under a name or loads a named one and then calls loaded. Both share the dialog
 * pointer, which is null whenever no dialog is open.
 */
#include "SavedFlightPlansDialog.h"

#include "ICommonAppContext.h"
#include "LanguageManager.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ProcedureManager.h"
#include "Skin.h"
#include "WindowClosing.h"

#include <utility>

namespace {

// The toolkit's container styles the dialog lays its list out with.
constexpr irr::s32 DEFAULT_AGGREGATION = 0;
constexpr irr::s32 NO_BORDER_AGGREGATION = 5;
constexpr irr::s32 INVISIBLE_AGGREGATION = 4;
constexpr irr::s32 REGULAR_AGGREGATION = 8;

ProcedureManager* proceduresOf(ICommonAppContext* context) {
  PanelServices* services = panelServices(context);
  return services ? services->getProcedureManager() : nullptr;
}

}  // namespace

SavedFlightPlansDialog::SavedFlightPlansDialog(ICommonAppContext* context,
                                               std::function<void()> loaded)
    : context(context), loaded(std::move(loaded)) {}

SavedFlightPlansDialog::~SavedFlightPlansDialog() {
  // Still set only if the open dialog has not yet reported a result.
  if (dialog) dialog->remove();
}

LoadSaveSettingsDialog* SavedFlightPlansDialog::open() {
  // A second call while the dialog is open gives the same one, so there are never two lists.
  if (dialog) return dialog;
  ProcedureManager* procedures = proceduresOf(context);
  irr::IrrlichtDevice* device = context ? context->getIrrlichtDevice() : nullptr;
  if (!procedures || !device) return nullptr;
  // A procedure manager can only come from existing services, so these are used unchecked; the
  // panel manager and its skin may be absent, which leaves a null icon source and styles of -1.
  PanelServices* services = panelServices(context);
  PanelManager* panels = services->getPanelManager();
  Skin* skin = panels ? panels->getSkin() : nullptr;
  const std::string exportPath = context->getPath("Logs/fpl.ini");
  dialog = new LoadSaveSettingsDialog(
      this, device, context->getDrawer(), procedures->getSavedFlightPlans(), L"Saved Flight Plans",
      LoadSaveSettingsDialog::OPEN_AND_SAVE, DEFAULT_AGGREGATION, NO_BORDER_AGGREGATION,
      INVISIBLE_AGGREGATION, REGULAR_AGGREGATION, skin ? skin->getIconSource() : nullptr,
      exportPath.c_str(), true, skin ? skin->getButtonStyle("binTransparent") : -1,
      skin ? skin->getButtonStyle("renameTransparent") : -1, L"FlightPlan", nullptr);
  if (lmgr) dialog->setLanguage(lmgr->getPhrases());
  // The back key and Escape press its Close button; the closer goes with the dialog.
  setKeyCloseButton(dialog, dialog->getButton("bcancel"));
  services->writeLog("Saved flight plans dialog shown\n");
  return dialog;
}

void SavedFlightPlansDialog::OnResult(LoadSaveSettingsDialog* finished, IniFile* ini,
                                      Action action, const char* name, bool iniDirty) {
  (void)ini;
  // Cleared before any return below, so that open can build a new dialog and the destructor does
  // not remove a finished one.
  if (finished == dialog) {
    dialog = nullptr;
  }
  ProcedureManager* procedures = proceduresOf(context);
  if (!procedures) return;
  PanelServices* services = panelServices(context);
  if (action == SAVE && name) {
    procedures->insertFlightPlan(name);
    // A failed write does not undo the insertion; the log then says "kept in memory".
    const bool saved = procedures->saveFlightPlans();
    services->writeLog(std::string("Flight plan ") + (saved ? "saved: " : "kept in memory: ") +
                       name + "\n");
    // The plans have just been written, so iniDirty needs no second save.
    return;
  }
  if (action == LOAD && name) {
    procedures->retrieveFlightPlan(name);
    services->writeLog(std::string("Flight plan loaded: ") + name + " (" +
                       std::to_string(procedures->getProcedureCount()) + " legs)\n");
    // The panels heard of the new plan before its guidance was computed: its totals come now.
    if (loaded) loaded();
  }
  // Deleted, renamed or imported plans reach the disk too.
  if (iniDirty) procedures->saveFlightPlans();
}
