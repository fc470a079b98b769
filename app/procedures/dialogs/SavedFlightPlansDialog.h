#ifndef SAVEDFLIGHTPLANSDIALOG_H_INCLUDED
#define SAVEDFLIGHTPLANSDIALOG_H_INCLUDED

#include "LoadSaveSettingsDialog.h"

#include <functional>

class ICommonAppContext;

// The load/save dialog over the procedure manager's saved flight plans ("data/fpl.ini"): a plan
// is saved under the dialog's full section name ("/TEST") and written at once, loaded in place
// of the current plan, and deleted, renamed or imported in the dialog, which the file then
// follows. The dialog does not block; this object hears its one result. While it is open the
// back key presses its Close button. Main thread only.
class SavedFlightPlansDialog : public ILoadSaveSettingsCallback {
 public:
  // loaded: called once a plan has been loaded and its guidance brought up to date, so that
  // what shows the plan can show its figures at once.
  explicit SavedFlightPlansDialog(ICommonAppContext* context,
                                  std::function<void()> loaded = nullptr);
  // Takes a dialog still open out of the GUI: it must not report to this object after it.
  ~SavedFlightPlansDialog() override;
  SavedFlightPlansDialog(const SavedFlightPlansDialog&) = delete;
  SavedFlightPlansDialog& operator=(const SavedFlightPlansDialog&) = delete;

  // Opens the dialog ("Saved Flight Plans", import and export through "Logs/fpl.ini"); the one
  // open already when there is one; null without a procedure manager or a device.
  LoadSaveSettingsDialog* open();
  // The open dialog, null while none is open.
  LoadSaveSettingsDialog* getOpenDialog() const { return dialog; }

  void OnResult(LoadSaveSettingsDialog* dialog, IniFile* ini, Action action, const char* name,
                bool iniDirty) override;

 private:
  ICommonAppContext* context;
  std::function<void()> loaded;
  LoadSaveSettingsDialog* dialog = nullptr;
};

#endif
