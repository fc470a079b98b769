/*
 * Moves an aircraft profile between memory and one INI section, and manages its checklists.
 * Reading and writing mirror each other: both walk one table for the speeds and build the same
 * numbered keys for the checklists, so a key changed on one side must change on the other.
 */
#include "Aircraft.h"

#include "IniFile.h"
#include "IniNumbers.h"
#include "StringUtils.h"

#include <cstdlib>

namespace {

// Pairs an INI key with the member it belongs to, so that one loop can read or write all the
// speeds.
struct SpeedKey {
  const char* key;
  int32_t Aircraft::*field;
};

// In the order they are written.
const SpeedKey speedKeys[] = {
    {"Vso", &Aircraft::Vso}, {"Vs", &Aircraft::Vs},     {"Vfe", &Aircraft::Vfe},
    {"Vno", &Aircraft::Vno}, {"Vne", &Aircraft::Vne},   {"Vsse", &Aircraft::Vsse},
    {"Vbe", &Aircraft::Vbe}, {"Vbg", &Aircraft::Vbg},
};

// Checklist 0 keeps its items under "L0" and its name under "L0.Name".
std::string listKey(size_t i) {
  return "L" + convertToString<unsigned long>(i);
}

}  // namespace

Aircraft::Aircraft(const IniFile& ini, const std::string& section) {
  readFromIni(ini, section);
}

void Aircraft::readFromIni(const IniFile& ini, const std::string& section) {
  name = ini.get(section, "Name");
  for (const SpeedKey& speed : speedKeys) {
    this->*speed.field = int32_t(getIniLong(ini, section, speed.key));
  }
  inverseGlideRatio = std::strtod(ini.get(section, "inverseGlideRatio").c_str(), nullptr);
  // The low 32 bits: "-1" and "4294967295" both name no address.
  icaoAddress = uint32_t(std::strtoll(ini.get(section, "icaoAddress").c_str(), nullptr, 10));
  callsign = ini.get(section, "callsign");

  const int count = getIniCount(ini, section, "ListCount", MAX_CHECKLISTS);
  // Drops the old checklists, so pointers obtained earlier from getCheckList are no longer valid.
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
  // Written as a signed number: NO_ICAO_ADDRESS becomes "-1", which readFromIni turns back into
  // 0xFFFFFFFF.
  ini.set(section, "icaoAddress", convertToString<int>(int32_t(icaoAddress)));
  ini.set(section, "callsign", callsign);
  // Limits the next read: when three lists shrink to two, old "L2" keys may remain in the section
  // but are not read.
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
  // Points into the vector, so it holds only until a checklist is added or removed.
  return &checkLists[size_t(index)];
}

int Aircraft::createCheckList() {
  checkLists.emplace_back();
  return getCheckListCount() - 1;
}

void Aircraft::removeCheckList(int index) {
  if (index < 0 || index >= getCheckListCount()) return;
  checkLists.erase(checkLists.begin() + index);
}
