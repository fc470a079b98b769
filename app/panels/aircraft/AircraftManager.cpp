/*
 * Holds the aircraft profiles in memory, mirrors them in an ini image, and lets the user pick,
 * create, edit or delete them in a window. Loading goes from file to image to profiles (readFile,
 * then extractIniValues); saving goes back through saveAircrafts, which rebuilds the image before
 * writing it. The profiles are the source when saving and the image is the source when reloading,
 * so code that hands a section to an editor or a merge refreshes the image first. A profile's
 * position is at once its section number, its row in the window's list and the meaning of the
 * current index. Changes made in the window reach the disk on OK, while Cancel reloads the stored
 * state.
 */
#include "AircraftManager.h"

#include "CMBox.h"
#include "ConstantLanguagePhrases.h"
#include "FileUtils.h"
#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "IniIterator.h"
#include "IniNumbers.h"
#include "LanguageManager.h"
#include "PanelModalServices.h"
#include "Skin.h"
#include "StringUtils.h"
#include "WindowClosing.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace {

// Serves both phrase() and builtInPhrases(). Each key that this file passes to phrase() has its
// entry here, so a new call needs a new entry.
const ConstantLanguagePhrases aircraftManagerPhrases = {
    {L"AircraftManager::CURRENT", L"Current Aircraft: "},
    {L"AircraftManager::CONFIRM_DELETE", L"Do you really want to delete the selected aircraft?"},
    {L"AircraftManager::ERROR_DELETE", L"Error: You can not delete the last available aircraft."},
    {L"AircraftManager::YES", L"Yes"},
    {L"AircraftManager::NO", L"No"},
    {L"AircraftManager::SAVE_ERROR",
     L"The aircraft profiles could not be saved to data/aircrafts.ini."},
    {L"OK", L"OK"},
    {L"HELP", L"Help"},
    {L"CANCEL", L"Cancel"},
    {L"DELETE", L"Delete"},
    {L"EDIT", L"Edit"},
    {L"NEW", L"New"},
    {L"PLEASE_WAIT", L"Please wait..."},
};

const wchar_t* phrase(const wchar_t* key) {
  return lookupPhrase(key, aircraftManagerPhrases).c_str();
}

// Index 0 gives "A0" and 12 gives "A12", without padding.
std::string sectionOf(size_t index) {
  return "A" + convertToString<unsigned long>(index);
}

// For index 3 the key "L3" holds the checklist's content and "L3.Name" its name; mergeInto copies
// both.
std::string listKey(int index) {
  return "L" + std::to_string(index);
}

// Whether the text names at least one profile section ("A" and a decimal number).
bool holdsProfileSection(const IniFile& ini) {
  // "A0" and "A12" count, whereas "A", "A1x" and the nameless section do not. One match is enough.
  for (const auto& section : ini.data) {
    const std::string& name = section.first;
    if (name.size() < 2 || name[0] != 'A') continue;
    if (name.find_first_not_of("0123456789", 1) == std::string::npos) return true;
  }
  return false;
}

// Reads the GUI part of the event's union, so the caller must first have established that it is a
// GUI event, as processEvent does.
bool isClick(const irr::SEvent& event, const irr::gui::IGUIElement* button) {
  return event.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED && event.GUIEvent.Caller == button;
}

}  // namespace

AircraftManager::AircraftManager(std::string filePath, ICommonAppContext* context,
                                 PanelManager* panels, const std::string& defaultText)
    : settings(std::make_unique<IniFile>()), filePath(std::move(filePath)) {
  // The order matters: readFile reports problems through the host's panel manager, and
  // extractIniValues fills the window's list, so both host and window must exist before them. With
  // only one of the two pointers given, the host stays empty and guienv null, which turns the
  // window methods into no-ops.
  if (context && panels) {
    host.context = context;
    host.panels = panels;
    guienv = context->getIrrlichtDevice()->getGUIEnvironment();
    initScreenRelated();
  }
  readFile(defaultText);
  extractIniValues();
}

void AircraftManager::readFile(const std::string& defaultText) {
  struct stat st;
  std::string problem;
  std::string text;
  // Asking for the status first separates an absent file, which is normal, from one that exists
  // but cannot be used.
  if (::stat(filePath.c_str(), &st) != 0) {
    if (errno == ENOENT) return;  // never written: no profiles
    problem = "cannot be read";
  } else if (S_ISDIR(st.st_mode)) {
    problem = "is a folder, not a file";
  } else if (!readWholeFileCapped(filePath, text, IniFile::kMaxFileBytes)) {
    problem = "cannot be read";
  } else {
    // Parsed straight into the live image, so a good file needs no further step. A count of 0 is a
    // valid number and passes; a missing or non-numeric one marks the file as damaged.
    settings->setFromString(text);
    bool valid = false;
    getIniInt64(*settings, "", "aircraftCount", 0, &valid);
    if (!valid) problem = "is damaged (no number of profiles in it)";
  }
  if (problem.empty()) return;
  // The user's profiles may still be in there: the file stays beside as ".bak", and nothing is
  // written over it without that copy.
  *settings = IniFile();
  // The image was emptied just before because a damaged file may have left some of its sections in
  // it.
  settings->setFromString(defaultText);
  refusedFileStandIn = std::make_unique<IniFile>(*settings);
  std::string kept;
  // The result decides for the lifetime of this object whether saveAircrafts may touch the file.
  writable = keepAsBackup(filePath, IniFile::kMaxFileBytes, &kept);
  log(filePath + " " + problem + "; the default aircraft is used; " +
      (writable ? "the file is kept as " + kept
                : "it is left as it is and not written"));
  if (host.panels)
    host.panels->setMessage(
        this, std::wstring(L"The aircraft profiles in data/aircrafts.ini could not be read; ") +
                  (writable ? L"the file is kept as data/" + convertUtf8ToWString(fileNameOf(kept)) + L"."
                            : std::wstring(L"the file is left as it is.")),
        PanelManager::MC_RED, 20000);
}

void AircraftManager::log(const std::string& line) const {
  if (host.panels) {
    host.panels->log(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

// Members die in reverse order of declaration, which would end the profiles last, after the host
// and the image. Clearing them here ends them while everything else still exists.
AircraftManager::~AircraftManager() {
  profiles.clear();
  removeWindow();
}

const ILanguagePhrases& AircraftManager::builtInPhrases() {
  return aircraftManagerPhrases;
}

int AircraftManager::getAircraftCount() const {
  return int(profiles.size());
}

// The pointer stays owned by the manager. It dies when the profile is removed and at each
// extractIniValues, thus also after an import, a Cancel or a change of screen or language.
Aircraft* AircraftManager::getAircraft(int index) const {
  if (index < 0 || index >= getAircraftCount()) return nullptr;
  return profiles[size_t(index)].get();
}

int AircraftManager::getCurrentAircraftIndex() const {
  return currentIndex;
}

int AircraftManager::addAircraft(std::unique_ptr<Aircraft> aircraft) {
  // Taken before the move below, which leaves the parameter null. The profile passed in must not
  // be null.
  const std::wstring name = convertUtf8ToWString(aircraft->name);
  profiles.push_back(std::move(aircraft));
  currentIndex = getAircraftCount() - 1;
  if (aircraftList) aircraftList->setSelected(irr::s32(aircraftList->addItem(name.c_str())));
  return currentIndex;
}

// A caller that needs the current index to follow must set it, as onDeleteConfirmed does: with
// current index 2, removing profile 0 leaves 2, which now names the former profile 3.
std::unique_ptr<Aircraft> AircraftManager::removeAircraft(int index) {
  if (index < 0 || index >= getAircraftCount()) return nullptr;
  std::unique_ptr<Aircraft> removed = std::move(profiles[size_t(index)]);
  profiles.erase(profiles.begin() + index);
  // The list is shortened together with the vector so that row i keeps naming profile i.
  if (aircraftList && index < irr::s32(aircraftList->getItemCount())) {
    aircraftList->removeItem(irr::u32(index));
    if (aircraftList->getItemCount() > 0) aircraftList->setSelected(0);
  }
  return removed;
}

// Numbers the sections anew by position, which closes the gaps left by deletions. The old image
// object is destroyed, so pointers and references to it end here. False with write unset means
// "not written", not a failure.
bool AircraftManager::saveAircrafts(bool write) {
  // From scratch: sections an editor wrote for profiles that are gone do not survive.
  settings = std::make_unique<IniFile>();
  settings->set("", "aircraftCount", convertToString<unsigned long>(profiles.size()));
  settings->set("", "currentAircraft", convertToString<int>(currentIndex));
  for (size_t i = 0; i < profiles.size(); ++i) profiles[i]->writeToIni(*settings, sectionOf(i));
  if (!write || !writable) return false;
  if (!settings->save(filePath)) return false;
  // Dropped only after a successful write: from then on the file itself holds what Cancel should
  // return to.
  refusedFileStandIn.reset();
  return true;
}

// Also reports failure when the file may not be written because no backup could be made.
bool AircraftManager::saveAircraftsReporting() {
  if (saveAircrafts(true)) return true;
  std::fprintf(stderr, "Veltrin: %s could not be written\n", filePath.c_str());
  if (host.panels) host.panels->setMessage(this, std::wstring(phrase(L"AircraftManager::SAVE_ERROR")),
                                           PanelManager::MC_RED, 10000);
  return false;
}

void AircraftManager::extractIniValues() {
  profiles.clear();
  const int count = getIniCount(*settings, "", "aircraftCount", MAX_AIRCRAFTS, filePath,
                                [this](const std::string& line) { log(line); });
  // Out of the int range it names no profile (rather than wrapping onto one).
  const long current = getIniLong(*settings, "", "currentAircraft");
  // Where long has 64 bits, 4294967297 would otherwise usually turn into 1 and select the second
  // profile.
  currentIndex = current < INT_MIN || current > INT_MAX ? -1 : int(current);
  const AircraftEditorHost* editors = host.context ? &host : nullptr;
  for (int i = 0; i < count; ++i) {
    profiles.push_back(std::make_unique<Aircraft>(*settings, sectionOf(size_t(i)), editors));
  }
  fillAircraftList();
}

// Adds the names in profile order, because the handlers use a row number directly as a profile
// index. Clearing loses the selection, so onEdit and setSetupVisible set it again afterwards.
void AircraftManager::fillAircraftList() {
  if (!aircraftList) return;
  aircraftList->clear();
  for (const auto& profile : profiles) aircraftList->addItem(convertUtf8ToWString(profile->name).c_str());
}

// The reference holds until the image is replaced, which saveAircrafts does on each call and
// Cancel does too.
IniFile& AircraftManager::getSettings() {
  return *settings;
}

const std::string& AircraftManager::getFilePath() const {
  return filePath;
}

// --- Exchange with the account

std::string AircraftManager::exportData() {
  // Brings the image up to date with the profiles before it is turned into text.
  saveAircrafts(false);
  return settings->toString();
}

// Both ways change only the image; the profiles are then rebuilt from it and written out again.
// The layout is reloaded even if the write failed, since the imported profiles are in use either
// way.
bool AircraftManager::importData(const std::string& text, bool merge) {
  IniFile import;
  import.setFromString(text);
  if (merge) {
    mergeInto(import);
  } else {
    // A garbled or empty download must not delete every profile.
    if (!holdsProfileSection(import)) return false;
    *settings = std::move(import);
  }
  extractIniValues();
  const bool saved = saveAircraftsReporting();
  if (host.context) showState(host.context->getIrrlichtDevice(), phrase(L"PLEASE_WAIT"));
  reloadLayout();
  return saved;
}

void AircraftManager::mergeInto(const IniFile& import) {
  // Makes sections and count match the profiles, and stores the current index. As new profiles go
  // to the end, that index still names the same profile after the merge.
  saveAircrafts(false);
  int localCount = getIniCount(*settings, "", "aircraftCount", MAX_AIRCRAFTS);
  // The first local section of each name.
  std::unordered_map<std::string, int> byName;
  // Runs backwards so that the lowest index is written last and wins: with the same name in A1 and
  // A4, the map ends with 1.
  for (int i = localCount - 1; i >= 0; --i) byName[settings->get(sectionOf(size_t(i)), "Name")] = i;

  const int importCount = getIniCount(import, "", "aircraftCount", MAX_AIRCRAFTS);
  for (int j = 0; j < importCount; ++j) {
    const std::string from = sectionOf(size_t(j));
    const std::string& name = import.get(from, "Name");
    const auto found = byName.find(name);
    if (found == byName.end()) {
      // Skips rather than stops, because a later imported profile may have a known name and still
      // bring checklists.
      if (localCount >= MAX_AIRCRAFTS) continue;
      const std::string to = sectionOf(size_t(localCount));
      // Copies the whole section, checklists included. With three local profiles the new one
      // becomes "A3", the map records 3 and the count turns into 4. A second imported profile of
      // that name then finds this entry and only adds checklists.
      settings->setSection(to, import.getSection(from));
      byName.emplace(name, localCount);
      settings->set("", "aircraftCount", std::to_string(++localCount));
      continue;
    }
    // A known profile keeps its own data; only checklists of names it lacks are added.
    const std::string to = sectionOf(size_t(found->second));
    int lists = getIniCount(*settings, to, "ListCount", Aircraft::MAX_CHECKLISTS);
    std::unordered_set<std::string> names;
    for (int m = 0; m < lists; ++m) names.insert(settings->get(to, listKey(m) + ".Name"));
    const int importLists = getIniCount(import, from, "ListCount", Aircraft::MAX_CHECKLISTS);
    for (int k = 0; k < importLists && lists < Aircraft::MAX_CHECKLISTS; ++k) {
      const std::string& listName = import.get(from, listKey(k) + ".Name");
      // The insert fails for a name the profile already has and for one repeated within the
      // import, so the first of equal names is kept.
      if (!names.insert(listName).second) continue;
      // The old count is the free index: with two lists the new one goes to "L2.Name" and "L2",
      // and "ListCount" becomes 3.
      settings->set(to, listKey(lists) + ".Name", listName);
      settings->set(to, listKey(lists), import.get(from, listKey(k)));
      settings->set(to, "ListCount", std::to_string(++lists));
    }
  }
}

// Old panels are unloaded before the new ones are built from the file. Does nothing without the
// application, so importData also works there.
void AircraftManager::reloadLayout() {
  if (!host.context || !host.panels) return;
  IniFile layout(host.context->getPath("data/config.ini"));
  host.panels->unload(false);
  host.panels->loadPanelSettingsFromIni(&layout, nullptr, false, true);
}

// --- The selection window

void AircraftManager::initScreenRelated() {
  // Builds without removing an earlier window, so a rebuild must call removeWindow first, as
  // OnScreenChanged does.
  if (!guienv) return;
  ICommonAppContext* context = host.context;
  const irr::core::dimension2du size = context->getIrrlichtDevice()->getVideoDriver()->getScreenSize();
  screenWidth = int(size.Width);
  screenHeight = int(size.Height);
  const int W = context->getRecommendedButtonWidth(), H = context->getRecommendedButtonHeight();
  // With W = 200 and H = 50 the window is 800 by 200 and m is 28. On a 1280 by 720 screen it spans
  // x 240 to 1040 and y 260 to 460.
  const int Ww = 4 * W, Wh = 4 * H, m = Ww / 28;
  windowRect = irr::core::rect<irr::s32>(screenWidth / 2 - 2 * W, screenHeight / 2 - 2 * H,
                                         screenWidth / 2 + 2 * W, screenHeight / 2 + 2 * H);
  window = guienv->addWindow(windowRect, false, L"", nullptr, -1);
  window->setDrawTitlebar(false);
  window->getCloseButton()->setVisible(false);

  currentLabel = guienv->addStaticText(phrase(L"AircraftManager::CURRENT"),
                                       irr::core::rect<irr::s32>(10, 10, 2 * W, H + 10), false,
                                       false, window, -1, false);
  currentLabel->setTextAlignment(irr::gui::EGUIA_LOWERRIGHT, irr::gui::EGUIA_CENTER);
  aircraftList = guienv->addComboBox(irr::core::rect<irr::s32>(2 * W, 10, Ww - 10, H + 10), window, -1);

  // Three columns: 1/7 to 2/7, 3/7 to 4/7 and 5/7 to 6/7 of the width, widened by m.
  auto column = [Ww, m](int k, int top, int bottom) {
    return irr::core::rect<irr::s32>(k * Ww / 7 - m, top, (k + 1) * Ww / 7 + m, bottom);
  };
  Skin* skin = host.panels->getEnvironment().skin;
  const irr::s32 cancelStyle = skin ? skin->getButtonStyle("cancellation") : -1;
  const irr::s32 okStyle = skin ? skin->getButtonStyle("confirmation") : -1;
  deleteButton = guienv->addButton(column(1, 2 * H - H / 2, 2 * H + H / 2), window, -1, phrase(L"DELETE"));
  editButton = guienv->addButton(column(3, 2 * H - H / 2, 2 * H + H / 2), window, -1, phrase(L"EDIT"));
  newButton = guienv->addButton(column(5, 2 * H - H / 2, 2 * H + H / 2), window, -1, phrase(L"NEW"));
  cancelButton = guienv->addButton(column(1, Wh - H - 10, Wh - 10), window, cancelStyle, phrase(L"CANCEL"));
  helpButton = guienv->addButton(column(3, Wh - H - 10, Wh - 10), window, -1, phrase(L"HELP"));
  okButton = guienv->addButton(column(5, Wh - H - 10, Wh - 10), window, okStyle, phrase(L"OK"));
  window->setVisible(false);
}

// The window takes its child elements with it, so their pointers are cleared too; the null checks
// elsewhere rely on this.
void AircraftManager::removeWindow() {
  if (window) window->remove();
  window = nullptr;
  currentLabel = nullptr;
  aircraftList = nullptr;
  deleteButton = editButton = newButton = cancelButton = helpButton = okButton = nullptr;
}

void AircraftManager::setSetupVisible() {
  if (!window) return;
  window->setVisible(true);
  guienv->getRootGUIElement()->bringToFront(window);
  guienv->setFocus(window);
  setKeyCloseButton(window, cancelButton);
  // The stored index may lie outside the list; the list then keeps the selection it has.
  if (currentIndex >= 0 && currentIndex < irr::s32(aircraftList->getItemCount()))
    aircraftList->setSelected(currentIndex);
}

void AircraftManager::OnScreenChanged() {
  if (!guienv) return;
  // Read before removeWindow clears the pointer. The new window must exist before the profiles are
  // reloaded, since that also fills its list.
  const bool visible = window && window->isVisible();
  removeWindow();
  initScreenRelated();
  // The profiles are built anew, with editors laid out for the new screen and language.
  extractIniValues();
  if (visible) setSetupVisible();
}

void AircraftManager::OnLanguageChanged() {
  // The texts are set when the elements are created, so a new language needs a rebuild.
  OnScreenChanged();
}

void AircraftManager::processEvent(const irr::SEvent& event) {
  if (!window || !window->isVisible()) return;
  // The list opens on a press: its items get the button height before they can be hit.
  fitDropDownItemHeight(aircraftList, host.context->getRecommendedButtonHeight());
  if (event.EventType != irr::EET_GUI_EVENT) return;
  const irr::gui::EGUI_EVENT_TYPE type = event.GUIEvent.EventType;
  if (isClick(event, deleteButton)) {
    onDelete();
  } else if (type == irr::gui::EGET_MESSAGEBOX_YES && confirmBox &&
             event.GUIEvent.Caller == confirmBox) {
    confirmBox = nullptr;
    onDeleteConfirmed();
  } else if (isClick(event, editButton)) {
    onEdit();
  } else if (isClick(event, newButton)) {
    onNew();
  } else if (isClick(event, cancelButton)) {
    onCancel();
  } else if (isClick(event, helpButton)) {
    host.panels->showManualPage("AircraftData.hti");
  } else if (isClick(event, okButton)) {
    onOk();
  } else if (type == irr::gui::EGET_COMBO_BOX_CHANGED && event.GUIEvent.Caller == aircraftList) {
    // A choice counts at once in memory, before OK stores it.
    currentIndex = aircraftList->getSelected();
  }
}

void AircraftManager::onDelete() {
  irr::IrrlichtDevice* device = host.context->getIrrlichtDevice();
  // Keeps the last profile from being deleted through the window.
  if (aircraftList->getItemCount() < 2) {
    new CMBox(device, phrase(L"AircraftManager::ERROR_DELETE"), 0.75f, 0.75f, L"OK", nullptr);
    return;
  }
  confirmBox = new CMBox(device, phrase(L"AircraftManager::CONFIRM_DELETE"), 0.75f, 0.75f,
                         phrase(L"AircraftManager::YES"), phrase(L"AircraftManager::NO"));
}

void AircraftManager::onDeleteConfirmed() {
  const irr::s32 selected = aircraftList->getSelected();
  if (selected < 0) return;
  removeAircraft(selected);
  // removeAircraft has selected the first remaining row, so the current profile becomes index 0.
  currentIndex = aircraftList->getSelected() < 0 ? 0 : aircraftList->getSelected();
}

void AircraftManager::onEdit() {
  const irr::s32 selected = aircraftList->getSelected();
  Aircraft* aircraft = getAircraft(selected);
  if (!aircraft) return;
  // After a delete not yet saved the sections are shifted: the editor must see this
  // profile's section.
  saveAircrafts(false);
  // The image pointer must be fetched after the save above, which replaces the image. The profile
  // pointer survives that step. A changed name needs the list refilled, hence the restored
  // selection below.
  aircraft->edit(settings.get(), sectionOf(size_t(selected)));
  fillAircraftList();
  aircraftList->setSelected(selected);
}

void AircraftManager::onNew() {
  // A section left over from a deleted profile must not lend the new one its values.
  saveAircrafts(false);
  auto aircraft = std::make_unique<Aircraft>(&host);
  // With three profiles the editor works on "A3", the first free section. If it is cancelled, the
  // profile is dropped here and the next rebuild of the image removes anything left in that
  // section.
  if (aircraft->edit(settings.get(), sectionOf(profiles.size()))) addAircraft(std::move(aircraft));
}

void AircraftManager::onCancel() {
  // Brings back the stored profiles and the stored current index, undoing edits, additions,
  // deletions and selections since the last save.
  settings = refusedFileStandIn ? std::make_unique<IniFile>(*refusedFileStandIn)
                                : std::make_unique<IniFile>(filePath);
  extractIniValues();
  window->setVisible(false);
}

void AircraftManager::onOk() {
  showState(host.context->getIrrlichtDevice(), phrase(L"PLEASE_WAIT"));
  saveAircraftsReporting();
  window->setVisible(false);
  // Comes last so that the panels are built with the chosen profile. The window closes even if
  // saving failed; the banner reports that, and the changes stay in memory.
  reloadLayout();
}
