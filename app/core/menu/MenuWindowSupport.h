#ifndef MENUWINDOWSUPPORT_H_INCLUDED
#define MENUWINDOWSUPPORT_H_INCLUDED

#include <irrlicht.h>

#include <string>

class Context;
class GUI;
class IniFile;

// What the menu's windows share: reading a window's definition, the menu's one-button message
// box and skin styles. Their elements are bound with ElementBinder.

// Reads "media/GUI/<file>" through the context's paths. False when the file holds no elements.
bool readMenuDefinition(Context& context, const std::string& file, IniFile& definition);

// One line for the log: the window is left out because of what is missing.
void logMissingWindowPart(Context& context, const std::string& window, const std::string& what);

// The menu's message box with the single button "OK"; the GUI owns it, nobody waits for it.
void showMenuMessage(Context& context, const std::wstring& text);

// The skin's index of the button style; -1 without a skin.
irr::s32 menuButtonStyle(Context& context, const char* name);

#endif
