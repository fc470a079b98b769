#ifndef MENUWINDOWSUPPORT_H_INCLUDED
#define MENUWINDOWSUPPORT_H_INCLUDED

#include <irrlicht.h>

#include <string>

class Context;
class GUI;
class IniFile;

// What the menu's windows share: reading a window's definition, finding its elements with the
// kind they must have, the menu's one-button message box and skin styles.

// Reads "media/GUI/<file>" through the context's paths. False when the file holds no elements.
bool readMenuDefinition(Context& context, const std::string& file, IniFile& definition);

// Finds the elements of a definition by Id; remembers the first Id that is missing or of
// another kind, so the window can leave itself out as a whole.
class DefinitionLookup {
 public:
  explicit DefinitionLookup(GUI& gui) : gui(gui) {}
  template <typename T>
  T* get(const char* id, irr::gui::EGUI_ELEMENT_TYPE type) {
    return static_cast<T*>(find(id, type));
  }
  // Empty when every element was found.
  const std::string& firstMissing() const { return missing; }

 private:
  irr::gui::IGUIElement* find(const char* id, irr::gui::EGUI_ELEMENT_TYPE type);
  GUI& gui;
  std::string missing;
};

// One line for the log: the window is left out because of what is missing.
void logMissingWindowPart(Context& context, const std::string& window, const std::string& what);

// The menu's message box with the single button "OK"; the GUI owns it, nobody waits for it.
void showMenuMessage(Context& context, const std::wstring& text);

// The skin's index of the button style; -1 without a skin.
irr::s32 menuButtonStyle(Context& context, const char* name);

#endif
