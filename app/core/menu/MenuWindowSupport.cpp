/*
 * Helpers for the menu's windows; they reach files, log, skin and GUI through the Context they are
 * given and keep no state.
 */
#include "MenuWindowSupport.h"

#include "CMBox.h"
#include "Context.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "IniFile.h"
#include "PanelManager.h"
#include "Skin.h"

bool readMenuDefinition(Context& context, const std::string& file, IniFile& definition) {
  irr::IrrlichtDevice* device = context.getIrrlichtDevice();
  const std::string path = context.getPath("media/GUI/" + file);
  readIniWithAssetSupport(device->getFileSystem(), path.c_str(), definition);
  // Only an empty text counts as no elements; a count of "0" still gives true.
  return !definition.get("", "EleCount").empty();
}

void logMissingWindowPart(Context& context, const std::string& window, const std::string& what) {
  context.writeLog("The " + window + " is left out: " + what + "\n");
}

void showMenuMessage(Context& context, const std::wstring& text) {
  new CMBox(context.getIrrlichtDevice(), text, 0.75f, 0.75f, L"OK", nullptr);
}

irr::s32 menuButtonStyle(Context& context, const char* name) {
  PanelManager* panels = context.getPanelManager();
  // Either the panel manager or its skin may be null; both cases end in -1.
  Skin* skin = panels ? panels->getSkin() : nullptr;
  return skin ? skin->getButtonStyle(name) : -1;
}
