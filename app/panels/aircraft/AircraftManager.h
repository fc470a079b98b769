#ifndef AIRCRAFTMANAGER_H_INCLUDED
#define AIRCRAFTMANAGER_H_INCLUDED

#include "Aircraft.h"

#include <irrlicht.h>

#include <memory>
#include <string>
#include <vector>

class CMBox;
class ICommonAppContext;
class ILanguagePhrases;
class IniFile;
class PanelManager;

// Keeps the user's aircraft profiles, names the current one and stores them all in
// "data/aircrafts.ini": "aircraftCount" and "currentAircraft" in the nameless section, then
// one section "A0", "A1", ... per profile. Every part reaches the current profile as
// getAircraft(getCurrentAircraftIndex()), which is null when there is none.
//
// With the application it also owns the aircraft selection window, in which the user chooses
// the current aircraft and creates, edits and deletes profiles, and exchanges all profiles
// as one text with the account synchronisation.
class AircraftManager {
 public:
  // The most profiles read from the file or an imported text.
  static constexpr int MAX_AIRCRAFTS = 1000;

  // filePath: "data/aircrafts.ini" resolved by the owner. Reads the file (a missing one gives
  // no profiles) and loads the profiles from it. A file that cannot be read, a folder in its
  // place or a file without a numeric "aircraftCount" is said in the log and the banner, kept
  // as "<file>.bak", and `defaultText` is used in memory instead; without that copy the file is
  // never written. Without context and panel manager there is no window and the profiles have
  // no editors.
  explicit AircraftManager(std::string filePath, ICommonAppContext* context = nullptr,
                           PanelManager* panels = nullptr,
                           const std::string& defaultText = std::string());
  ~AircraftManager();

  AircraftManager(const AircraftManager&) = delete;
  AircraftManager& operator=(const AircraftManager&) = delete;

  int getAircraftCount() const;
  // Null when the index is negative or not below the count.
  Aircraft* getAircraft(int index) const;
  // -1 before a file was read; otherwise the file's value, which is not range-checked.
  int getCurrentAircraftIndex() const;

  // Appends the profile (and its name to the window's list, selected) and makes it the
  // current one; returns its index.
  int addAircraft(std::unique_ptr<Aircraft> aircraft);
  // Takes the profile out of the list (and the window's list, whose first item is then
  // selected) and hands it back; null for an invalid index. The current index stays.
  std::unique_ptr<Aircraft> removeAircraft(int index);

  // Rebuilds the in-memory file from the profiles; with write, saves it to the file path and
  // returns whether that worked, else returns false.
  bool saveAircrafts(bool write);
  // Replaces all profiles by those of the in-memory file: "aircraftCount" of them (negative
  // reads as 0, at most MAX_AIRCRAFTS), read from "A0" on by number; later sections are ignored.
  void extractIniValues();

  // --- Exchange with the account
  // All profiles and the current index as the text of "data/aircrafts.ini" (the file itself
  // is not written).
  std::string exportData();
  // Replaces (merge false) or merges (merge true: new names appended, checklists of equal
  // names added by name) the profiles, writes the file and reloads the panel layout. A
  // replacing text that holds no profile section changes nothing and returns false; so does
  // a file that cannot be written (after a red banner; the profiles stay as imported).
  bool importData(const std::string& text, bool merge);

  // --- The selection window
  // Shows the window with the focus and the current profile selected (when it is valid).
  void setSetupVisible();
  // Builds the hidden window for the current screen and language.
  void initScreenRelated();
  // Rebuild the window (keeping it open when it was) and reload the profiles from memory.
  void OnScreenChanged();
  void OnLanguageChanged();
  // The window's buttons, list and delete question; nothing while the window is hidden.
  void processEvent(const irr::SEvent& event);

  // The in-memory image of the file; profile editors write into it.
  IniFile& getSettings();
  const std::string& getFilePath() const;
  // The application and the panel manager the profiles' editors use; empty without them.
  const AircraftEditorHost& getEditorHost() const { return host; }
  // Writes all profiles; a failure shows a red banner. Returns whether it worked.
  bool saveAircraftsReporting();

  static const ILanguagePhrases& builtInPhrases();

  // The window's elements, null without a window.
  irr::gui::IGUIWindow* getWindow() const { return window; }
  irr::gui::IGUIComboBox* getAircraftList() const { return aircraftList; }
  irr::gui::IGUIButton* getDeleteButton() const { return deleteButton; }
  irr::gui::IGUIButton* getEditButton() const { return editButton; }
  irr::gui::IGUIButton* getNewButton() const { return newButton; }
  irr::gui::IGUIButton* getCancelButton() const { return cancelButton; }
  irr::gui::IGUIButton* getHelpButton() const { return helpButton; }
  irr::gui::IGUIButton* getOkButton() const { return okButton; }

 private:
  void fillAircraftList();
  void removeWindow();
  void onDelete();
  void onDeleteConfirmed();
  void onEdit();
  void onNew();
  void onCancel();
  void onOk();
  // The panel manager builds every panel anew from "data/config.ini".
  void reloadLayout();
  void mergeInto(const IniFile& import);
  void readFile(const std::string& defaultText);
  // A line for the log: through the panel manager when there is one, else standard error.
  void log(const std::string& line) const;

  std::vector<std::unique_ptr<Aircraft>> profiles;
  int currentIndex = -1;
  std::unique_ptr<IniFile> settings;
  std::string filePath;
  // False when a damaged file could not be kept as ".bak": it is then never written.
  bool writable = true;
  // The profiles a refused file was replaced by, until the next save writes them: Cancel in the
  // selection window goes back to these, not to the refused file still on disk.
  std::unique_ptr<IniFile> refusedFileStandIn;
  AircraftEditorHost host;

  irr::gui::IGUIEnvironment* guienv = nullptr;
  int screenWidth = 0;
  int screenHeight = 0;
  irr::core::rect<irr::s32> windowRect;
  irr::gui::IGUIWindow* window = nullptr;
  irr::gui::IGUIStaticText* currentLabel = nullptr;
  irr::gui::IGUIComboBox* aircraftList = nullptr;
  irr::gui::IGUIButton* deleteButton = nullptr;
  irr::gui::IGUIButton* editButton = nullptr;
  irr::gui::IGUIButton* newButton = nullptr;
  irr::gui::IGUIButton* cancelButton = nullptr;
  irr::gui::IGUIButton* helpButton = nullptr;
  irr::gui::IGUIButton* okButton = nullptr;
  // The last delete question, only to recognise its answer (the GUI owns it).
  CMBox* confirmBox = nullptr;
};

#endif
