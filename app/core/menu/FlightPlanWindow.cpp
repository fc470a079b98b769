/*
 * Shows the flight plan as a list of legs with its remaining distance, time and fuel, and turns
 * clicks into changes of the plan. The plan itself stays in the ProcedureManager; the list is only
 * a copy, refilled from it, whose row numbers serve as leg indices. The constructor builds the
 * widgets hidden, and onOpened fills them. After that, processEvent and onButton change the plan,
 * have its course list recalculated and then refresh what is shown. Questions and saved plans
 * answer later, through an event or a callback, not as a return value.
 */
#include "FlightPlanWindow.h"

#include "CMBox.h"
#include "Context.h"
#include "FlightPlanFigures.h"
#include "IProcedure.h"
#include "InstrumentReadings.h"
#include "IrrCompat.h"
#include "ManualPage.h"
#include "PanelManager.h"
#include "ProcedureManager.h"
#include "SavedFlightPlansDialog.h"
#include "SensorManager.h"
#include "Skin.h"
#include "StringUtils.h"
#include "UnitConverter.h"
#include "records/GroundSpeed_Data.h"

#include <cmath>

using irr::s32;
using irr::core::rect;

namespace {

// The edit-box ids pick the input system's validators: whole and decimal numbers.
constexpr s32 WHOLE_NUMBER_BOX = -1;
constexpr s32 DECIMAL_NUMBER_BOX = -2;

// Looks the style up in the current skin; without a panel manager or skin it gives -1, the id that
// the plain buttons here use too.
s32 planButtonStyle(Context* context, const char* name) {
  Skin* skin = context->panelManager ? context->panelManager->getSkin() : nullptr;
  return skin ? skin->getButtonStyle(name) : -1;
}

}  // namespace

FlightPlanWindow::FlightPlanWindow(MenuHost& host) : MenuWindow(host) {
  build();
  // A loaded plan shows its totals at once, not only at the next opening of the window.
  savedPlans = std::make_unique<SavedFlightPlansDialog>(host.getContext(), [this] {
    // A hidden window needs no refresh, because onOpened refills the rows and figures anyway.
    if (!compat::isTrulyVisible(window)) return;
    updateProcedureListBox();
    updateProcInfos();
  });
}

FlightPlanWindow::~FlightPlanWindow() {
  // The saved-plans dialog goes first: it must not report to a window that is gone.
  savedPlans.reset();
  // remove() detaches the window from the GUI tree, and drop() gives back the reference taken by
  // grab() in build().
  if (window) {
    window->remove();
    window->drop();
  }
}

// Lays out rows of height h: the texts and boxes are measured from the top, the buttons from the
// bottom, and the list gets what lies between. With h = 40 and H = 600 the list spans 145 to 455,
// "Saved Flight Plans" 460 to 500, the next button row 505 to 545 and the last 550 to 590.
void FlightPlanWindow::build() {
  Context* context = host.getContext();
  irr::gui::IGUIEnvironment* env = context->getIrrlichtDevice()->getGUIEnvironment();
  const MenuGeometry& g = host.getGeometry();
  const s32 S = g.sideWidth;
  const s32 h = context->getRecommendedButtonHeight();
  // The type is written out in full because inside the class the plain name finds the member, not
  // the using declaration above.
  rect = irr::core::rect<s32>(0, g.topBarBottom, S + 20, g.bottomBarTop - 1);
  const s32 H = rect.getHeight();
  const s32 half = (S + 20) / 2;
  const s32 right = 2 * (half - 5);

  window = env->addWindow(rect, false, L"", nullptr, -1);
  // Holds a reference of its own, so that the pointer stays valid until the destructor drops it,
  // even if the GUI lets go of the window earlier.
  window->grab();
  window->setDrawTitlebar(false);
  window->getCloseButton()->setVisible(false);

  w.totalDistance =
      env->addStaticText(L"Total distance: n/A", {10, 10, S + 10, h + 10}, false, false, window);
  w.etapLabel =
      env->addStaticText(L"ETAP at ", {10, h + 15, S / 4 + 10, 2 * h + 15}, false, false, window);
  w.etapSpeed = env->addEditBox(L"0", {S / 4 + 10, h + 15, S / 2 + 5, 2 * h + 15}, true, window,
                                WHOLE_NUMBER_BOX);
  const std::wstring speedLabel =
      context->unitConverter ? context->unitConverter->getDefaultUnitLabel(units::SPEED) : L"";
  w.etapValue = env->addStaticText((speedLabel + L": n/A").c_str(),
                                   {S / 2 + 10, h + 15, S + 10, 2 * h + 15}, false, false, window);
  w.efapLabel = env->addStaticText(L"EFAP at ", {10, 2 * h + 20, S / 4 + 10, 3 * h + 20}, false,
                                   false, window);
  w.efapFlow = env->addEditBox(L"0", {S / 4 + 10, 2 * h + 20, S / 2 + 5, 3 * h + 20}, true, window,
                               DECIMAL_NUMBER_BOX);
  w.efapValue = env->addStaticText(L"/h: n/A", {S / 2 + 10, 2 * h + 20, S + 10, 3 * h + 20}, false,
                                   false, window);
  w.procedures = env->addListBox({10, 3 * h + 25, S + 10, H - 3 * h - 25}, window, -1, true);
  w.procedures->setItemHeight(h);
  w.savedPlans = env->addButton({10, H - 3 * h - 20, right, H - 2 * h - 20}, window, -1,
                                L"Saved Flight Plans");
  w.moveUp = env->addButton({10, H - 2 * h - 15, half - 5, H - h - 15}, window,
                            planButtonStyle(context, "upNormal"));
  w.help = env->addButton({half + 5, H - 2 * h - 15, right, H - h - 15}, window, -1, L"Help");
  w.moveDown = env->addButton({10, H - h - 10, half - 5, H - 10}, window,
                              planButtonStyle(context, "downNormal"));
  w.deleteProc = env->addButton({half + 5, H - h - 10, right, H - 10}, window,
                                planButtonStyle(context, "cancellation"), L"Delete");
  window->setVisible(false);
}

// The order matters: the speed box must be filled before updateProcInfos, which reads its text to
// work out time and fuel.
void FlightPlanWindow::onOpened() {
  Context* context = host.getContext();
  context->getIrrlichtDevice()->getGUIEnvironment()->setFocus(window);
  updateProcedureListBox();
  // The speed box starts from the current ground speed in the display unit.
  const auto* record = static_cast<const GroundSpeed_Data*>(
      defaultReading(context->sensorManager, ISensorData::GROUNDSPEED_DATA));
  const double knots = record ? record->groundSpeed : 0.0;
  const uint32_t unit = context->unitConverter
                            ? context->unitConverter->getDefaultUnit(units::SPEED)
                            : uint32_t(units::KNOTS);
  const double shown = knots * units::UnitConverter::speedFactors[unit][units::KNOTS];
  // llround has no defined result for NaN or infinity, so such a reading is shown as 0. The box
  // takes whole numbers only: 10 knots shown in km/h are 18.52 and become 19.
  w.etapSpeed->setText(std::to_wstring(std::isfinite(shown) ? std::llround(shown) : 0LL).c_str());
  updateProcInfos();
  // The banner keeps clear of the buttons from "Saved Flight Plans" down to the bottom bar.
  w.savedPlans->updateAbsolutePosition();
  if (context->panelManager) {
    context->panelManager->updateNonMessageYArea(
        w.savedPlans->getAbsolutePosition().UpperLeftCorner.Y, host.getGeometry().bottomBarTop);
  }
}

// An empty plan is recognised by the manager's null procedure, an object that stands for "no leg",
// and not by a null pointer. In that case the list stays cleared and disabled together with the
// move and delete buttons.
void FlightPlanWindow::updateProcedureListBox() {
  ProcedureManager* plan = host.getContext()->procedureManager;
  w.procedures->clear();
  const bool legs = plan && plan->getCurrentProcedure() != plan->getNullProcedure();
  for (irr::gui::IGUIElement* e : {static_cast<irr::gui::IGUIElement*>(w.moveUp),
                                   static_cast<irr::gui::IGUIElement*>(w.moveDown),
                                   static_cast<irr::gui::IGUIElement*>(w.deleteProc),
                                   static_cast<irr::gui::IGUIElement*>(w.procedures)}) {
    e->setEnabled(legs);
  }
  if (!legs) return;
  const IProcedure* current = plan->getCurrentProcedure();
  for (const IProcedure* leg : plan->getProcedures()) {
    const irr::u32 row = w.procedures->addItem(convertUtf8ToWString(leg->getName()).c_str());
    // clear() has dropped the selection, so it is set again on the row of the active leg.
    if (leg == current) w.procedures->setSelected(s32(row));
  }
}

void FlightPlanWindow::updateProcInfos() {
  Context* context = host.getContext();
  ProcedureManager* plan = context->procedureManager;
  if (!plan || !context->unitConverter) return;
  // Updating comes first, so that the active leg's remaining length is current when showFigures
  // reads it.
  plan->Update(false);
  showFigures();
}

// Legs before the active one are flown and do not count. The active leg adds its remaining length,
// each later one its total length. With legs of 5, 8 (active, 6 remaining), 12 and 20 NM, later is
// 32 and the distance 38 NM.
void FlightPlanWindow::showFigures() {
  Context* context = host.getContext();
  ProcedureManager* plan = context->procedureManager;
  if (!plan || !context->unitConverter) return;
  // An emptied plan reads "n/A": the figures of the removed legs must not stay as if valid.
  const bool empty = plan->getCurrentProcedure() == plan->getNullProcedure();
  double later = 0.0;
  bool afterActive = false;
  for (const IProcedure* leg : plan->getProcedures()) {
    if (empty) break;
    // Tested before the flag is set below, so the active leg is not counted a second time with its
    // total length.
    if (afterActive) later += leg->calcTotalLength();
    if (leg == plan->getCurrentProcedure()) afterActive = true;
  }
  // The negative length makes computeFlightPlanFigures return "n/A" in all three lines.
  const FlightPlanFigures figures = computeFlightPlanFigures(
      empty ? -1.0 : plan->getCurrentProcedure()->getLength(), later, w.etapSpeed->getText(),
      w.efapFlow->getText(), *context->unitConverter);
  w.totalDistance->setText(figures.distance.c_str());
  w.etapValue->setText(figures.etap.c_str());
  w.efapValue->setText(figures.efap.c_str());
}

void FlightPlanWindow::onProcedureChanged() {
  if (!compat::isTrulyVisible(w.procedures)) return;
  updateProcedureListBox();
  // The totals of removed legs must not stand.
  showFigures();
}

// Returns false for an event dealt with here and true for one left to others.
bool FlightPlanWindow::processEvent(const irr::SEvent& event) {
  if (event.EventType != irr::EET_GUI_EVENT) return true;
  const irr::SEvent::SGUIEvent& gui = event.GUIEvent;
  ProcedureManager* plan = host.getContext()->procedureManager;
  // The box is known only by its address, so the pointer is cleared with the answer; a later
  // element at the same address is then not taken for it.
  if (deleteProcBox && gui.Caller == deleteProcBox &&
      (gui.EventType == irr::gui::EGET_MESSAGEBOX_YES ||
       gui.EventType == irr::gui::EGET_MESSAGEBOX_NO)) {
    deleteProcBox = nullptr;
    if (gui.EventType == irr::gui::EGET_MESSAGEBOX_YES && plan) {
      plan->deleteCurrentProcedure();
      plan->calculateCourseList(true, false);
      updateProcedureListBox();
      updateProcInfos();
    }
    window->setVisible(true);
    return false;
  }
  if (gui.EventType == irr::gui::EGET_LISTBOX_CHANGED && gui.Caller == w.procedures) {
    if (plan) {
      // Rows are added in the order of getProcedures(), so the row number is the leg's index. The
      // rows need no refill here, since the list already shows the new selection.
      plan->setCurrentProcedure(w.procedures->getSelected());
      plan->calculateCourseList(true, false);
    }
    updateProcInfos();
    return false;
  }
  if (gui.EventType == irr::gui::EGET_EDITBOX_CHANGED &&
      (gui.Caller == w.etapSpeed || gui.Caller == w.efapFlow)) {
    updateProcInfos();
    return false;
  }
  if (gui.EventType == irr::gui::EGET_BUTTON_CLICKED && window->isVisible()) {
    return onButton(gui.Caller);
  }
  return true;
}

bool FlightPlanWindow::onButton(irr::gui::IGUIElement* caller) {
  Context* context = host.getContext();
  ProcedureManager* plan = context->procedureManager;
  // Up in the list means towards the start of the plan. The refill afterwards puts the rows in the
  // new order and selects the active leg again.
  if (caller == w.moveUp || caller == w.moveDown) {
    if (plan) {
      if (caller == w.moveUp)
        plan->moveCurrentProcedureBackwards();
      else
        plan->moveCurrentProcedureForwards();
      plan->calculateCourseList(true, false);
    }
    updateProcedureListBox();
    return false;
  }
  if (caller == w.help) {
    // The manual's loop may see the screen change, which rebuilds the menu and this window.
    // After a screen change this object is gone: nothing of it is touched afterwards.
    screenChangedDuring(*context, [] { ManualPage::open("FlightPlan.hti"); });
    return false;
  }
  if (caller == w.deleteProc) {
    // The question does not wait for its answer: the click returns at once, and Yes or No reaches
    // processEvent later with this box as the caller.
    deleteProcBox = new CMBox(context->getIrrlichtDevice(),
                              L"Do you really want to remove the selected Procedure?", 0.75f, 0.75f,
                              L"Yes", L"No");
    return false;
  }
  if (caller == w.savedPlans) {
    // A loaded plan is reported through the callback set in the constructor.
    savedPlans->open();
    return false;
  }
  return true;
}

std::unique_ptr<MenuWindow> makeFlightPlanWindow(MenuHost& host) {
  return std::make_unique<FlightPlanWindow>(host);
}
