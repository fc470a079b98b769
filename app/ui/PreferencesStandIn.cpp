/*
 * Changes one key of the preferences file by loading it, setting "settings" and saving it back.
 */
#include "PreferencesStandIn.h"

#include "ICommonAppContext.h"
#include "IniFile.h"

#include <string>

void setProfilePreference(ICommonAppContext* context, int profile) {
  if (!context) return;
  const std::string path = context->getPath("data/preferences.ini");
  IniFile ini(path);
  ini.set("", "settings", std::to_string(profile));
  ini.save(path);
}
