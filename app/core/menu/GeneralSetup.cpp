/*
 * Lets the user edit the top section of the configuration file and puts the result into effect.
 * The field table tells the settings dialog what to offer, with the fonts read from the font list
 * and the skin names from the skin. The dialog works on settings held in memory, which are then
 * saved, used to set the screen mode preference and finally handed to the context for a full
 * reload. Saving comes before the other two steps, so a failed save leaves both the file and the
 * running program as they were.
 */
#include "GeneralSetup.h"

#include "CMBox.h"
#include "Context.h"
#include "GUIUtils.h"
#include "IniFile.h"
#include "MenuWindow.h"
#include "PanelManager.h"
#include "Skin.h"
#include "StringUtils.h"
#include "UnitConverter.h"
#include "startup/SystemManager.h"

#include <sstream>

std::wstring generalSetupFieldTable(const std::vector<std::string>& fontNames,
                                    const std::wstring& skinMode0, const std::wstring& skinMode1) {
  std::wostringstream s;
  // Each entry reads name, label, choices or value, type, and ends with a semicolon. Commas and
  // semicolons inside a part carry a backslash, so that they do not end it. The fonts A and B give
  // "font,Font: ,A\;B,ONE_OF;", and an empty font list leaves that part empty.
  s << L"terrainDetailLevel,Terrain Detail Level: ,LOW\\;MEDIUM\\;HIGH,ONE_OF;"
    << L"blacklist,Irrelevant airspace blacklist: ,,STRING;" << L"font,Font: ,";
  for (size_t i = 0; i < fontNames.size(); ++i) {
    if (i > 0) s << L"\\;";
    s << convertUtf8ToWString(fontNames[i]);
  }
  s << L",ONE_OF;" << L"drawFPS,Draw Frames/Second,0,BOOLEAN;"
    << L"inputColor,Color of input devices,0\\,255\\,0\\,160,COLOR_RGBA;"
    << L"fontOffset,Font size (<0 smaller\\, >0 greater than default size): "
       L",-8\\;-7\\;-6\\;-5\\;-4\\;-3\\;-2\\;-1\\;0\\;1\\;2\\;3\\;4\\;5\\;6\\;7\\;8,ONE_OF;"
    << L"useColoredButtons,Use colored menu buttons,0,BOOLEAN;"
    << L"messagesDisabled,Disable general messages and warnings (not recommended),0,BOOLEAN;"
    << L"preLandingReminder,Pre Landing Reminder:,,STRING;"
    << L"trafficWarningAlitude,Altitude Difference for Traffic Warning [feet]:,10000,INT;"
    << L"enableTrafficWarnings,Enable Traffic Warnings,1,BOOLEAN;"
    << L"deriveVerticalSpeedFromPressure,Derive vertical speed from pressure sensor if "
       L"available,0,BOOLEAN;"
    << L"screenMode,Screen Orientation (restart required if changed): "
       L",Auto\\;Landscape\\;Portrait\\;Dynamic,ONE_OF;"
    << L"skinMode,Skin Mode / GUI Style: ," << skinMode0 << L"\\;" << skinMode1 << L",ONE_OF;"
    << units::UnitConverter::getIniEditorCfg();
  return s.str();
}

// The comparison is exact, so "landscape" in lower case gives SMP_AUTO, as do "Auto" and an empty
// value.
int screenModePreferenceOf(const std::string& screenMode) {
  if (screenMode == "Landscape") return SystemManager::SMP_LANDSCAPE;
  if (screenMode == "Portrait") return SystemManager::SMP_PORTRAIT;
  if (screenMode == "Dynamic") return SystemManager::SMP_DYNAMIC;
  return SystemManager::SMP_AUTO;
}

namespace {

// The sections of the font list, sorted by name; none when it is missing.
std::vector<std::string> fontNames(Context& context) {
  IniFile list;
  irr::IrrlichtDevice* device = context.getIrrlichtDevice();
  readIniWithAssetSupport(device->getFileSystem(), context.getPath("media/sdff/fonts.ini").c_str(),
                          list);
  std::vector<std::string> names;
  for (const auto& section : list.data) {
    // The section with the empty name is the top of the file, not a font.
    if (!section.first.empty()) names.push_back(section.first);
  }
  return names;
}

void showBox(Context& context, const wchar_t* text) {
  new CMBox(context.getIrrlichtDevice(), text, 0.75f, 0.75f, L"OK", nullptr);
}

}  // namespace

// True means that the reload has run and the caller's menu was rebuilt with it. False means that
// there was no device, the dialog was not accepted or the save failed; nothing was rebuilt and the
// caller carries on.
bool runGeneralSetup(Context& context) {
  if (!context.getIrrlichtDevice()) return false;
  // Screen changes wait while the editor runs: the reload below rebuilds the screen anyway.
  Context::ResizeLockGuard holdResizes(context);
  const std::string path = context.getPath("data/config.ini");
  IniFile settings(path);
  // Read before the dialog changes the settings in place; the restart notice at the end compares
  // against it.
  const std::string oldScreenMode = settings.get("", "screenMode");
  const std::wstring fields = generalSetupFieldTable(
      fontNames(context), Skin::getModeName(Skin::DARK), Skin::getModeName(Skin::LIGHT));

  PanelManager* panels = context.panelManager;
  // The earlier state is kept and put back, rather than simply switching messages on, so messages
  // that were already off stay off.
  const bool accepted = panels && panels->isAcceptMessagesEnabled();
  if (panels) panels->setAcceptMessagesEnabled(false);
  const bool ok = context.runSensorSettingsDialog(settings, "", fields, "GeneralSetup.hti", true);
  if (panels) panels->setAcceptMessagesEnabled(accepted);
  if (!ok) return false;

  context.yieldAndUpdate();
  showState(context.getIrrlichtDevice(), L"Please wait...");
  if (!settings.save(path)) {
    // The running settings stay those of the file that is still on disk.
    context.writeLog("General settings could not be saved to " + path + "\n");
    showBox(context, L"Error: Settings could not be saved.");
    return false;
  }
  const std::string newScreenMode = settings.get("", "screenMode");
  if (context.systemManager) {
    context.systemManager->setScreenModePreference(
        SystemManager::ScreenModePreference(screenModePreferenceOf(newScreenMode)));
  }
  // Rebuilds every panel and the menu: only the context and locals are used from here on.
  context.reloadAllSettings(settings, false);
  if (newScreenMode != oldScreenMode) {
    showBox(context, L"Please restart Veltrin to apply the screen orientation changes.");
  }
  return true;
}
