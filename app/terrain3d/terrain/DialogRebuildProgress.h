#ifndef DIALOGREBUILDPROGRESS_H_INCLUDED
#define DIALOGREBUILDPROGRESS_H_INCLUDED

#include "ITerrainRebuildProgress.h"

#include <functional>

class ProgressDialog;

// The program's progress dialog (with its Cancel button) as the rebuild's progress; the status
// lines between the passes go to `showStateText` (the terrain service's full-screen text).
class DialogRebuildProgress : public ITerrainRebuildProgress {
 public:
  explicit DialogRebuildProgress(ProgressDialog* dialog,
                                 std::function<void(const wchar_t*)> showStateText = nullptr)
      : dialog(dialog), showStateText(std::move(showStateText)) {}

  bool renderAll(const wchar_t* text, double fraction) override;
  void showState(const wchar_t* text) override;

 private:
  ProgressDialog* dialog;
  std::function<void(const wchar_t*)> showStateText;
};

#endif
