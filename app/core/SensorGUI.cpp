#include "SensorGUI.h"

#include "CMBox.h"
#include "Context.h"
#include "IMultiEventReceiver.h"
#include "IniEditor.h"

#include <irrlicht.h>

bool runSensorSettingsEditor(Context& context, const std::wstring& fieldCode, IniFile* ini,
                             const std::string& section) {
  irr::IrrlichtDevice* device = context.getIrrlichtDevice();
  if (!device || !ini) return false;
  IniEditor editor(&context, section, fieldCode, nullptr);
  editor.edit(ini);
  IMultiEventReceiver* events = context.getEventReceiver();
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  while (device->run() && editor.isVisible()) {
    while (events && events->isEventAvailable()) editor.processEvent(events->popEvent());
    // A size change cannot be followed by the editor's rows: the edit ends unsaved.
    if (context.yieldAndUpdate() == 1) editor.cancelEdit();
    if (!editor.isVisible()) break;
    driver->beginScene(true, true, irr::video::SColor(0xFF7F7F7F));
    device->getGUIEnvironment()->drawAll();
    editor.render();
    context.renderInputSystem();
    driver->endScene();
  }
  return editor.lastSuccess();
}

SensorGUIHooks makeSensorGUIHooks(Context& context) {
  SensorGUIHooks hooks;
  hooks.editSettings = [&context](const std::wstring& fieldCode, IniFile* ini,
                                  const std::string& section) {
    return runSensorSettingsEditor(context, fieldCode, ini, section);
  };
  hooks.showMessageBox = [&context](const std::wstring& text) {
    if (irr::IrrlichtDevice* device = context.getIrrlichtDevice())
      new CMBox(device, text, 0.75f, 0.75f, L"OK", nullptr);
  };
  return hooks;
}
