#ifndef SENSORGUIHOOKS_H_INCLUDED
#define SENSORGUIHOOKS_H_INCLUDED

#include <functional>
#include <string>

class IniFile;

// What a sensor kind needs of the program's GUI, which the sensors cannot reach themselves.
// Unset hooks do nothing (a settings edit is then refused).
struct SensorGUIHooks {
  // The settings editor over a field code ("key,label,default,TYPE;..."), modal, on the
  // section of ini; true when the user accepted.
  std::function<bool(const std::wstring& fieldCode, IniFile* ini, const std::string& section)>
      editSettings;
  // A message box with an "OK" button.
  std::function<void(const std::wstring& text)> showMessageBox;

  bool edit(const std::wstring& fieldCode, IniFile* ini, const std::string& section) const {
    return editSettings ? editSettings(fieldCode, ini, section) : false;
  }
  void messageBox(const std::wstring& text) const {
    if (showMessageBox) showMessageBox(text);
  }
};

#endif
