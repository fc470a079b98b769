/*
 * Shows the same waiting message at each step, through the context's device.
 */
#include "StdProgressCallback.h"

#include "GUIUtils.h"
#include "ICommonAppContext.h"

void StdProgressCallback::nextStep() {
  showState(context->getIrrlichtDevice(), L"Please wait...");
}
