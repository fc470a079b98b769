#ifndef STDPROGRESSCALLBACK_H_INCLUDED
#define STDPROGRESSCALLBACK_H_INCLUDED

#include "IProgressCallback.h"

class ICommonAppContext;

// The panel manager's standard loading callback: each step shows "Please wait..." on the
// whole screen.
class StdProgressCallback : public IProgressCallback {
 public:
  explicit StdProgressCallback(ICommonAppContext* context) : context(context) {}
  void nextStep() override;

 private:
  ICommonAppContext* context;
};

#endif
