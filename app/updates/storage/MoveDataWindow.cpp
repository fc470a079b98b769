/*
 * The window is built hidden from a definition file, filled with the storage locations and shown
 * on request. GUI events enter through processEvent, which refreshes the texts or starts move;
 * move then leads DataMover through its steps, asking or telling the user what each one returns.
 * The check boxes are the only record of the chosen kind, and the selected row of the list doubles
 * as the index into storageLocations. If the window could not be built, moveWindow is null and
 * show, isVisible and processEvent do nothing.
 */
#include "MoveDataWindow.h"

#include "UpdateManager.h"

#include "CMBox.h"
#include "ElementBinder.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "HumanReadableSpace.h"
#include "IniFile.h"
#include "ModalFrame.h"
#include "StringUtils.h"

#include <irrlicht.h>

#include <algorithm>
#include <iostream>
#include <iterator>

using namespace irr;

namespace {

const char kMoveFile[] = "media/GUI/moveUpdates.gui";

// The mover is taken by value, so the path function is filled in on a copy and a getPath it
// already has wins.
DataMover::Environment withPaths(DataMover::Environment mover,
                                 const std::function<std::string(const std::string&)>& getPath) {
  if (!mover.getPath) mover.getPath = getPath;
  return mover;
}

void setText(gui::IGUIStaticText* text, const std::wstring& value) {
  if (text) text->setText(value.c_str());
}

}  // namespace

// env is declared before mover and therefore initialised first; the mover's initialiser reads it,
// so the two members must keep that order.
MoveDataWindow::MoveDataWindow(Environment environment)
    : env(std::move(environment)), mover(withPaths(env.mover, env.getPath)) {
  if (!env.device) return;
  // Held until the window is removed, even by an owner that outlives the screen.
  env.device->grab();
  if (!addFullscreenGUIWindow(env.device, env.getPath(kMoveFile), moveWindow, moveGUI)) {
    std::cerr << kMoveFile << " is missing or has no elements: no move-data window" << std::endl;
    return;
  }
  // An element that is missing or of another kind stays null; every use checks for it.
  ElementBinder elements(*moveGUI);
  elements.bind(terrainCheck, "TerrainC", gui::EGUIET_CHECK_BOX);
  elements.bind(imageCheck, "ImageC", gui::EGUIET_CHECK_BOX);
  elements.bind(chartCheck, "ChartC", gui::EGUIET_CHECK_BOX);
  elements.bind(locationText, "LocationText", gui::EGUIET_STATIC_TEXT);
  elements.bind(freeText, "FreeText", gui::EGUIET_STATIC_TEXT);
  elements.bind(locationList, "cLocList", gui::EGUIET_COMBO_BOX);
  elements.bind(newFreeText, "newFreeText", gui::EGUIET_STATIC_TEXT);
  elements.bind(moveButton, "Move", gui::EGUIET_BUTTON);
  elements.bind(moveCloseButton, "Close", gui::EGUIET_BUTTON);
  for (const ElementBinder::Fault& fault : elements.getFaults())
    std::cerr << kMoveFile << ": no " << fault.id << std::endl;
  // The rows are added in the vector's order and must stay so, because updateSpace and move use
  // the selected row directly as an index. The locations are read only here, so the space figures
  // date from construction.
  if (env.storageLocations) storageLocations = env.storageLocations();
  if (locationList) {
    for (const StorageLocation& location : storageLocations)
      locationList->addItem(convertUtf8ToWString(location.label).c_str());
  }
  updateSpace();
  moveWindow->setVisible(false);
}

MoveDataWindow::~MoveDataWindow() {
  // The widgets first, while their window still exists.
  moveGUI.reset();
  // The window goes before the device reference is dropped, since that reference may be the last
  // thing keeping the device and its GUI alive.
  if (moveWindow) moveWindow->remove();
  if (env.device) env.device->drop();
}

gui::IGUICheckBox* MoveDataWindow::getCheck(DataKind kind) const {
  switch (kind) {
    case DataKind::Terrain: return terrainCheck;
    case DataKind::Images: return imageCheck;
    default: return chartCheck;
  }
}

bool MoveDataWindow::isVisible() const { return moveWindow && moveWindow->isVisible(); }

void MoveDataWindow::show() {
  if (!moveWindow) return;
  std::string folders[3];
  // The paths are asked for at every show and not once at construction, so a folder that has moved
  // since can be found in its new place.
  for (const DataKind kind : {DataKind::Terrain, DataKind::Images, DataKind::Charts})
    folders[int(kind)] = env.getPath(dataFolderOf(kind));
  locationTexts = findDataLocations(storageLocations, folders);
  showKindTexts();
  moveWindow->setVisible(true);
  env.device->getGUIEnvironment()->setFocus(moveWindow);
}

// The chart box is never read: charts are what remains when neither other box is ticked or both
// are missing.
DataKind MoveDataWindow::chosenKind() const {
  return chooseDataKind(terrainCheck && terrainCheck->isChecked(), imageCheck && imageCheck->isChecked());
}

void MoveDataWindow::showKindTexts() {
  const int kind = int(chosenKind());
  setText(locationText, locationTexts.location[kind]);
  setText(freeText, locationTexts.space[kind]);
}

void MoveDataWindow::updateSpace() {
  if (storageLocations.empty()) return;
  const s32 selected = locationList ? locationList->getSelected() : -1;
  // No selection, or one past the end, falls back to the first location: with three locations, row
  // 2 gives index 2, while -1 and 3 give index 0. Unlike this display, move refuses to act without
  // a valid row.
  const size_t index = selected < 0 || size_t(selected) >= storageLocations.size() ? 0 : size_t(selected);
  const StorageLocation& location = storageLocations[index];
  setText(newFreeText, getFreeOfTotalText(location.free, location.total));
}

bool MoveDataWindow::processEvent(const SEvent& event) {
  if (!moveWindow || event.EventType != EET_GUI_EVENT) return false;
  // Compared only: a caller may be a box that is gone already.
  const gui::IGUIElement* caller = event.GUIEvent.Caller;
  const gui::IGUIElement* const own[] = {terrainCheck, imageCheck, chartCheck, locationList, moveButton, moveCloseButton};
  // The null test comes first because a widget missing from the definition is a null entry in the
  // array, which a null caller would match.
  if (!caller || std::find(std::begin(own), std::end(own), caller) == std::end(own)) return false;
  // The check boxes exclude each other by the definition's rules.
  moveGUI->Update(event.GUIEvent);
  switch (event.GUIEvent.EventType) {
    // The texts are read after the Update above, when the boxes already exclude each other; before
    // it, two could be ticked and the wrong kind shown.
    case gui::EGET_CHECKBOX_CHANGED:
      showKindTexts();
      break;
    case gui::EGET_COMBO_BOX_CHANGED:
      if (caller == locationList) updateSpace();
      break;
    case gui::EGET_BUTTON_CLICKED:
      // Closing only hides the window, so show can bring it back with its widgets and selection
      // intact.
      if (caller == moveCloseButton) moveWindow->setVisible(false);
      if (caller == moveButton) move();
      break;
    default:
      break;
  }
  // Any event of the window's own widgets counts as handled, even of a type the switch ignores.
  return true;
}

// This runs inside processEvent, and each question waits for its answer, so the click is not
// finished until the move has ended or been declined.
void MoveDataWindow::move() {
  const s32 selected = locationList ? locationList->getSelected() : -1;
  if (selected < 0 || size_t(selected) >= storageLocations.size()) return;
  DataMover::Step step = mover.requestMove(chosenKind(), storageLocations[size_t(selected)]);
  if (step.outcome == DataMover::Outcome::Error) return tell(step.text, false);
  if (!ask(step.text)) return;
  // The kind is read from the boxes again, while the mover keeps the source folder of the first
  // step; both must still mean the same kind.
  step = mover.confirmMove(chosenKind());
  // Anything but a question ends the move here: a successful rename or an error. A question means
  // the rename failed and a copy would fit.
  if (step.outcome != DataMover::Outcome::Question) return tell(step.text, true);
  if (!ask(step.text)) return;
  tell(mover.confirmCopy(chosenKind()).text, true);
}

bool MoveDataWindow::ask(const std::wstring& text) {
  return askYesNoInModalLoop(env.device, text, 0.75f, 0.75f, video::SColor(255, 128, 128, 128), env.modalFrameUpdate);
}

// No pointer to the box is kept, so this class cannot close or change it later.
void MoveDataWindow::tell(const std::wstring& text, bool modal) {
  new CMBox(env.device, text, 0.75f, 0.75f, L"OK", nullptr, -1, -1, modal);
}
