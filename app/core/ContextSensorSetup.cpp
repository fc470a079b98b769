// The sensor set-up of the program: the configuration profiles, the profile chooser, the set-up
// dialog and the position simulation's location dialog, with what they need of the context.

#include "Context.h"

#include "Aircraft.h"
#include "AircraftManager.h"
#include "CMBox.h"
#include "input/EventReceiver.h"
#include "FlightStateIMUFactory.h"
#include "IChart.h"
#include "Logger.h"
#include "ManualPage.h"
#include "PanelManager.h"
#include "dialogs/PositionSimulationDialog.h"
#include "dialogs/ProfileChooser.h"
#include "SearchBoxHandler.h"
#include "SensorFusionClient.h"
#include "dialogs/SensorSetupDialog.h"
#include "Skin.h"
#include "UnitConverter.h"

#include <string_view>

namespace {

// The profiles set the flight-state sensor up under this name.
static_assert(std::string_view(FlightStateIMU::NAME) == "Official SensorFusion");

// The owner of the banner that tells of settings that could not be saved.
const char saveProblemOwner = 0;

// The position simulation's place search over the panel manager's chart database.
PositionSimulationDialog::PlaceSearch placeSearch(Context& context) {
  // The database of the moment: a package update makes a new one.
  auto chart = [&context]() -> IChart* {
    return context.panelManager ? context.panelManager->getChart() : nullptr;
  };
  // Its own search (not the panel manager's), sharing the recent destinations.
  auto handler = std::make_shared<SearchBoxHandler>(&context);
  PositionSimulationDialog::PlaceSearch search;
  search.hasChartData = [chart] {
    IChart* database = chart();
    return database && database->getStaticElementCount() > 0;
  };
  search.bind = [handler](irr::gui::IGUIEditBox* edit, irr::gui::IGUIListBox* list,
                          irr::gui::IGUIButton* recent) {
    handler->init(nullptr, 0, edit, list, nullptr, nullptr, recent, nullptr, nullptr, nullptr,
                  nullptr, true);
  };
  search.processEvent = [handler](const irr::SEvent& event) { handler->processEvent(event); };
  search.selected = [handler, chart]() -> std::optional<ChartPosition> {
    IChart* database = chart();
    const IChartElement* element =
        database ? database->getChartElement(handler->getSelectedChartElement()) : nullptr;
    if (!element) return std::nullopt;
    return element->getPosition();
  };
  search.finish = [handler] { handler->finish(); };
  return search;
}

}  // namespace

std::function<void(IniFile* ini)>& Context::profileChooserOverride() {
  // Made on first use: tests set it during their own static initialisation.
  static std::function<void(IniFile* ini)> chooser;
  return chooser;
}

std::optional<double> Context::currentAircraftVno() const {
  const Aircraft* aircraft =
      aircraftManager ? aircraftManager->getAircraft(aircraftManager->getCurrentAircraftIndex())
                      : nullptr;
  if (!aircraft) return std::nullopt;
  return double(aircraft->Vno);
}

SensorSetupServices Context::sensorSetupServices(bool withPanels) {
  SensorSetupServices s;
  s.app = this;
  s.yieldAndUpdate = [this] { return yieldAndUpdate(); };
  s.panelEvent = [this](const irr::SEvent& event) {
    if (panelManager) panelManager->processEvent(event);
  };
  if (withPanels) {
    s.renderPanels = [this] {
      if (panelManager) panelManager->Render();
    };
    s.renderPanelsAfterGUI = [this] {
      if (panelManager) panelManager->RenderAfterGUI();
    };
  }
  s.renderInput = [this] { renderInputSystem(); };
  s.holdResizes = [this](bool hold) {
    if (hold) {
      grabResizeLock();
    } else {
      dropResizeLock();
    }
  };
  s.buttonStyle = [this](const std::string& name) { return skin ? skin->getButtonStyle(name) : -1; };
  s.showHelp = [](const std::string& page) { ManualPage::open(page); };
  s.isPortrait = [this] { return portrait; };
  s.warn = [this](const std::wstring& text) {
    if (panelManager) {
      panelManager->setMessage(const_cast<char*>(&saveProblemOwner), text, PanelManager::MC_RED,
                               10000);
    }
  };
  return s;
}

void Context::addSensorSetupHooks(SensorManager::Environment& env) {
  // The set-up window is built when the dialog first runs and lives as long as the manager.
  auto dialog = std::make_shared<std::unique_ptr<SensorSetupDialog>>();
  env.selectSensorSettings = [this, dialog](IniFile* ini) {
    if (!*dialog) *dialog = std::make_unique<SensorSetupDialog>(*sensorManager, sensorSetupServices(false));
    return (*dialog)->selectSensorSettings(ini);
  };
  env.onScreenChanged = [dialog] {
    if (*dialog) (*dialog)->OnScreenChanged();
  };
  env.chooseProfile = [this](IniFile* ini) {
    if (profileChooserOverride()) {
      profileChooserOverride()(ini);
      return;
    }
    ProfileChooser chooser(*sensorManager, sensorSetupServices(false));
    chooser.run(ini);
  };
}

void Context::addSensorSetupServices(SensorKindServices& services) {
  services.positionSimulation.aircraftVno = [this] { return currentAircraftVno(); };
  services.positionSimulation.createDialog = [this](PositionSimulationSensor& sensor) {
    return std::make_unique<PositionSimulationDialog>(
        sensor, sensorSetupServices(true), placeSearch(*this),
        [this] { return unitConverter ? int(unitConverter->getDefaultUnit(units::ALTITUDE)) : 0; });
  };

  ConfigProfileServices& p = services.profiles;
  p.loadIcon = [this](const std::string& relPath) {
    return device->getVideoDriver()->getTexture(getPath(relPath).c_str());
  };
  p.log = [](const std::string& line) { logLine(line + "\n", 3, 0); };
  p.messageBox = [this](const std::wstring& text) {
    new CMBox(device, text, 0.75f, 0.75f, L"OK", nullptr, -1, -1, true);
  };
  p.chooseFromList = [this](const std::wstring& headline, const std::vector<std::wstring>& labels) {
    std::vector<irr::s32> ids(labels.size(), -1);
    if (!ids.empty() && skin) ids.back() = skin->getButtonStyle("cancellation");
    std::optional<irr::video::SColor> bg;
    if (skin) bg = skin->getColor("bg");
    return int(runChooseFromListDialog(ids, labels, headline, 5, 0, bg));
  };
  auto flightStateFactory = [this]() -> FlightStateIMUFactory* {
    const int index = findSensorFactory(sensorManager->getSensorFactories(), FlightStateIMU::NAME);
    if (index < 0) return nullptr;
    return dynamic_cast<FlightStateIMUFactory*>(sensorManager->getSensorFactories()[size_t(index)].get());
  };
  p.internalSensors = [flightStateFactory](bool& gyro, bool& acc, bool& mag, bool& gnss) {
    FlightStateIMUFactory* factory = flightStateFactory();
    gyro = acc = mag = gnss = false;
    if (factory) checkInternalSensorAvailability(factory->getEnvironment(), factory, gyro, acc, mag, gnss);
  };
  p.probeSensorBox = [this, flightStateFactory] {
    FlightStateIMUFactory* factory = flightStateFactory();
    if (!factory) return false;
    std::unique_ptr<SensorFusionClient> client = tryConnectToVarnexo(factory->getEnvironment(), 120.0);
    if (!client) return false;
    // The set-up's own sensor opens its own connection: the probe's banners go at once.
    sensorManager->showMessage(client.get(), L"", 0, 1);
    sensorManager->showMessage(client->getDiscoveryMessageOwner(), L"", 0, 1);
    return true;
  };
  p.sensorBoxWebsite = sensorBoxURL;
}
