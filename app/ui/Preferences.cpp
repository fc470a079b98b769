#include "Preferences.h"

#include "FileUtils.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "IniNumbers.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace {

// The keys, each with its field and the highest value it may hold; 0 is the lowest.
struct PreferenceKey {
  const char* key;
  int StoredPreferences::*field;
  int highest;
};
constexpr PreferenceKey PREFERENCE_KEYS[] = {
    {"settings", &StoredPreferences::settings, StoredPreferences::NO_PROFILE},
    {"style", &StoredPreferences::style, StoredPreferences::NO_STYLE},
    {"remember", &StoredPreferences::remember, 1},
};

// The key's whole number from 0 to its highest; false for anything else.
bool readKey(const IniFile& file, const PreferenceKey& key, int& value) {
  bool valid = false;
  const int64_t stored = getIniInt64(file, "", key.key, 0, &valid);
  if (!valid || stored < 0 || stored > key.highest) return false;
  value = int(stored);
  return true;
}

}  // namespace

StoredPreferences readPreferences(const IniFile& file) {
  StoredPreferences stored;
  // A key missing or refused keeps its default.
  for (const PreferenceKey& key : PREFERENCE_KEYS) readKey(file, key, stored.*key.field);
  return stored;
}

std::string preferencesDamage(const std::string& path) {
  std::string bytes;
  if (!readWholeFileCapped(path, bytes, IniFile::kMaxFileBytes)) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? "cannot be read" : std::string();
  }
  if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) return std::string();
  IniFile file;
  file.setFromString(bytes);
  bool anyKey = false;
  for (const PreferenceKey& key : PREFERENCE_KEYS) {
    if (!file.isAvailable("", key.key)) continue;
    anyKey = true;
    // Read as a number it would tick a box the pilot never chose.
    int value = 0;
    if (!readKey(file, key, value))
      return "has \"" + std::string(key.key) + "\" = " + textForLog(file.get("", key.key), 40) +
             ", no choice from 0 to " + std::to_string(key.highest);
  }
  if (anyKey) return std::string();
  return bytes.find('\0') != std::string::npos ? "holds binary bytes, no preferences"
                                                : "holds none of the keys settings, style and remember";
}

void writePreferences(IniFile& file, const StoredPreferences& choice) {
  file.set("", "settings", std::to_string(choice.settings));
  file.set("", "style", std::to_string(choice.style));
  file.set("", "remember", std::to_string(choice.remember));
}

bool preferenceDialogShows(bool atStartUp, bool reapply, const StoredPreferences& stored) {
  return !(atStartUp && (stored.remember == 1 || reapply) && stored.isConfirmed());
}

int profileFromChecks(bool defaultBox, bool gliderBox, bool vfrBox, bool ifrBox) {
  return defaultBox ? 0 : gliderBox ? 1 : vfrBox ? 2 : ifrBox ? 3 : 4;
}

int styleFromChecks(bool darkBox, bool lightBox) {
  return darkBox ? 0 : lightBox ? 1 : 2;
}

const char* preferencePreviewFile(int style, int profile) {
  static const char* const previews[3][5] = {
      {"screen3.png", "screen5.png", "screen6.png", "screen7.png", "screen7.png"},
      {"screen8.png", "screen9.png", "screen10.png", "screen11.png", "screen11.png"},
      {"screen12.png", "screen13.png", "screen14.png", "screen15.png", "screen15.png"}};
  if (style < 0 || style > 2 || profile < 0 || profile > 4) return nullptr;
  return previews[style][profile];
}

void setProfilePreference(ICommonAppContext* context, int profile) {
  if (!context) return;
  const std::string path = context->getPath("data/preferences.ini");
  IniFile file(path);
  file.set("", "settings", std::to_string(profile));
  file.save(path);
}
