#ifndef KEYBOARDDEFINITION_H_INCLUDED
#define KEYBOARDDEFINITION_H_INCLUDED

#include <Keycodes.h>
#include <irrTypes.h>

#include <set>
#include <string>
#include <vector>

// One key of an on-screen keyboard layout.
struct KeyDefinition {
  wchar_t firstChar = 0;   // typed without shift; 0 for keys that type nothing
  wchar_t secondChar = 0;  // typed with shift
  irr::EKEY_CODE keyCode = irr::KEY_KEY_CODES_COUNT;
  double size = 1.0;        // width in key units
  std::string texturePath;  // icon drawn instead of the characters; empty for a text key
};

// One on-screen keyboard: its rows from top to bottom, laid out along the bottom of the screen.
struct KeyboardDefinition {
  irr::s32 keysPerLine = 10;  // key units across the screen
  double padding = 0.0;       // empty margin on each side, in key units
  std::set<irr::s32> preferredInputIDs;
  std::vector<std::vector<KeyDefinition>> lines;
};

#endif
