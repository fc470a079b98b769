#ifndef AIRCRAFT_H_INCLUDED
#define AIRCRAFT_H_INCLUDED

#include "CheckList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CheckListEditor;
class ICommonAppContext;
class ILanguagePhrases;
class IniFile;
class PanelManager;

// What the editors of a profile need of the program: the application and the panel manager
// (its manual, its modal-loop services and its banner).
struct AircraftEditorHost {
  ICommonAppContext* context = nullptr;
  PanelManager* panels = nullptr;
};

// One aircraft profile of the user: V-speeds in whole knots (-1 where not given), the inverse
// glide ratio, the own ICAO address and call sign (to recognise the own aircraft among received
// traffic) and the checklists. The aircraft manager owns the profiles and stores them in
// "data/aircrafts.ini", one section each.
class Aircraft {
 public:
  // The most checklists a profile reads from its section.
  static constexpr int MAX_CHECKLISTS = 1000;
  // The ICAO address of a profile that has none.
  static constexpr uint32_t NO_ICAO_ADDRESS = 0xFFFFFFFFu;

  // A new profile with the defaults of a new aircraft and no checklists. Without a host (or
  // one without context) the profile has no editors: edit and editCheckList return false.
  explicit Aircraft(const AircraftEditorHost* host = nullptr);
  // A profile read from a section (see readFromIni).
  Aircraft(const IniFile& ini, const std::string& section, const AircraftEditorHost* host = nullptr);
  ~Aircraft();

  Aircraft(const Aircraft&) = delete;
  Aircraft& operator=(const Aircraft&) = delete;

  // The built-in English texts of the profile's two editors.
  static const ILanguagePhrases& builtInPhrases();

  // The settings editor of the profile over the section of ini, in a modal loop under the
  // resize lock. True when it ended with OK: the section then holds the edited values and
  // the profile has re-read itself (checklists included) from it.
  bool edit(IniFile* ini, std::string section);
  // The editor's field table: twelve records "key,label,value,TYPE;". The name and the call
  // sign are escaped, so that no text can add fields or change their types.
  std::wstring fieldTable() const;
  // A text with "\", "," and ";" escaped by a backslash, as a field table value.
  static std::wstring escapeFieldValue(const std::wstring& text);

  // Drops the checklist editor window; the next use builds it for the current screen and
  // language (a file of a thousand profiles must not build a thousand windows at start).
  void init();
  // Edits the checklist in the checklist editor (modal, under the resize lock); true when OK
  // replaced its name and items. An index that names no checklist returns false at once.
  bool editCheckList(int index);
  void OnScreenChanged();
  void OnLanguageChanged();
  // The hidden checklist editor window, built on first use; null in a profile without editors.
  CheckListEditor* getCheckListEditor() const;

  // Replaces every field, checklists included, by the section's content. A missing key reads
  // as 0 or empty (the new-profile defaults are not used); numbers read their leading decimal
  // number, none range-checked (a speed beyond 32 bits reads as the nearest end); a glide ratio
  // that is no finite number reads as -1 (not given), said in the log; "ListCount" below 0
  // reads as 0 and above MAX_CHECKLISTS as MAX_CHECKLISTS.
  void readFromIni(const IniFile& ini, const std::string& section);
  // Sets every field and every checklist in the section; keys already there stay.
  void writeToIni(IniFile& ini, const std::string& section) const;

  int getCheckListCount() const;
  // Null when the index is out of range.
  CheckList* getCheckList(int index);
  // Appends an empty, nameless checklist; returns its index.
  int createCheckList();
  // Later checklists move down by one; an index out of range changes nothing.
  void removeCheckList(int index);

  std::vector<CheckList> checkLists;

 private:
  AircraftEditorHost host;
  // Built by the first getCheckListEditor, a cache of the window.
  mutable std::unique_ptr<CheckListEditor> checkListEditor;

 public:
  std::string name = "new aircraft";
  int32_t Vso = 55;
  int32_t Vs = 58;
  int32_t Vfe = 105;
  int32_t Vno = 145;
  int32_t Vne = 200;
  int32_t Vsse = -1;
  int32_t Vbe = -1;
  int32_t Vbg = -1;
  double inverseGlideRatio = -1.0;
  uint32_t icaoAddress = NO_ICAO_ADDRESS;
  std::string callsign;
};

#endif
