// The procedure manager's new-leg dialog and the procedures window it runs in.
#include "ProcedureManager.h"

#include "CMBox.h"
#include "IChart.h"
#include "ICommonAppContext.h"
#include "PanelManager.h"
#include "PanelModalServices.h"
#include "PanelServices.h"
#include "ProcedureDialogLoop.h"
#include "ProcedureWindow.h"
#include "SearchBoxHandler.h"
#include "StringUtils.h"
#include "WindowClosing.h"

namespace {

const char* const HELP_PAGE = "ProcedureDialog.hti";

PanelManager* panelsOf(ICommonAppContext* context) {
  PanelServices* services = panelServices(context);
  return services ? services->getPanelManager() : nullptr;
}

// The overlay instruments in the upper right corner of a screen W wide: the attitude
// indicator in the corner, the compass to its left.
void setOverlays(PanelManager& panels, int W, bool on) {
  if (!on) {
    panels.setAttitudeIndicatorOverlay(false, nullptr);
    panels.setCompassOverlay(false, nullptr);
    return;
  }
  const irr::core::rect<int> attitude(W - W / 6 - 5, 10, W - 5, W / 6 + 10);
  const irr::core::rect<int> compass(W - W / 3 - 5, 10, W - W / 6 - 5, W / 6 + 10);
  panels.setAttitudeIndicatorOverlay(true, &attitude);
  panels.setCompassOverlay(true, &compass);
}

bool isClick(const irr::SEvent& event, const irr::gui::IGUIElement* button) {
  return button && event.EventType == irr::EET_GUI_EVENT &&
         event.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED &&
         event.GUIEvent.Caller == button;
}

}  // namespace

void ProcedureManager::createDialogParts() { initScreenRelated(); }

SearchBoxHandler* ProcedureManager::getSearchBox() const {
  PanelManager* panels = panelsOf(context);
  if (SearchBoxHandler* shared = panels ? panels->getSearchBoxHandler() : nullptr) return shared;
  if (!ownSearchBox) ownSearchBox = std::make_unique<SearchBoxHandler>(context);
  return ownSearchBox.get();
}

void ProcedureManager::initScreenRelated() {
  if (!context || !context->getIrrlichtDevice()) return;
  PanelServices* services = panelServices(context);
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  procedureWindow.reset();
  procedureWindow = std::make_unique<ProcedureWindow>(
      context, services && services->isPortrait(), panels ? panels->getSkin() : nullptr);
  ++windowBuilds;
}

void ProcedureManager::OnScreenChanged() {
  const bool visible = isProcedureWindowVisible();
  if (openDialog.save) openDialog.save();
  initScreenRelated();
  if (openDialog.restore) {
    openDialog.restore();
  } else if (visible && procedureWindow && procedureWindow->getWindow()) {
    irr::gui::IGUIWindow* window = procedureWindow->getWindow();
    window->setVisible(true);
    context->getIrrlichtDevice()->getGUIEnvironment()->setFocus(window);
  }
  for (IProcedureFactory* factory : factories) {
    if (factory) factory->OnScreenChanged();
  }
}

bool ProcedureManager::isProcedureWindowVisible() const {
  return procedureWindow && procedureWindow->getWindow() &&
         procedureWindow->getWindow()->isVisible();
}

void ProcedureManager::newProcedure(IChartElement* element, int chartIndex, bool flag) {
  PanelManager* panels = panelsOf(context);
  // One dialog at a time (the menu's F1 while it runs).
  if (!panels || !procedureWindow || !procedureWindow->getWindow() || isProcedureWindowVisible())
    return;
  irr::IrrlichtDevice* device = context->getIrrlichtDevice();
  // A definition without a widget the dialog needs: said, logged, and no dialog.
  auto reportMissing = [this, device](const std::string& what) {
    const std::string text = what + procedureWindow->getDefinitionFile() +
                             " lacks the element \"" + procedureWindow->getMissingIds().front() +
                             "\"";
    log(text + "\n");
    new CMBox(device, convertUtf8ToWString(text + "."), 0.75f, 0.75f, L"OK", nullptr, -1, -1,
              true);
  };
  if (!procedureWindow->getMissingIds().empty()) {
    reportMissing("The new-leg dialog cannot be shown: ");
    return;
  }
  const PanelManager::Environment& env = panels->getEnvironment();
  const bool accepted = panels->isAcceptMessagesEnabled();
  // The element may leave the chart's cache while the dialog runs: it is found again by index.
  const bool withElement = element != nullptr;
  unsigned boundBuild = 0;
  bool broken = false;
  SearchBoxHandler* searchBox = getSearchBox();

  // Shows the window of now with the search bound to its widgets; false when it lacks one.
  auto bind = [&]() {
    ProcedureWindow& w = *procedureWindow;
    boundBuild = windowBuilds;
    if (!w.getMissingIds().empty()) return false;
    w.getWindow()->setVisible(true);
    device->getGUIEnvironment()->getRootGUIElement()->bringToFront(w.getWindow());
    setKeyCloseButton(w.getWindow(), w.bcancel);
    setOverlays(*panels, w.getWidth(), true);
    IChart* database = chart();
    IChartElement* target =
        withElement ? (database ? database->getChartElement(chartIndex) : element) : nullptr;
    searchBox->init(target, chartIndex, w.edest, w.ldest, w.tdistbearing, w.cpos, w.brecent,
                    w.bnrst, w.bdirect, w.lprocedures, w.bintermediate, flag);
    device->getGUIEnvironment()->setFocus(w.edest);
    return true;
  };
  bind();
  // What the pilot entered, carried over a screen change into the new window.
  struct Entered {
    bool taken = false;
    std::wstring text;
    irr::s32 result = -1, offer = -1;
    bool position = false;
  } entered;
  openDialog.save = [&]() {
    const ProcedureWindow& w = *procedureWindow;
    entered = Entered();
    if (boundBuild != windowBuilds || !w.getMissingIds().empty()) return;
    entered = {true, w.edest->getText(), w.ldest->getSelected(), w.lprocedures->getSelected(),
               w.cpos->isChecked()};
  };
  openDialog.restore = [&]() {
    // The search points at the freed widgets until it is bound again.
    if (!bind()) {
      broken = true;
      return;
    }
    ProcedureWindow& w = *procedureWindow;
    if (!entered.taken) return;
    w.cpos->setChecked(entered.position);
    if (entered.text != w.edest->getText()) {
      w.edest->setText(entered.text.c_str());
      searchBox->calculateDestination(nullptr, SearchBoxHandler::NO_ELEMENT);
    }
    if (entered.result >= 0 && entered.result < irr::s32(w.ldest->getItemCount()) &&
        entered.result != w.ldest->getSelected()) {
      w.ldest->setSelected(entered.result);
      searchBox->calculateProcedures();
    }
    if (entered.position) searchBox->calculateProcedures();
    if (entered.offer >= 0 && entered.offer < irr::s32(w.lprocedures->getItemCount()))
      w.lprocedures->setSelected(entered.offer);
  };
  panels->setAcceptMessagesEnabled(false);
  log("New-leg dialog shown\n");

  // The selected offer's setup; true when its leg went into the plan (the dialog is done).
  auto setUp = [&](IndicatedProcedure offer) {
    IProcedureFactory* factory = offer.factory;
    if (!factory) return false;
    IChart* database = chart();
    int answer = 0;
    {
      // No screen change while the factory's own dialog runs.
      const ResizeHold hold(env);
      answer = factory->setup(offer, database ? database->getChartElement(offer.chartIndex)
                                              : nullptr);
    }
    if (answer == 0) {
      setOverlays(*panels, procedureWindow->getWidth(), true);
      return false;
    }
    searchBox->finish();
    procedureWindow->getWindow()->setVisible(false);
    setOverlays(*panels, 0, false);
    // Banners of the insertion ("Target not found") must reach the pilot.
    panels->setAcceptMessagesEnabled(accepted);
    IProcedure* leg = factory->Create();
    if (answer == 1) {
      addProcedureAfterCurrent(leg);
    } else {
      insertShortest(leg);
    }
    calculateCourseList(true, false);
    return true;
  };

  ProcedureDialog dialog;
  dialog.onEvent = [&](const irr::SEvent& event) {
    if (event.EventType != irr::EET_GUI_EVENT || broken) return DialogStep::Continue;
    ProcedureWindow& w = *procedureWindow;
    bool done = false;
    if (isClick(event, w.bcancel)) {
      done = true;
    } else if (isClick(event, w.bhelp)) {
      panels->showManualPage(HELP_PAGE);
    } else if (isClick(event, w.bnext)) {
      const IndicatedProcedure* offer = searchBox->getSelectedProcedure();
      if (offer && setUp(*offer)) return DialogStep::EndNow;
    }
    if (searchBox->processEvent(event)) {
      searchBox->finish();
      return DialogStep::EndNow;
    }
    return done ? DialogStep::EndAfterFrame : DialogStep::Continue;
  };
  dialog.beforeFrame = [&]() {
    // A new window the screen change did not bind: the search moves to its widgets.
    if (!broken && boundBuild != windowBuilds && !bind()) broken = true;
    if (broken) {
      reportMissing("The new-leg dialog ends: ");
      return DialogStep::EndNow;
    }
    return DialogStep::Continue;
  };
  dialog.survivesScreenChange = true;
  dialog.window = [this]() -> irr::gui::IGUIElement* {
    return procedureWindow ? procedureWindow->getWindow() : nullptr;
  };
  dialog.renderOverGUI = [&]() {
    if (!panels->isManualVisible() && !broken) searchBox->renderPreview(procedureWindow->previewBox);
  };
  runProcedureDialog(context, dialog);
  openDialog = OpenDialog();

  panels->setAcceptMessagesEnabled(accepted);
  setOverlays(*panels, 0, false);
  if (procedureWindow && procedureWindow->getWindow()) procedureWindow->getWindow()->setVisible(false);
}
