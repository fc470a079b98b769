#ifndef INSTRUMENTSETUPDIALOG_H_INCLUDED
#define INSTRUMENTSETUPDIALOG_H_INCLUDED

#include "CommonIniEditor.h"

#include <string>
#include <vector>

class ICommonAppContext;
class IniFile;

// One option of an instrument kind as its settings dialog shows it.
struct InstrumentSetupField {
  std::string key;
  std::string label;
  std::string defaultValue;
  CommonIniEditor::ValueType type;
};

// The settings dialog of the dial instruments: an editor over the section with these fields (no
// help page), run in the panel manager's modal loop while the window is open and the editor
// shows. screenChangeCancels: a change of the screen size closes the dialog as Cancel; otherwise
// the dialog stays through it. True when it ended with OK (the editor wrote the values).
bool runInstrumentSetupDialog(ICommonAppContext* context, IniFile* ini, const std::string& section,
                              const std::vector<InstrumentSetupField>& fields,
                              bool screenChangeCancels);

#endif
