/*
 * Keeps the preferences dialog's choice as three integers in the ini's global part and translates
 * between those numbers, the check boxes and the preview pictures. Reading leaves the numbers
 * unchecked, so preferenceDialogShows relies on isConfirmed and preferencePreviewFile tests its
 * own range before indexing.
 */
#include "Preferences.h"

#include "FileUtils.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "IniNumbers.h"

#include <sys/stat.h>

#include <string>

namespace {

const char* const PREFERENCE_KEYS[] = {"settings", "style", "remember"};

// The key's leading number (0 for text that is none), or `standard` when the key is missing.
int readKey(const IniFile& file, const char* key, int standard) {
  return file.isAvailable("", key) ? getIniInt(file, "", key) : standard;
}

}  // namespace

StoredPreferences readPreferences(const IniFile& file) {
  StoredPreferences stored;
  stored.settings = readKey(file, "settings", StoredPreferences::NO_PROFILE);
  stored.style = readKey(file, "style", StoredPreferences::NO_STYLE);
  stored.remember = readKey(file, "remember", 0);
  return stored;
}

std::string preferencesDamage(const std::string& path) {
  std::string bytes;
  if (!readWholeFileCapped(path, bytes, IniFile::kMaxFileBytes)) {
    struct stat st {};
    // The capped read fails for a missing file too, so stat decides: if something exists at the
    // path it is damage, otherwise the empty answer stands for a first start.
    return ::stat(path.c_str(), &st) == 0 ? "cannot be read" : std::string();
  }
  if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) return std::string();
  IniFile file;
  file.setFromString(bytes);
  // Every value of a key is a choice the dialog shows; only a file without any is no
  // preferences file.
  for (const char* key : PREFERENCE_KEYS)
    if (file.isAvailable("", key)) return std::string();
  return bytes.find('\0') != std::string::npos ? "holds binary bytes, no preferences"
                                                : "holds none of the keys settings, style and remember";
}

void writePreferences(IniFile& file, const StoredPreferences& choice) {
  file.set("", "settings", std::to_string(choice.settings));
  file.set("", "style", std::to_string(choice.style));
  file.set("", "remember", std::to_string(choice.remember));
}

bool preferenceDialogShows(bool atStartUp, bool reapply, const StoredPreferences& stored) {
  // With remember 1, settings 2 and style 3 the dialog still shows at start-up, because style 3 is
  // NO_STYLE and the choice is not confirmed.
  return !(atStartUp && (stored.remember == 1 || reapply) && stored.isConfirmed());
}

int profileFromChecks(bool defaultBox, bool gliderBox, bool vfrBox, bool ifrBox) {
  // The order settles several checked boxes: glider and low IFR together give 1.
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
  // This must come before the indexing: NO_STYLE (3) and NO_PROFILE (5) are ordinary stored values
  // and lie just outside the table.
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
