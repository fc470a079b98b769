/*
 * Holds one aircraft profile and moves it between memory, an ini section and an editor dialog. One
 * table of speeds drives reading, writing and the dialog's fields, so all three agree on keys and
 * order. The dialog starts from the values in memory but its result comes back through the ini:
 * after OK, edit() reads the section again. The checklist editor is made on first use and dropped
 * when the screen or language changes, so the next use makes a fresh one.
 */
#include "Aircraft.h"

#include "CheckListEditor.h"
#include "ConstantLanguagePhrases.h"
#include "IniEditor.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "LanguageManager.h"
#include "PanelModalServices.h"
#include "StringUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Ties an ini key to the member that stores the speed and to the phrase key of its label. A new
// row in the table is enough to have a speed read, written and edited.
struct SpeedKey {
  const char* key;
  int32_t Aircraft::*field;
  const wchar_t* label;
};

// In the order they are written and edited.
const SpeedKey speedKeys[] = {
    {"Vso", &Aircraft::Vso, L"Aircraft::VSO"},   {"Vs", &Aircraft::Vs, L"Aircraft::VS"},
    {"Vfe", &Aircraft::Vfe, L"Aircraft::VFE"},   {"Vno", &Aircraft::Vno, L"Aircraft::VNO"},
    {"Vne", &Aircraft::Vne, L"Aircraft::VNE"},   {"Vsse", &Aircraft::Vsse, L"Aircraft::VSSE"},
    {"Vbe", &Aircraft::Vbe, L"Aircraft::VBE"},   {"Vbg", &Aircraft::Vbg, L"Aircraft::VBG"},
};

// The labels stay in the field table's escaped form ("\\," is a comma).
const ConstantLanguagePhrases defaultPhrases = {
    {L"Aircraft::NAME", L"Aircraft name:"},
    {L"Aircraft::VSO", L"Vso (stall speed in landing config\\, lower end of white arc) [knots]:"},
    {L"Aircraft::VS", L"Vs (normal stall speed\\, lower end of green arc) [knots]:"},
    {L"Aircraft::VFE", L"Vfe (max. flap extended speed\\, upper end of white arc) [knots]:"},
    {L"Aircraft::VNO", L"Vno (max. structural cruising speed\\, lower end of yellow arc) [knots]:"},
    {L"Aircraft::VNE", L"Vne (never exceed speed\\, red line) [knots]:"},
    {L"Aircraft::VSSE", L"Vsse (safe single engine speed\\, -1 if n/A\\, blue line) [knots]:"},
    {L"Aircraft::VBE", L"Vbe (minimum sink speed) [knots]:"},
    {L"Aircraft::VBG", L"Vbg (best glide speed) [knots]:"},
    {L"Aircraft::INV_GLIDE_RATIO", L"Inverse Glide Ratio (= 1/GlideRatio):"},
    {L"Aircraft::ICAO_ADDRESS", L"ICAO Adress (useful to filter traffic):"},
    {L"Aircraft::CALL_SIGN", L"Call Sign / Name (useful to filter traffic):"},
    {L"Aircraft::CHECKLIST_NAME", L"Checklist Name: "},
    {L"Aircraft::CHECKLIST_TITLE", L"Checklist (each line corresponds to a checklist item):"},
    {L"OK", L"OK"},
    {L"HELP", L"Help"},
    {L"CANCEL", L"Cancel"},
};

const std::wstring& label(const wchar_t* key) {
  return lookupPhrase(key, defaultPhrases);
}

// List 0 keeps its items under "L0" and its name under "L0.Name". Reading and writing both build
// their keys here and so stay in step.
std::string listKey(size_t i) {
  return "L" + std::to_string(i);
}

}  // namespace

Aircraft::Aircraft(const AircraftEditorHost* host) {
  if (host) this->host = *host;
  init();
}

Aircraft::Aircraft(const IniFile& ini, const std::string& section, const AircraftEditorHost* host) {
  // The host is copied before the ini is read, because readFromIni() logs through it.
  if (host) this->host = *host;
  readFromIni(ini, section);
  init();
}

Aircraft::~Aircraft() = default;

const ILanguagePhrases& Aircraft::builtInPhrases() {
  return defaultPhrases;
}

void Aircraft::init() {
  checkListEditor.reset();
}

CheckListEditor* Aircraft::getCheckListEditor() const {
  // Made only once both the context and the panel manager are known; until then the result is null
  // and editCheckList() returns false.
  if (!checkListEditor && host.context && host.panels)
    checkListEditor = std::make_unique<CheckListEditor>(host.context, host.panels);
  return checkListEditor.get();
}

void Aircraft::OnScreenChanged() {
  init();
}

void Aircraft::OnLanguageChanged() {
  init();
}

bool Aircraft::editCheckList(int index) {
  CheckList* list = getCheckList(index);
  CheckListEditor* editor = list ? getCheckListEditor() : nullptr;
  if (!editor) return false;
  return editor->edit(*list);
}

std::wstring Aircraft::escapeFieldValue(const std::wstring& text) {
  std::wstring escaped;
  escaped.reserve(text.size());
  for (wchar_t c : text) {
    // Comma and semicolon separate fields and rows in the field table, and the backslash escapes
    // them, so all three get a backslash in front: "A,B;C" becomes "A\,B\;C".
    if (c == L'\\' || c == L',' || c == L';') escaped += L'\\';
    escaped += c;
  }
  return escaped;
}

std::wstring Aircraft::fieldTable() const {
  std::wstring table;
  auto add = [&table](const char* key, const wchar_t* labelKey, const std::wstring& value,
                      const wchar_t* type) {
    // One row is key, label, value and type, closed by a semicolon, as in "Vso,label,40,INT;". The
    // label goes in as it is, since phrases are already escaped; free text values must be escaped
    // by the caller.
    table += convertUtf8ToWString(key) + L"," + label(labelKey) + L"," + value + L"," + type + L";";
  };
  add("Name", L"Aircraft::NAME", escapeFieldValue(convertUtf8ToWString(name)), L"STRING");
  for (const SpeedKey& speed : speedKeys) {
    add(speed.key, speed.label, std::to_wstring(this->*speed.field), L"INT");
  }
  add("inverseGlideRatio", L"Aircraft::INV_GLIDE_RATIO",
      convertUtf8ToWString(convertToString<double>(inverseGlideRatio)), L"DOUBLE");
  // Shown as a signed number, so an address with all 32 bits set appears as -1 and not as
  // 4294967295.
  add("icaoAddress", L"Aircraft::ICAO_ADDRESS", std::to_wstring(int32_t(icaoAddress)), L"INT");
  add("callsign", L"Aircraft::CALL_SIGN", escapeFieldValue(convertUtf8ToWString(callsign)),
      L"STRING");
  return table;
}

bool Aircraft::edit(IniFile* ini, std::string section) {
  if (!ini || !host.context || !host.panels) return false;
  PanelManager& panels = *host.panels;
  const PanelManager::Environment& env = panels.getEnvironment();
  // Lives until the function returns, so no size change comes through while the dialog is open or
  // its result is read back.
  const ResizeHold hold(env);
  // Not deleted here: runPanelSetupEditor() disposes of the editor when it is done.
  auto* editor = new IniEditor(host.context, section, fieldTable(), "AircraftData.hti");
  // The earlier state is remembered and put back, not simply switched on, so a caller that had
  // already turned messages off finds them still off.
  const bool accepted = panels.isAcceptMessagesEnabled();
  panels.setAcceptMessagesEnabled(false);
  PanelSetupLoop loop = panelSetupLoopOf(panels);
  loop.processEvent = [&panels](const irr::SEvent& event) { panels.processEvent(event); };
  const bool ok = runPanelSetupEditor(host.context, editor, ini, loop);
  panels.setAcceptMessagesEnabled(accepted);
  // This rereads the whole section, checklists included: lists in memory are replaced by those the
  // section holds, and pointers from getCheckList() become invalid. After a cancel the profile
  // stays as it was.
  if (ok) readFromIni(*ini, section);
  return ok;
}

void Aircraft::readFromIni(const IniFile& ini, const std::string& section) {
  // Without a panel manager, messages go to the standard error stream.
  const auto log = [this](const std::string& line) {
    if (host.panels) {
      host.panels->log(line);
    } else {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
  };
  name = ini.get(section, "Name");
  for (const SpeedKey& speed : speedKeys) this->*speed.field = getIniInt(ini, section, speed.key);
  const std::string& ratio = ini.get(section, "inverseGlideRatio");
  // Text that does not start with a number gives 0 and is kept. The check below catches "nan",
  // "inf" and values too large for a double, such as "1e999".
  inverseGlideRatio = std::strtod(ratio.c_str(), nullptr);
  // nan or inf would reach the glide computer as a figure: it is taken as not given.
  if (!std::isfinite(inverseGlideRatio)) {
    log("data/aircrafts.ini: [" + section + "] \"inverseGlideRatio\" = " + textForLog(ratio, 40) +
        " is no number; read as -1 (not given)");
    inverseGlideRatio = -1.0;
  }
  // The low 32 bits: "-1" and "4294967295" both name no address.
  icaoAddress = uint32_t(std::strtoll(ini.get(section, "icaoAddress").c_str(), nullptr, 10));
  callsign = ini.get(section, "callsign");

  const int count = getIniCount(ini, section, "ListCount", MAX_CHECKLISTS, "data/aircrafts.ini", log);
  // Replaces all earlier lists with empty ones, so nothing from a previous read remains.
  checkLists.assign(size_t(count), CheckList());
  for (size_t i = 0; i < checkLists.size(); ++i) {
    checkLists[i].name = ini.get(section, listKey(i) + ".Name");
    checkLists[i].items = CheckList::splitItems(ini.get(section, listKey(i)));
  }
}

void Aircraft::writeToIni(IniFile& ini, const std::string& section) const {
  ini.set(section, "Name", name);
  for (const SpeedKey& speed : speedKeys) {
    ini.set(section, speed.key, convertToString<int>(this->*speed.field));
  }
  ini.set(section, "inverseGlideRatio", convertToString<double>(inverseGlideRatio));
  // Written signed, so 4294967295 is stored as "-1"; reading takes the low 32 bits and gets the
  // same address back.
  ini.set(section, "icaoAddress", convertToString<int>(int32_t(icaoAddress)));
  ini.set(section, "callsign", callsign);
  // Keys of removed lists are not erased from the section. The count keeps them from being read:
  // after going from three lists to two, "L2" may remain but is ignored.
  ini.set(section, "ListCount", convertToString<unsigned long>(checkLists.size()));
  for (size_t i = 0; i < checkLists.size(); ++i) {
    ini.set(section, listKey(i) + ".Name", checkLists[i].name);
    ini.set(section, listKey(i), checkLists[i].joinedItems());
  }
}

int Aircraft::getCheckListCount() const {
  return int(checkLists.size());
}

CheckList* Aircraft::getCheckList(int index) {
  if (index < 0 || index >= getCheckListCount()) return nullptr;
  // Points into the vector, so it holds only until a list is created or removed or the profile is
  // read again.
  return &checkLists[size_t(index)];
}

int Aircraft::createCheckList() {
  checkLists.emplace_back();
  // The new list is always last, so its index is the count less one.
  return getCheckListCount() - 1;
}

void Aircraft::removeCheckList(int index) {
  if (index < 0 || index >= getCheckListCount()) return;
  // Later lists move down by one: removing list 1 of three turns list 2 into list 1, so indices
  // held elsewhere must be adjusted.
  checkLists.erase(checkLists.begin() + index);
}
