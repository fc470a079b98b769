#ifndef NOSTARTDIALOGS_H_INCLUDED
#define NOSTARTDIALOGS_H_INCLUDED

// While one lives, a Context starts with the stored set-up, as "Use Last Settings" keeps it: no
// profile chooser and no preference dialog. The overrides that were set before are given back
// when it goes, so other tests of the same program keep theirs.

#include "Context.h"

#include <functional>

class NoStartDialogs {
 public:
  NoStartDialogs()
      : chooser(Context::profileChooserOverride()),
        preferences(Context::preferenceDialogOverride()) {
    Context::profileChooserOverride() = [](IniFile*) {};
    Context::preferenceDialogOverride() = [](bool, bool) {};
  }
  ~NoStartDialogs() {
    Context::profileChooserOverride() = chooser;
    Context::preferenceDialogOverride() = preferences;
  }
  NoStartDialogs(const NoStartDialogs&) = delete;
  NoStartDialogs& operator=(const NoStartDialogs&) = delete;

 private:
  std::function<void(IniFile*)> chooser;
  std::function<void(bool, bool)> preferences;
};

#endif
