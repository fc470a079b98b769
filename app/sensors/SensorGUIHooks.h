#ifndef SENSORGUIHOOKS_H_INCLUDED
#define SENSORGUIHOOKS_H_INCLUDED

#include "SensorSettingsDialog.h"

#include <functional>
#include <string>

class IniFile;

// The program's settings dialog and message box as the receiver kinds use them (the sensors
// cannot reach the GUI themselves). Unset members do nothing (a settings edit is then refused).
struct SensorGUIHooks {
  SensorSettingsDialog settingsDialog;
  // A message box with an "Ok" button.
  std::function<void(const std::wstring& text)> showMessageBox;

  // The settings editor over a field code ("key,label,default,TYPE;..."), modal, on the section
  // of ini, the sensors kept updating meanwhile; true when the user accepted.
  bool edit(const std::wstring& fieldCode, IniFile* ini, const std::string& section) const {
    return settingsDialog && ini ? settingsDialog(*ini, section, fieldCode, nullptr, true) : false;
  }
  void messageBox(const std::wstring& text) const {
    if (showMessageBox) showMessageBox(text);
  }
};

#endif
