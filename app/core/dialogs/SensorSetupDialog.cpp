/*
 * Runs the sensor set-up window over an IniFile that the caller owns. The window is built hidden
 * from a GUI definition, and its elements are looked up by id. selectSensorSettings fills the
 * lists, then takes events one at a time until a button closes the dialog, and draws a frame
 * whenever the queue is empty. Button and list events change the IniFile at once through the
 * sensorini functions, so the return value tells the caller whether to keep those changes. Row 0
 * of the configured list and of the default selector is NullSensor, so row numbers are also sensor
 * numbers.
 */
#include "dialogs/SensorSetupDialog.h"

#include "CMBox.h"
#include "ElementBinder.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "SensorManager.h"
#include "SensorSetupIni.h"
#include "StringUtils.h"
#include "WindowClosing.h"

#include <algorithm>

using namespace irr;

namespace {

// The ids fetched into the element map. Those in neither list below (tsens, lsens, bok, bcancel,
// bhelp) are not touched by the view switch and so serve both views.
const char* const IDS[] = {"tsens",     "lsens",     "badd",    "tacsens",  "lacsens",
                           "bremove",   "bedit",     "bsetall", "tsensdata", "lsensdata",
                           "tdefsens",  "cdefsens",  "beuse",   "teactSens", "beedit",
                           "beadvanced", "bok",      "bcancel", "bhelp"};
const char* const ADVANCED[] = {"badd",     "tacsens",   "lacsens",  "bremove", "bedit",
                                "bsetall",  "tsensdata", "lsensdata", "tdefsens", "cdefsens"};
const char* const SIMPLE[] = {"beuse", "teactSens", "beedit", "beadvanced"};

std::wstring wide(const std::string& text) {
  return convertUtf8ToWString(text);
}

}  // namespace

// The state of one run of the dialog.
struct SensorSetupDialog::Run {
  // Owned by the caller of selectSensorSettings, and changed while the dialog runs, even if it is
  // cancelled later.
  IniFile* ini;
  bool open = true;
  bool confirmed = false;
  // The sensor serving every type in the simple view (0: none).
  int single = 0;
};

// The device is read from the member because the parameter has been moved from by then. This
// relies on services being declared before device in the class.
SensorSetupDialog::SensorSetupDialog(SensorManager& sensors, SensorSetupServices services)
    : sensors(sensors), services(std::move(services)), device(this->services.app->getIrrlichtDevice()) {
  initScreenRelated();
}

SensorSetupDialog::~SensorSetupDialog() {
  // The GUI was built inside the window, so it goes before the window is removed.
  gui.reset();
  if (window) window->remove();
}

void SensorSetupDialog::initScreenRelated() {
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  const core::recti screen = screenRect(device->getVideoDriver());
  window = env->addWindow(screen, false, L"", nullptr, -1);
  window->setDrawTitlebar(false);
  window->getCloseButton()->setVisible(false);
  window->setDraggable(false);
  window->setDrawBackground(false);

  // Without the hook the shape of the screen decides: 800 × 1280 is portrait, while a square
  // screen counts as landscape.
  const bool portrait = services.isPortrait ? services.isPortrait()
                                            : screen.getHeight() > screen.getWidth();
  IniFile definition;
  readIniWithAssetSupport(
      device->getFileSystem(),
      services.app->getPath(portrait ? "media/GUI/sensorsetup_portrait.gui"
                                     : "media/GUI/sensorsetup.gui").c_str(),
      definition);
  gui = std::make_unique<GUI>(env, definition, core::recti(0, 0, screen.getWidth(), screen.getHeight()),
                              window, false);
  // After a rebuild the old pointers belong to a removed window, so the map starts empty.
  elements.clear();
  for (const char* id : IDS) elements[id] = gui->getElement(id);

  if (auto* cancel = getElement("bcancel"); cancel && services.buttonStyle) {
    // The element's ID carries the button style index.
    cancel->setID(services.buttonStyle("cancellation"));
  }
  if (auto* ok = getElement("bok"); ok && services.buttonStyle) {
    ok->setID(services.buttonStyle("confirmation"));
  }
  gui::IGUIFont* font = env->getSkin()->getFont();
  if (auto* setAll = getElement("bsetall")) {
    // The text wraps at nine tenths of the button's width, which leaves a margin: a button of 200
    // pixels wraps at 180.
    const u32 width = u32(setAll->getRelativePosition().getWidth() * 0.9f);
    setAll->setText(makeWordWrappedText(setAll->getText(), width, font).c_str());
  }
  // Rows are as high as the recommended button, or as the Ok button if that is higher.
  s32 itemHeight = services.app->getRecommendedButtonHeight();
  if (auto* ok = getElement("bok")) itemHeight = std::max(itemHeight, ok->getRelativePosition().getHeight());
  for (const char* id : {"lsens", "lacsens", "lsensdata"}) {
    if (auto* list = listBox(id)) list->setItemHeight(itemHeight);
  }
  // The combo box has no item height of its own: its drop-down list takes the skin's.
  window->setVisible(false);
}

// Element pointers fetched before this call are invalid after it. The new window is hidden and its
// lists are not filled; selectSensorSettings does both when it starts.
void SensorSetupDialog::OnScreenChanged() {
  gui.reset();
  if (window) window->remove();
  window = nullptr;
  initScreenRelated();
}

gui::IGUIElement* SensorSetupDialog::getElement(const std::string& id) const {
  auto it = elements.find(id);
  return it == elements.end() ? nullptr : it->second;
}

// The list is looked up by id at each use instead of being stored, so no pointer outlives a
// rebuilt window. Callers check for null.
gui::IGUIListBox* SensorSetupDialog::listBox(const char* id) const {
  gui::IGUIListBox* list = nullptr;
  ElementBinder(*gui).bind(list, id, gui::EGUIET_LIST_BOX);
  return list;
}

gui::IGUIComboBox* SensorSetupDialog::comboBox(const char* id) const {
  gui::IGUIComboBox* combo = nullptr;
  ElementBinder(*gui).bind(combo, id, gui::EGUIET_COMBO_BOX);
  return combo;
}

void SensorSetupDialog::setSetupGUIVisibility(bool simple, ISensorFactory* used) {
  simpleView = simple;
  for (const char* id : ADVANCED) {
    if (auto* e = getElement(id)) e->setVisible(!simple);
  }
  for (const char* id : SIMPLE) {
    if (auto* e = getElement(id)) e->setVisible(simple);
  }
  if (auto* text = getElement("teactSens")) {
    const std::wstring name = used ? wide(used->getName()) : L"see Advanced Setup";
    text->setText((L"Actual Sensor Data Source:\n" + name).c_str());
  }
  // This must follow the loop over SIMPLE, which would show the edit button again.
  if (!used) {
    if (auto* edit = getElement("beedit")) edit->setVisible(false);
  }
}

ISensorFactory* SensorSetupDialog::factoryOfSensor(IniFile* ini, int i) const {
  // The index comes from the file: one that names no kind gives none.
  return sensorini::factoryOfSection(*ini, i, sensors.getSensorFactories());
}

void SensorSetupDialog::fillSensorLists(IniFile* ini) {
  gui::IGUIListBox* configured = listBox("lacsens");
  gui::IGUIComboBox* defaults = comboBox("cdefsens");
  if (configured) configured->clear();
  if (defaults) defaults->clear();
  // The count includes NullSensor: a SensorCount of 3 gives NullSensor and sections 1 and 2. A
  // count of 0 still gives the NullSensor row.
  const int count = getIniCount(*ini, "", "SensorCount", sensorini::MAX_SENSORS);
  for (int i = 0; i < std::max(count, 1); ++i) {
    const std::wstring name =
        i == 0 ? L"NullSensor" : wide(ini->get(sensorini::sensorSection(i), "FactoryName"));
    if (configured) configured->addItem(name.c_str());
    if (defaults) defaults->addItem(name.c_str());
  }
}

void SensorSetupDialog::selectDefaultSensorOfType(const IniFile& ini) {
  gui::IGUIListBox* types = listBox("lsensdata");
  gui::IGUIComboBox* defaults = comboBox("cdefsens");
  if (!types || !defaults || types->getSelected() < 0) return;
  const long sensor = getIniLong(ini, "", sensorini::typeKey(types->getSelected()));
  // A number from the file that has no row clears the selection (-1) instead of choosing a wrong
  // sensor.
  defaults->setSelected(sensor >= 0 && sensor < long(defaults->getItemCount()) ? s32(sensor) : -1);
}

void SensorSetupDialog::hideForEditor() {
  window->setVisible(false);
}

void SensorSetupDialog::showAgain() {
  window->setVisible(true);
  // Sets the cancel button as the window's close button again each time the window is shown, after
  // an editor has run as well as at the start.
  setKeyCloseButtonOfItsWindow(device->getGUIEnvironment(),
                               static_cast<gui::IGUIButton*>(getElement("bcancel")));
}

bool SensorSetupDialog::selectSensorSettings(IniFile* ini) {
  // A screen change would rebuild the window and empty the lists during the run, so it is held
  // until the end.
  if (services.holdResizes) services.holdResizes(true);
  // Each OnSetup here is matched by an OnSetupExit after the loop.
  for (int i = 0; i < sensors.getSensorInterfaceCount(); ++i) sensors.getSensorInterface(i)->OnSetup();

  showAgain();
  device->getGUIEnvironment()->setFocus(window);

  if (auto* kinds = listBox("lsens")) {
    kinds->clear();
    for (const auto& factory : sensors.getSensorFactories()) kinds->addItem(wide(factory->getName()).c_str());
  }
  if (auto* types = listBox("lsensdata")) {
    types->clear();
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
      ISensorDataFactory* factory = sensors.getSensorDataFactory(ISensorData::Type(t));
      // A type without a factory still gets a row, as the row number is used as the type number.
      types->addItem(wide(factory ? factory->getName() : std::string("-")).c_str());
    }
  }
  fillSensorLists(ini);

  Run run{ini};
  // A result below 1 means that no single sensor serves every type; the simple view then points to
  // the advanced one.
  run.single = sensors.findUsedSensorFactory(ini);
  setSetupGUIVisibility(true, run.single >= 1 ? factoryOfSensor(ini, run.single) : nullptr);

  IMultiEventReceiver* events = services.app->getEventReceiver();
  // Waiting events are handled before anything is drawn, so one frame shows the result of them
  // all.
  while (run.open && device->run()) {
    if (events == nullptr || !events->isEventAvailable()) {
      // A non-zero answer leaves the dialog unconfirmed, as cancelling does.
      if (services.yieldAndUpdate && services.yieldAndUpdate() != 0) break;
      drawSetupFrame(services);
      continue;
    }
    const SEvent event = events->popEvent();
    if (services.panelEvent) services.panelEvent(event);
    if (event.EventType == EET_GUI_EVENT) onGuiEvent(event.GUIEvent, run);
  }

  // Every way out of the loop passes here, so the interfaces and the resize hold are released
  // after Ok, cancel and a stopped device alike.
  window->setVisible(false);
  for (int i = 0; i < sensors.getSensorInterfaceCount(); ++i) sensors.getSensorInterface(i)->OnSetupExit();
  if (services.holdResizes) services.holdResizes(false);
  return run.confirmed;
}


void SensorSetupDialog::onGuiEvent(const SEvent::SGUIEvent& event, Run& run) {
  gui::IGUIListBox* types = listBox("lsensdata");
  gui::IGUIComboBox* defaults = comboBox("cdefsens");
  // Selecting the same row again counts too, and refreshes the default selector.
  const bool listChange = event.EventType == gui::EGET_LISTBOX_CHANGED ||
                          event.EventType == gui::EGET_LISTBOX_SELECTED_AGAIN;
  if (listChange && event.Caller == types) {
    selectDefaultSensorOfType(*run.ini);
    return;
  }
  if (event.EventType == gui::EGET_COMBO_BOX_CHANGED && event.Caller == defaults && types &&
      types->getSelected() >= 0) {
    const int type = types->getSelected();
    const s32 i = defaults->getSelected();
    // When the sensor cannot serve the type, the type goes to sensor 0 (NullSensor), so that the
    // selector and the file agree, and the user is told.
    if (i < 0 || !sensorini::assignType(*run.ini, type, i, sensors.getSensorFactories())) {
      defaults->setSelected(0);
      sensorini::assignType(*run.ini, type, 0, sensors.getSensorFactories());
      new CMBox(device, L"Data Type not supported by selected sensor.", 0.75f, 0.75f, L"OK",
                nullptr);
    }
    return;
  }
  if (event.EventType == gui::EGET_BUTTON_CLICKED) onButton(event.Caller, run);
}

void SensorSetupDialog::onButton(gui::IGUIElement* button, Run& run) {
  IniFile& ini = *run.ini;
  const auto& factories = sensors.getSensorFactories();
  gui::IGUIListBox* kinds = listBox("lsens");
  gui::IGUIListBox* configured = listBox("lacsens");
  gui::IGUIComboBox* defaults = comboBox("cdefsens");
  // The row count, NullSensor included, is also the number the next sensor gets: with rows 0 to 2
  // the length is 3, and a new sensor becomes row 3.
  const s32 length = configured ? s32(configured->getItemCount()) : 1;
  const s32 kind = kinds ? kinds->getSelected() : -1;
  const s32 chosen = configured ? configured->getSelected() : -1;

  if (button == getElement("bcancel")) {
    run.open = false;
  } else if (button == getElement("bok")) {
    showState(device, L"Please wait...");
    // The count is taken from the rows: two sensors and NullSensor are stored as 3.
    ini.set("", "SensorCount", std::to_string(length));
    run.confirmed = true;
    run.open = false;
  } else if (button == getElement("bhelp")) {
    if (services.showHelp) services.showHelp("CustomSensorSetup.hti");
  } else if (button == getElement("badd")) {
    hideForEditor();
    // The rows are added only when addSensor succeeded, so the lists never show a sensor that the
    // file lacks.
    if (kind >= 0 && sensorini::addSensor(ini, length, kind, factories)) {
      const std::wstring name = wide(factories[size_t(kind)]->getName());
      if (configured) configured->addItem(name.c_str());
      if (defaults) defaults->addItem(name.c_str());
    }
    showAgain();
  } else if (button == getElement("bedit")) {
    hideForEditor();
    // Row 0 is NullSensor and has no settings to edit; -1 means that no row is selected.
    if (chosen >= 1) sensorini::editSensor(ini, chosen, factories);
    showAgain();
  } else if (button == getElement("bsetall")) {
    sensors.setAllPossibleDefaults(&ini, chosen);
    // The defaults may have changed under the selected type, so its selector is read again.
    selectDefaultSensorOfType(ini);
  } else if (button == getElement("bremove")) {
    if (chosen >= 1) {
      sensorini::removeSensor(ini, chosen, length);
      // The row leaves both lists, so later sensors move down by one in each and their numbers
      // still match.
      if (defaults) defaults->removeItem(u32(chosen));
      if (configured) configured->removeItem(u32(chosen));
      selectDefaultSensorOfType(ini);
    }
  } else if (button == getElement("beadvanced")) {
    const int used = sensors.findUsedSensorFactory(&ini);
    // No button leads back to the simple view within a run; the next run starts with it.
    setSetupGUIVisibility(false, used >= 1 ? factoryOfSensor(&ini, used) : nullptr);
  } else if (button == getElement("beedit")) {
    hideForEditor();
    if (sensors.findUsedSensorFactory(&ini) >= 1) sensorini::editSensor(ini, run.single, factories);
    showAgain();
  } else if (button == getElement("beuse")) {
    hideForEditor();
    // On success the lists are read again from the file, since the sensors in it have been
    // replaced.
    if (kind >= 0 && sensorini::useOneSensor(ini, length, kind, factories)) {
      fillSensorLists(&ini);
      setSetupGUIVisibility(simpleView, factories[size_t(kind)].get());
      // The one sensor now in use is number 1, directly after NullSensor.
      run.single = 1;
    }
    showAgain();
  }
}
