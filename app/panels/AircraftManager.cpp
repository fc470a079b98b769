/*
 * Loads aircraft profiles from an in-memory INI image into objects it owns, and rebuilds that
 * image from them on request. Adding or removing a profile changes only the list; saveAircrafts
 * carries the list into the image, while extractIniValues goes the other way and discards whatever
 * was not carried over.
 */
#include "AircraftManager.h"

#include "IniFile.h"
#include "IniNumbers.h"
#include "StringUtils.h"

#include <climits>

namespace {

std::string sectionOf(size_t index) {
  return "A" + convertToString<unsigned long>(index);
}

}  // namespace

// The member settings is declared before filePath, so the file is opened before the parameter is
// moved from. Reordering the members would break this.
AircraftManager::AircraftManager(std::string filePath)
    : settings(std::make_unique<IniFile>(filePath)), filePath(std::move(filePath)) {
  extractIniValues();
}

// Defined here because the header only forward-declares IniFile, and unique_ptr needs the complete
// type to delete it.
AircraftManager::~AircraftManager() = default;

int AircraftManager::getAircraftCount() const {
  return int(profiles.size());
}

Aircraft* AircraftManager::getAircraft(int index) const {
  if (index < 0 || index >= getAircraftCount()) return nullptr;
  return profiles[size_t(index)].get();
}

int AircraftManager::getCurrentAircraftIndex() const {
  return currentIndex;
}

int AircraftManager::addAircraft(std::unique_ptr<Aircraft> aircraft) {
  profiles.push_back(std::move(aircraft));
  currentIndex = getAircraftCount() - 1;
  return currentIndex;
}

std::unique_ptr<Aircraft> AircraftManager::removeAircraft(int index) {
  if (index < 0 || index >= getAircraftCount()) return nullptr;
  std::unique_ptr<Aircraft> removed = std::move(profiles[size_t(index)]);
  // With three profiles and current index 2, removing profile 0 leaves index 2 naming none, so
  // getAircraft(2) returns null.
  profiles.erase(profiles.begin() + index);
  return removed;
}

// Replaces the IniFile object even when write is false, so a reference from an earlier getSettings
// call must not be used afterwards.
bool AircraftManager::saveAircrafts(bool write) {
  // From scratch: sections an editor wrote for profiles that are gone do not survive.
  settings = std::make_unique<IniFile>();
  settings->set("", "aircraftCount", convertToString<unsigned long>(profiles.size()));
  settings->set("", "currentAircraft", convertToString<int>(currentIndex));
  for (size_t i = 0; i < profiles.size(); ++i) profiles[i]->writeToIni(*settings, sectionOf(i));
  if (!write) return false;
  return settings->save(filePath);
}

void AircraftManager::extractIniValues() {
  profiles.clear();
  const int count = getIniCount(*settings, "", "aircraftCount", MAX_AIRCRAFTS);
  // Out of the int range it names no profile (rather than wrapping onto one).
  const long current = getIniLong(*settings, "", "currentAircraft");
  currentIndex = current < INT_MIN || current > INT_MAX ? -1 : int(current);
  for (int i = 0; i < count; ++i) {
    profiles.push_back(std::make_unique<Aircraft>(*settings, sectionOf(size_t(i))));
  }
}

IniFile& AircraftManager::getSettings() {
  return *settings;
}

const std::string& AircraftManager::getFilePath() const {
  return filePath;
}
