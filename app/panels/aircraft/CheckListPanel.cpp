/*
 * Shows and manages the checklists of a chosen aircraft through three linked controls: the chooser
 * decides what the checklist box lists, and the selection there decides what the item box shows.
 * The boxes must therefore be refilled in that order after every change. GUI events drive the
 * changes: New and Edit run the profile's modal editor at once, while Remove only opens a question
 * and deletes when its Yes event arrives later. The elements belong to the GUI root rather than to
 * the panel, so the panel itself places, hides and removes them.
 */
#include "CheckListPanel.h"

#include "AircraftManager.h"
#include "CMBox.h"
#include "Drawer2D.h"
#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "PanelModalServices.h"
#include "Skin.h"
#include "StringUtils.h"

namespace {

irr::gui::IGUIStaticText* addCentredLabel(irr::gui::IGUIEnvironment* env, const wchar_t* text) {
  irr::gui::IGUIStaticText* label =
      env->addStaticText(text, irr::core::rect<irr::s32>(), false, false, nullptr, -1, false);
  label->setTextAlignment(irr::gui::EGUIA_CENTER, irr::gui::EGUIA_CENTER);
  return label;
}

// Before the first render panelRect is the empty rectangle at the origin, so only the point (0, 0)
// counts as inside.
bool inside(const irr::core::rect<int>& r, int x, int y) {
  return x >= r.UpperLeftCorner.X && x <= r.LowerRightCorner.X && y >= r.UpperLeftCorner.Y &&
         y <= r.LowerRightCorner.Y;
}

}  // namespace

CheckListPanel::CheckListPanel(ICommonAppContext* context, AircraftManager* aircraft)
    : context(context), aircraft(aircraft), guienv(context->getIrrlichtDevice()->getGUIEnvironment()) {
  const irr::s32 Bh = context->getRecommendedButtonHeight();
  // The elements start without a size; render gives them their places.
  const irr::core::rect<irr::s32> none;
  titleLabel = addCentredLabel(guienv, L"Checklist: ");
  aircraftLabel = addCentredLabel(guienv, L"for aircraft: ");
  aircraftChooser = guienv->addComboBox(none, nullptr, -1);
  helpButton = guienv->addButton(none, nullptr, -1, L"Help");
  checkListBox = guienv->addListBox(none, nullptr, -1, true);
  checkListBox->setItemHeight(Bh);
  newButton = guienv->addButton(none, nullptr, -1, L"New");
  editButton = guienv->addButton(none, nullptr, -1, L"Edit");
  removeButton = guienv->addButton(none, nullptr, -1, L"Remove");
  itemBox = guienv->addListBox(none, nullptr, -1, true);
  itemBox->setItemHeight(Bh);
  setVisible(false);
  if (aircraft && aircraft->getAircraftCount() > 0) {
    // Entries are added in index order because chosenAircraft uses the chooser's position directly
    // as the aircraft index.
    for (int i = 0; i < aircraft->getAircraftCount(); ++i)
      aircraftChooser->addItem(convertUtf8ToWString(aircraft->getAircraft(i)->name).c_str());
    const int current = aircraft->getCurrentAircraftIndex();
    // Irrlicht's combo box selects its first entry by itself when filled, so having no valid
    // current aircraft must be set explicitly as -1.
    aircraftChooser->setSelected(current >= 0 && current < aircraft->getAircraftCount() ? current : -1);
  }
  // Both fills read the chooser's selection, so they come after it is set.
  fillCheckListBox();
  fillCheckListViewBox();
}

CheckListPanel::~CheckListPanel() {
  // The elements hang on the GUI root and would stay on the screen after the panel is gone.
  for (irr::gui::IGUIElement* e : elements()) e->remove();
}

// The one list behind showing, enabling and removing: an element left out of it would miss all
// three.
std::array<irr::gui::IGUIElement*, 9> CheckListPanel::elements() const {
  return {titleLabel, aircraftLabel, aircraftChooser, helpButton, checkListBox,
          newButton,  editButton,    removeButton,    itemBox};
}

void CheckListPanel::setVisible(bool visible) {
  for (irr::gui::IGUIElement* e : elements()) e->setVisible(visible);
}

void CheckListPanel::setEnabled(bool enabled) {
  for (irr::gui::IGUIElement* e : elements()) e->setEnabled(enabled);
}

void CheckListPanel::OnPageChange() {
  setVisible(false);
}

void CheckListPanel::OnHideGUI() {
  setVisible(false);
}

Aircraft* CheckListPanel::chosenAircraft() const {
  const irr::s32 chosen = aircraftChooser->getSelected();
  return chosen < 0 || !aircraft ? nullptr : aircraft->getAircraft(chosen);
}

// Selects the first checklist, whatever was selected before. Selecting from code raises no list
// box event in Irrlicht, so callers must run fillCheckListViewBox afterwards or the items of the
// former selection stay on show.
void CheckListPanel::fillCheckListBox() {
  checkListBox->clear();
  if (aircraftChooser->getSelected() < 0) {
    for (irr::gui::IGUIElement* button : {newButton, editButton, removeButton}) button->setVisible(false);
    return;
  }
  Aircraft* chosen = chosenAircraft();
  if (!chosen) return;
  for (irr::gui::IGUIElement* button : {newButton, editButton, removeButton}) button->setVisible(true);
  for (const CheckList& list : chosen->checkLists) checkListBox->addItem(convertUtf8ToWString(list.name).c_str());
  if (checkListBox->getItemCount() > 0) checkListBox->setSelected(0);
}

void CheckListPanel::fillCheckListViewBox() {
  itemBox->clear();
  Aircraft* chosen = chosenAircraft();
  // With no checklists the selection is -1; a null result leaves the item box empty.
  const CheckList* list = chosen ? chosen->getCheckList(checkListBox->getSelected()) : nullptr;
  if (!list) return;
  for (const std::string& item : list->items) itemBox->addItem(convertUtf8ToWString(item).c_str());
  if (itemBox->getItemCount() > 0) itemBox->setSelected(0);
}

void CheckListPanel::render(irr::core::rect<int> rect) {
  irr::video::IVideoDriver* driver = context->getIrrlichtDevice()->getVideoDriver();
  // The skin is reached through the aircraft manager's editor host; when a link of that chain is
  // null, the fixed dark colour takes its place.
  Skin* skin = aircraft && aircraft->getEditorHost().panels
                   ? aircraft->getEditorHost().panels->getEnvironment().skin
                   : nullptr;
  driver->draw2DRectangle(skin ? skin->getBackgroundColor() : Skin::bgColor[Skin::DARK], rect);
  // Kept for processEvent, which tests mouse positions against the rectangle drawn last.
  panelRect = rect;
  const int x0 = rect.UpperLeftCorner.X, y0 = rect.UpperLeftCorner.Y;
  const int x1 = rect.LowerRightCorner.X, y1 = rect.LowerRightCorner.Y;
  const double w = x1 - x0;
  const int Bh = context->getRecommendedButtonHeight();
  // Turns a fraction of the panel's width into a screen column: for a panel from 100 to 900, 0.25
  // gives 300.
  auto X = [x0, w](double f) { return int(x0 + f * w); };
  using R = irr::core::rect<irr::s32>;
  titleLabel->setRelativePosition(R(x0 + 1, y0 + 1, X(0.25), y0 + Bh + 1));
  aircraftLabel->setRelativePosition(R(X(0.25), y0 + 1, X(0.5), y0 + Bh + 1));
  aircraftChooser->setRelativePosition(R(X(0.5), y0 + 1, X(0.75), y0 + Bh + 1));
  helpButton->setRelativePosition(R(int(x0 + 0.75 * w + 10), y0 + 2, x1 - 1, y0 + Bh + 2));
  // The left column is measured from the bottom up, so the list takes the height the buttons
  // leave. For y from 0 to 600 and Bh 40 the list spans 45 to 465, New 470 to 510, Edit 515 to 555
  // and Remove 560 to 599.
  checkListBox->setRelativePosition(R(x0 + 1, y0 + Bh + 5, X(0.25), y1 - 3 * Bh - 15));
  newButton->setRelativePosition(R(x0 + 1, y1 - 3 * Bh - 10, X(0.25), y1 - 2 * Bh - 10));
  editButton->setRelativePosition(R(x0 + 1, y1 - 2 * Bh - 5, X(0.25), y1 - Bh - 5));
  removeButton->setRelativePosition(R(x0 + 1, y1 - Bh, X(0.25), y1 - 1));
  itemBox->setRelativePosition(R(int(x0 + 0.25 * w + 5), y0 + Bh + 5, x1 - 1, y1 - 1));
  // OnPageChange and OnHideGUI hide the elements; drawing the panel again is what brings them
  // back.
  setVisible(true);
  fitDropDownItemHeight(aircraftChooser, Bh);
}

bool CheckListPanel::processEvent(irr::SEvent event) {
  // Mouse events are judged by position alone; the work is done on the GUI events that the
  // elements send, and those are passed on as well.
  if (event.EventType == irr::EET_MOUSE_INPUT_EVENT)
    return !inside(panelRect, event.MouseInput.X, event.MouseInput.Y);
  if (event.EventType != irr::EET_GUI_EVENT) return true;
  const irr::gui::IGUIElement* caller = event.GUIEvent.Caller;
  switch (event.GUIEvent.EventType) {
    case irr::gui::EGET_BUTTON_CLICKED:
      onButton(caller);
      break;
    case irr::gui::EGET_LISTBOX_CHANGED:
      if (caller == checkListBox) fillCheckListViewBox();
      break;
    case irr::gui::EGET_COMBO_BOX_CHANGED:
      if (caller == aircraftChooser) {
        fillCheckListBox();
        fillCheckListViewBox();
      }
      break;
    case irr::gui::EGET_MESSAGEBOX_YES:
      // Other message boxes send the same event type, so only the Yes of this panel's own question
      // may delete.
      if (pendingConfirmation && caller == pendingConfirmation) {
        pendingConfirmation = nullptr;
        Aircraft* chosen = chosenAircraft();
        // The selection is read when the answer arrives. If nothing is selected, getCheckList
        // yields null and nothing is deleted or saved.
        const irr::s32 selected = checkListBox->getSelected();
        if (chosen && chosen->getCheckList(selected)) {
          chosen->removeCheckList(selected);
          aircraft->saveAircraftsReporting();
          fillCheckListBox();
          fillCheckListViewBox();
        }
      }
      break;
    default:
      break;
  }
  return true;
}

void CheckListPanel::onButton(const irr::gui::IGUIElement* caller) {
  Aircraft* chosen = chosenAircraft();
  if (caller == newButton && chosen) {
    // The editor works on a checklist that already exists in the profile, so an empty one is
    // created first and taken out again if the user cancels. Nothing is saved in that case.
    const int index = chosen->createCheckList();
    if (chosen->editCheckList(index)) {
      saveAndRefresh();
    } else {
      chosen->removeCheckList(index);
    }
  } else if (caller == editButton && chosen) {
    if (chosen->editCheckList(checkListBox->getSelected())) saveAndRefresh();
  } else if (caller == helpButton && aircraft && aircraft->getEditorHost().panels) {
    aircraft->getEditorHost().panels->showManualPage("Checklists.hti");
  } else if (caller == removeButton) {
    // Only asks; the deletion is in processEvent, which recognises the answer by this pointer.
    pendingConfirmation = new CMBox(context->getIrrlichtDevice(),
                                    L"Do you really want to delete the selected Checklist?", 0.75f,
                                    0.75f, L"Yes", L"No");
  }
}

// Callers must have a chosen aircraft: chosenAircraft returns one only when the manager is not
// null, which makes the unchecked use of it here valid.
void CheckListPanel::saveAndRefresh() {
  aircraft->saveAircraftsReporting();
  const irr::s32 chosen = aircraftChooser->getSelected();
  fillCheckListBox();
  fillCheckListViewBox();
  aircraftChooser->setSelected(chosen);
}

// --- Factory

CheckListPanelFactory::CheckListPanelFactory(ICommonAppContext* context, AircraftManager* aircraft)
    : IPanelFactory(context, "media/checkPreview.png"), aircraft(aircraft) {}

void CheckListPanelFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  (void)ini;
  (void)section;
}

bool CheckListPanelFactory::setup(IniFile* ini, std::string section) {
  ini->set(section, "SensorCount", "0");
  return true;
}

IPanel* CheckListPanelFactory::Create() {
  IPanel* panel = new CheckListPanel(context, aircraft);
  // Set after construction, so the panel's constructor cannot use its factory.
  panel->factory = this;
  return panel;
}

void CheckListPanelFactory::renderPreview(irr::core::rect<int> rect) {
  // Without a picture or a drawer the preview area is left as it is.
  if (!preview || !context->getDrawer()) return;
  context->getDrawer()->draw(preview, rect.UpperLeftCorner,
                             irr::core::vector2di(rect.getWidth(), rect.getHeight()));
}
