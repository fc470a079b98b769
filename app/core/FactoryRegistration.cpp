#include "FactoryRegistration.h"

#include "AircraftManager.h"
#include "CheckListPanel.h"
#include "Context.h"
#include "PanelKindStandIn.h"
#include "PanelManager.h"
#include "SensorManager.h"
#include "SensorRegistration.h"

#include <cstdio>

namespace {

IPanelFactory* createCheckListPanelFactory(ICommonAppContext* context) {
  auto* app = dynamic_cast<Context*>(context);
  return new CheckListPanelFactory(context, app ? app->aircraftManager : nullptr);
}

}  // namespace

const PanelKindEntry PANEL_KINDS[] = {
    {"AttitudeIndicator", nullptr},         // 0
    {"TurnCoordinator", nullptr},           // 1
    {"2D-Map", nullptr},                    // 2
    {"3D-Map", nullptr},                    // 3
    {"Altimeter", nullptr},                 // 4
    {"Compass", nullptr},                   // 5
    {"OneSegmentPanel", nullptr},           // 6
    {"WarningLamp", nullptr},               // 7
    {"VerticalSpeedIndicator", nullptr},    // 8
    {"Ground/AirSpeedIndicator", nullptr},  // 9
    {"Slip/Skid Indicator", nullptr},       // 10
    {"G-Meter", nullptr},                   // 11
    {"BatteryPanel", nullptr},              // 12
    {"CheckListPanel", createCheckListPanelFactory},  // 13
    {"GliderPanel", nullptr},               // 14
    {"Details", nullptr},                   // 15
    {"SideViewPanel", nullptr},             // 16
    {"GlideInfoPanel", nullptr},            // 17
};
const std::size_t PANEL_KIND_COUNT = sizeof(PANEL_KINDS) / sizeof(PANEL_KINDS[0]);

IPanelFactory* createPanelFactory(const PanelKindEntry& kind, ICommonAppContext* context) {
  IPanelFactory* factory =
      kind.create ? kind.create(context) : new PanelKindStandInFactory(context, kind.name);
  if (factory && factory->getName() != kind.name) {
    // A kind in the wrong place would build other panels from every stored layout.
    std::fprintf(stderr, "Veltrin: the panel kind \"%s\" is registered where \"%s\" belongs\n",
                 factory->getName().c_str(), kind.name);
    delete factory;
    return nullptr;
  }
  return factory;
}

void registerPanelKinds(PanelManager& panels, ICommonAppContext* context) {
  for (std::size_t i = 0; i < PANEL_KIND_COUNT; ++i) {
    IPanelFactory* factory = createPanelFactory(PANEL_KINDS[i], context);
    // The position must stay taken, so that the later kinds keep theirs.
    panels.addPanelFactory(factory ? factory : new PanelKindStandInFactory(context, PANEL_KINDS[i].name));
  }
}

void registerFactories(SensorManager& sensors, std::unique_ptr<ISensorFactory> flightState,
                       ZavUdeSensorFactory::Environment zavude,
                       SensorKindServices services, PanelManager& panels,
                       ICommonAppContext* context) {
  registerSensorKinds(sensors, std::move(flightState), std::move(zavude), std::move(services));
  registerPanelKinds(panels, context);
}
