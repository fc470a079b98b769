/*
 * Lets the user pick a place, heading and altitude and hands them to the simulation sensor. The
 * window is built hidden from a definition file, and run() shows it, then loops over events and
 * frames until start succeeds, stop is clicked or the device ends. Place lookup is left to the
 * callbacks in `search`, which work on this window's widgets. A screen change replaces those
 * widgets, so they have to be bound again before the search goes on.
 */
#include "dialogs/PositionSimulationDialog.h"

#include "CMBox.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"
#include "IniFile.h"
#include "Logger.h"

using namespace irr;

PositionSimulationDialog::PositionSimulationDialog(PositionSimulationSensor& sensor,
                                                   SensorSetupServices services, PlaceSearch search,
                                                   std::function<int()> altitudeUnit)
    : sensor(sensor),
      services(std::move(services)),
      search(std::move(search)),
      altitudeUnit(std::move(altitudeUnit)),
      device(this->services.app->getIrrlichtDevice()) {
  // `services` must be in its member by now, since building the window uses it; the parameter of
  // that name has been moved from.
  initScreenRelated();
}

PositionSimulationDialog::~PositionSimulationDialog() {
  // The GUI was built with the window as its parent, so it goes first, while the window still
  // exists.
  gui.reset();
  if (window) window->remove();
}

void PositionSimulationDialog::initScreenRelated() {
  IniFile definition;
  readIniWithAssetSupport(device->getFileSystem(),
                          services.app->getPath("media/GUI/simulation.gui").c_str(), definition);
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  window = addWindowForRatio(env, definition, screenRect(device->getVideoDriver()), false, nullptr, -1);
  window->getCloseButton()->setVisible(false);
  window->setDrawTitlebar(false);
  window->setDraggable(false);
  const core::recti area = window->getRelativePosition();
  // The rectangle takes two corners: a window of 800 by 480 gives 10,10 to 780,460.
  gui = std::make_unique<GUI>(env, definition,
                              core::recti(10, 10, area.getWidth() - 20, area.getHeight() - 20),
                              window, false);
  if (auto* list = getElement("ldest"); list && list->getType() == gui::EGUIET_LIST_BOX) {
    static_cast<gui::IGUIListBox*>(list)->setItemHeight(services.app->getRecommendedButtonHeight());
  }
  window->setVisible(false);
  if (services.buttonStyle) {
    if (auto* stop = getElement("bstop")) stop->setID(services.buttonStyle("cancellation"));
    if (auto* start = getElement("bstart")) start->setID(services.buttonStyle("confirmation"));
  }
  rebind = true;
}

// The new window starts hidden with fresh widgets, and text typed into the old one is not carried
// over.
void PositionSimulationDialog::OnScreenChanged() {
  gui.reset();
  if (window) window->remove();
  window = nullptr;
  initScreenRelated();
}

gui::IGUIElement* PositionSimulationDialog::getElement(const char* id) const {
  return gui ? gui->getElement(id) : nullptr;
}

std::wstring PositionSimulationDialog::textOf(const char* id) const {
  gui::IGUIElement* element = getElement(id);
  return element ? std::wstring(element->getText()) : std::wstring();
}

bool PositionSimulationDialog::hasChartData() {
  return search.hasChartData && search.hasChartData();
}

void PositionSimulationDialog::messageBox(const wchar_t* text) {
  new CMBox(device, text, 0.75f, 0.75f, L"OK", nullptr);
}

void PositionSimulationDialog::bindAndFocus() {
  if (search.bind) {
    // The casts are unchecked, so the definition must give these ids these widget types; a missing
    // element is passed as null.
    search.bind(static_cast<gui::IGUIEditBox*>(getElement("edest")),
                static_cast<gui::IGUIListBox*>(getElement("ldest")),
                static_cast<gui::IGUIButton*>(getElement("brecent")));
  }
  rebind = false;
  window->setVisible(true);
  if (auto* dest = getElement("edest")) device->getGUIEnvironment()->setFocus(dest);
}

void PositionSimulationDialog::run() {
  if (!hasChartData()) {
    messageBox(L"Error: No chart data installed.\nYou need to install chart data to use a location.");
    return;
  }
  bindAndFocus();
  logLine("Location dialog shown\n");
  IMultiEventReceiver* events = services.app->getEventReceiver();
  bool open = true;
  while (open && device->run()) {
    while (open && events != nullptr && events->isEventAvailable()) {
      const SEvent event = events->popEvent();
      // The search sees each event before the filter below, so it also gets key and mouse input.
      if (search.processEvent) search.processEvent(event);
      if (event.EventType != EET_GUI_EVENT) continue;
      gui->Update(event.GUIEvent);
      if (event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) continue;
      if (event.GUIEvent.Caller == getElement("bstop")) {
        open = false;
      } else if (event.GUIEvent.Caller == getElement("bstart")) {
        const std::optional<ChartPosition> place = search.selected ? search.selected() : std::nullopt;
        if (!place) {
          messageBox(L"Error: No location selected.");
          // The dialog stays open, so the user can choose a place and press start again.
          continue;
        }
        // A missing field reads as empty text, just like a blank one.
        sensor.setSimulationFromText(*place, textOf("eheading"), textOf("ealtitude"),
                                     altitudeUnit ? altitudeUnit() : 0);
        if (search.finish) search.finish();
        open = false;
      }
    }
    if (!open) break;
    // A result of 1 binds the search to the current widgets and shows the window, as is needed
    // after OnScreenChanged.
    if (services.yieldAndUpdate && services.yieldAndUpdate() == 1) bindAndFocus();
    drawSetupFrame(services);
  }
  window->setVisible(false);
}
