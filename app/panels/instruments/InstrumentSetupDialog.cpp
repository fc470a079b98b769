/*
 * Turns a list of fields into an IniEditor and runs it in the panel manager's setup loop. Without
 * a panel manager the loop stays as default-constructed.
 */
#include "InstrumentSetupDialog.h"

#include "IPanelFactory.h"
#include "IniEditor.h"
#include "PanelManager.h"
#include "PanelServices.h"

bool runInstrumentSetupDialog(ICommonAppContext* context, IniFile* ini, const std::string& section,
                              const std::vector<InstrumentSetupField>& fields,
                              bool screenChangeCancels) {
  const irr::s32 count = irr::s32(fields.size());
  // The editor takes the four arrays.
  auto* keys = new std::string[fields.size()];
  auto* labels = new std::string[fields.size()];
  auto* defaults = new std::string[fields.size()];
  auto* types = new CommonIniEditor::ValueType[fields.size()];
  // The arrays run in parallel: index i describes the same option in each.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    keys[i] = fields[i].key;
    labels[i] = fields[i].label;
    defaults[i] = fields[i].defaultValue;
    types[i] = fields[i].type;
  }
  auto* editor = new IniEditor(context, section, count, keys, labels, defaults, types, nullptr);
  PanelSetupLoop loop;
  PanelServices* services = panelServices(context);
  if (services && services->getPanelManager()) loop = services->getPanelManager()->getSetupLoop();
  if (!screenChangeCancels && loop.yieldAndUpdate) {
    // The function is copied first, since the lambda replaces the member and would otherwise call
    // itself. Its work still runs, but the loop sees 0 whatever it returned.
    std::function<int()> yield = loop.yieldAndUpdate;
    loop.yieldAndUpdate = [yield] {
      yield();
      return 0;
    };
  }
  return runPanelSetupEditor(context, editor, ini, loop);
}
