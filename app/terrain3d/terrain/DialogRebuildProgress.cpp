/*
 * Passes rebuild progress to the dialog; without a dialog, renderAll reports no cancel.
 */
#include "DialogRebuildProgress.h"

#include "ProgressDialog.h"

bool DialogRebuildProgress::renderAll(const wchar_t* text, double fraction) {
  return dialog && dialog->renderAll(text, fraction);
}

void DialogRebuildProgress::showState(const wchar_t* text) {
  if (showStateText) showStateText(text);
}
