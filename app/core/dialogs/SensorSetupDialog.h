#ifndef SENSORSETUPDIALOG_H_INCLUDED
#define SENSORSETUPDIALOG_H_INCLUDED

#include "dialogs/SensorSetupServices.h"

#include <irrlicht.h>

#include <map>
#include <memory>
#include <string>

class GUI;
class IniFile;
class ISensorFactory;
class SensorManager;

// The sensor set-up dialog: the user picks sensor kinds, edits their settings and assigns the
// record types to sensors, in a simple view (one sensor for everything) or an advanced one.
// It edits a working copy of "data/config.ini" only. The window (from
// "media/GUI/sensorsetup.gui", or "sensorsetup_portrait.gui" in portrait) is built once per
// screen geometry and shown only while the dialog runs.
class SensorSetupDialog {
 public:
  SensorSetupDialog(SensorManager& sensors, SensorSetupServices services);
  ~SensorSetupDialog();
  SensorSetupDialog(const SensorSetupDialog&) = delete;
  SensorSetupDialog& operator=(const SensorSetupDialog&) = delete;

  // Builds the window for the current screen (hidden).
  void initScreenRelated();
  // The screen changed: the window is built again.
  void OnScreenChanged();
  // Shows the elements of the simple or the advanced view; `used` is the kind serving every
  // type in the simple view (null: "see Advanced Setup" and no edit button).
  void setSetupGUIVisibility(bool simple, ISensorFactory* used);
  // Runs the dialog on the working copy; true when it was confirmed with Ok.
  bool selectSensorSettings(IniFile* ini);

  irr::gui::IGUIWindow* getWindow() const { return window; }
  // An element of the window by its id in the definition; null for an unknown id.
  irr::gui::IGUIElement* getElement(const std::string& id) const;

 private:
  struct Run;
  void onGuiEvent(const irr::SEvent::SGUIEvent& event, Run& run);
  void onButton(irr::gui::IGUIElement* button, Run& run);
  // Hidden while a kind's own settings editor runs; shown again afterwards.
  void hideForEditor();
  void showAgain();
  void fillSensorLists(IniFile* ini);
  // Shows in the default-sensor selector the sensor of the selected type.
  void selectDefaultSensorOfType(const IniFile& ini);
  ISensorFactory* factoryOfSensor(IniFile* ini, int i) const;
  irr::gui::IGUIListBox* listBox(const char* id) const;
  irr::gui::IGUIComboBox* comboBox(const char* id) const;

  SensorManager& sensors;
  SensorSetupServices services;
  irr::IrrlichtDevice* device;
  std::unique_ptr<GUI> gui;
  irr::gui::IGUIWindow* window = nullptr;
  std::map<std::string, irr::gui::IGUIElement*> elements;
  bool simpleView = true;
};

#endif
