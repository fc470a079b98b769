// Stands in for the custom chart element window until it exists: "Edit Charts" opens the
// user's chart elements through choosers.
#include "Context.h"
#include "IChart.h"
#include "IChartElementFactory.h"
#include "PanelManager.h"
#include "ProcedureManager.h"
#include "StringUtils.h"

void Context::openChartElementsStandIn() {
  IChart* chart = panelManager ? panelManager->getChart() : nullptr;
  if (!chart) return;
  // Row 0 is "New", row i the user element -i, the last row "Cancel".
  std::vector<std::wstring> labels = {L"New"};
  const int count = chart->getCustomElementCount();
  for (int i = 1; i <= count; ++i) {
    const IChartElement* element = chart->getChartElement(-i);
    // A file that yields no element still has its number: it can be removed.
    labels.push_back(element ? convertUtf8ToWString(element->getIndicatedLabel(true, unitConverter))
                             : L"(unreadable) e-" + std::to_wstring(i) + L".ini");
  }
  labels.push_back(L"Cancel");
  const irr::s32 choice = runChooseFromListDialog(std::vector<irr::s32>(labels.size(), -1), labels,
                                                  L"Chart Elements", 4, 0);
  if (choice < 0 || choice > count) return;

  if (choice == 0) {
    std::vector<std::wstring> kinds;
    std::vector<IChartElementFactory*> factories;
    for (int type = 0; type < IChartElement::INVALID; ++type) {
      IChartElementFactory* factory = chart->getChartElementFactory(IChartElement::Type(type));
      if (!factory) continue;
      kinds.push_back(factory->getName());
      factories.push_back(factory);
    }
    kinds.push_back(L"Cancel");
    const irr::s32 kind =
        runChooseFromListDialog(std::vector<irr::s32>(kinds.size(), -1), kinds, L"New", 4, 0);
    if (kind >= 0 && size_t(kind) < factories.size()) {
      editChartElement(factories[size_t(kind)], chart, true, 0);
    }
    return;
  }

  const int index = -choice;
  const std::vector<std::wstring> actions = {L"Edit", L"Remove", L"Cancel"};
  const irr::s32 action = runChooseFromListDialog(std::vector<irr::s32>(actions.size(), -1),
                                                  actions, labels[size_t(choice)], 4, 0);
  if (action == 0) {
    // The chooser may have run many frames: ask for the element again.
    const IChartElement* element = chart->getChartElement(index);
    IChartElementFactory* factory = element ? chart->getChartElementFactory(element->getType())
                                            : nullptr;
    if (factory) editChartElement(factory, chart, false, index);
  } else if (action == 1) {
    chart->deleteCustomChartElement(index);
    // The flight plan may refer to the element by its number, which another element may now
    // carry.
    if (procedureManager) procedureManager->deleteAllProcedures();
    if (panelManager) panelManager->OnChartChanged();
  }
}

void Context::editChartElement(IChartElementFactory* factory, IChart* chart, bool isNew,
                               int index) {
  const bool accepted = panelManager && panelManager->isAcceptMessagesEnabled();
  if (panelManager) panelManager->setAcceptMessagesEnabled(false);
  factory->edit(chart, isNew, index, nullptr);
  if (panelManager) panelManager->setAcceptMessagesEnabled(accepted);
}
