#ifndef PREFERENCESSTANDIN_H_INCLUDED
#define PREFERENCESSTANDIN_H_INCLUDED

class ICommonAppContext;

// Stands in for the preferences store until the preferences dialog exists: it keeps only the
// chosen preference profile.
//
// Stores `profile` (a panel's optimized-settings profile, 0 = the panels' own settings) under
// the key "settings" of "data/preferences.ini"; the other keys stay as they were. The file is
// written atomically; a file that cannot be written is not reported, as the maps that call this
// have already taken over their options.
void setProfilePreference(ICommonAppContext* context, int profile);

#endif
