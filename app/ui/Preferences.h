#ifndef PREFERENCES_H_INCLUDED
#define PREFERENCES_H_INCLUDED

#include <string>

class ICommonAppContext;
class IniFile;

// The pilot's stored choice of the preferences dialog: the profile (which chart elements the
// maps show) and the 2D chart style, kept in "data/preferences.ini" in the global part.
struct StoredPreferences {
  // What the panels' optimized settings take: 0 the panels' own, 1 glider, 2 VFR, 3 low IFR,
  // 4 high IFR; NO_PROFILE none chosen (never applied).
  static constexpr int NO_PROFILE = 5;
  // 0 dark, 1 light, 2 light with map tiles; NO_STYLE none chosen.
  static constexpr int NO_STYLE = 3;

  int settings = NO_PROFILE;
  int style = NO_STYLE;
  // 1: the dialog is not shown at the next start.
  int remember = 0;

  // A profile and a style the pilot confirmed: one that can be applied.
  bool isConfirmed() const {
    return settings >= 0 && settings <= 4 && style >= 0 && style <= 2;
  }
};

// The keys "settings", "style" and "remember" of the global part; a missing key keeps its
// default, a value reads as its leading number (0 when it has none), unchecked: the dialog
// gives every number a meaning.
StoredPreferences readPreferences(const IniFile& file);
// Why the file at `path` cannot be read as preferences (one phrase), or empty when it can or is
// missing or blank: a file with none of the three keys is damage, not a first start.
std::string preferencesDamage(const std::string& path);
// Sets the three keys; every other key of the file stays.
void writePreferences(IniFile& file, const StoredPreferences& choice);

// Whether a call of the dialog shows it (false: the stored choice is applied silently). From
// the menu (not at start-up) it always shows; at start-up a confirmed choice is applied when
// remember is on or the layout is only reloaded (reapply).
bool preferenceDialogShows(bool atStartUp, bool reapply, const StoredPreferences& stored);

// The profile and style the check boxes stand for, in the fixed order: the first checked of
// default, glider, VFR, low IFR (0..3), else 4; dark 0, else light 1, else 2.
int profileFromChecks(bool defaultBox, bool gliderBox, bool vfrBox, bool ifrBox);
int styleFromChecks(bool darkBox, bool lightBox);

// The preview picture's file name in "media/" of a style and a profile; null outside 0..2 and
// 0..4. Profiles 3 and 4 share one picture.
const char* preferencePreviewFile(int style, int profile);

// Stores `profile` as "settings" of "data/preferences.ini" without the dialog (the 2D map and
// the 3D view give 0 when the pilot takes over their own render options); nothing is applied
// and no other key changes. The file is written atomically; a failure is not reported.
void setProfilePreference(ICommonAppContext* context, int profile);

#endif
