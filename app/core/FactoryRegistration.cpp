#include "FactoryRegistration.h"

#include "Altimeter.h"
#include "ApproachProcedureFactory.h"
#include "AttitudeIndicator.h"
#include "BatteryPanel.h"
#include "CheckListPanel.h"
#include "Compass.h"
#include "DetailsPanelFactory.h"
#include "DirectProcedureFactory.h"
#include "GMeter.h"
#include "GlideInfoPanel.h"
#include "GliderPanel.h"
#include "HoldingProcedureFactory.h"
#include "InterceptProcedureFactory.h"
#include "Map2DFactory.h"
#include "Map3DFactory.h"
#include "NullProcedureFactory.h"
#include "OneSegmentPanel.h"
#include "PanelKindStandIn.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ProcedureManager.h"
#include "SensorManager.h"
#include "SensorRegistration.h"
#include "SideViewPanelFactory.h"
#include "SlipIndicator.h"
#include "SpeedIndicator.h"
#include "TurnRateIndicator.h"
#include "VerticalSpeedIndicator.h"
#include "WarningLamp.h"

#include <cstdio>

namespace {
// Gives a factory class a plain function that fits PanelKindEntry::create. The class needs a
// constructor that takes just the context; one that needs more gets a function of its own, as the
// check list panel does.
template <typename Factory>
IPanelFactory* make(ICommonAppContext* context) {
  return new Factory(context);
}

IPanelFactory* createCheckListPanelFactory(ICommonAppContext* context) {
  // The services may be null here; the factory is then built with a null aircraft manager.
  PanelServices* services = panelServices(context);
  return new CheckListPanelFactory(context, services ? services->getAircraftManager() : nullptr);
}

// The context is left unnamed because this factory takes none; the parameter is there to fit the
// table's signature.
IProcedureFactory* createNullProcedureFactory(ICommonAppContext*) {
  return new NullProcedureFactory();
}

IProcedureFactory* createDirectProcedureFactory(ICommonAppContext* context) {
  return new DirectProcedureFactory(context);
}

IProcedureFactory* createHoldingProcedureFactory(ICommonAppContext* context) {
  return new HoldingProcedureFactory(context);
}

IProcedureFactory* createInterceptProcedureFactory(ICommonAppContext* context) {
  return new InterceptProcedureFactory(context);
}

}  // namespace

// A const array at namespace scope would be private to its source file; the extern declaration in
// the included header makes it visible to others. The numbers at the line ends are the stored
// positions, so a new kind goes after the last line.
const PanelKindEntry PANEL_KINDS[] = {
    {"AttitudeIndicator", make<AttitudeIndicatorFactory>},                 // 0
    {"TurnCoordinator", make<TurnRateIndicatorFactory>},                   // 1
    {"2D-Map", make<Map2DFactory>},                                        // 2
    {"3D-Map", make<Map3DFactory>},                                        // 3
    {"Altimeter", make<AltimeterFactory>},                                 // 4
    {"Compass", make<CompassFactory>},                                     // 5
    {"OneSegmentPanel", make<OneSegmentPanelFactory>},                     // 6
    {"WarningLamp", make<WarningLampFactory>},                             // 7
    {"VerticalSpeedIndicator", make<VerticalSpeedIndicatorFactory>},       // 8
    {"Ground/AirSpeedIndicator", make<SpeedIndicatorFactory>},             // 9
    {"Slip/Skid Indicator", make<SlipIndicatorFactory>},                   // 10
    {"G-Meter", make<GMeterFactory>},                                      // 11
    {"BatteryPanel", make<BatteryPanelFactory>},                           // 12
    {"CheckListPanel", createCheckListPanelFactory},                       // 13
    {"GliderPanel", make<GliderPanelFactory>},                             // 14
    {"Details", make<DetailsPanelFactory>},                                // 15
    {"SideViewPanel", make<SideViewPanelFactory>},                         // 16
    {"GlideInfoPanel", make<GlideInfoPanelFactory>},                       // 17
};
// Counted here because the header declares the array without a size, so sizeof cannot be applied
// to it elsewhere.
const std::size_t PANEL_KIND_COUNT = sizeof(PANEL_KINDS) / sizeof(PANEL_KINDS[0]);

IPanelFactory* createPanelFactory(const PanelKindEntry& kind, ICommonAppContext* context) {
  IPanelFactory* factory =
      kind.create ? kind.create(context) : new PanelKindStandInFactory(context, kind.name);
  // Compares what the factory calls itself with the name of its entry. If the "Altimeter" and
  // "Compass" lines had their functions swapped, both factories would be refused.
  if (factory && factory->getName() != kind.name) {
    // A kind in the wrong place would build other panels from every stored layout.
    std::fprintf(stderr, "Veltrin: the panel kind \"%s\" is registered where \"%s\" belongs\n",
                 factory->getName().c_str(), kind.name);
    // Nobody else holds the factory yet, so it is freed here. The caller gets null and has to fill
    // the position itself, as registerPanelKinds does.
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

// The second column repeats the type that belongs to the position. The approach factory brings its
// own static create function, so it needs no wrapper above.
const ProcedureKindEntry PROCEDURE_KINDS[] = {
    {"Unspecified", IProcedure::Null, createNullProcedureFactory},        // 0
    {"Direct", IProcedure::Direct, createDirectProcedureFactory},         // 1
    {"Holding", IProcedure::Holding, createHoldingProcedureFactory},      // 2
    {"Approach", IProcedure::Approach, ApproachProcedureFactory::create}, // 3
    {"Intercept Airway/Radial", IProcedure::Intercept, createInterceptProcedureFactory},  // 4
};
const std::size_t PROCEDURE_KIND_COUNT = sizeof(PROCEDURE_KINDS) / sizeof(PROCEDURE_KINDS[0]);

void registerProcedureKinds(ProcedureManager& procedures, ICommonAppContext* context) {
  // The factories are offered in table order, which is how each one comes to the position of its
  // entry.
  for (const ProcedureKindEntry& kind : PROCEDURE_KINDS) {
    // A refused factory is deleted and its position stays taken by none.
    procedures.addProcedureFactory(kind.create(context));
  }
}

// The flight state factory, the environment and the services are taken by value and moved on, so
// the caller gives up the flight state factory with this call. The managers are only borrowed.
void registerFactories(SensorManager& sensors, std::unique_ptr<ISensorFactory> flightState,
                       ZavUdeSensorFactory::Environment zavude,
                       SensorKindServices services, PanelManager& panels,
                       ProcedureManager& procedures, ICommonAppContext* context) {
  registerSensorKinds(sensors, std::move(flightState), std::move(zavude), std::move(services));
  registerPanelKinds(panels, context);
  registerProcedureKinds(procedures, context);
}
