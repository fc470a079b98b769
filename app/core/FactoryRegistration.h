#ifndef FACTORYREGISTRATION_H_INCLUDED
#define FACTORYREGISTRATION_H_INCLUDED

#include "IProcedure.h"
#include "SensorRegistration.h"
#include "zavude/ZavUdeSensorFactory.h"

#include <cstddef>
#include <memory>

class ICommonAppContext;
class IPanelFactory;
class IProcedureFactory;
class PanelManager;
class ProcedureManager;
class SensorManager;

// The pluggable kinds of the program, registered in their fixed orders. Positions are stored
// in "data/config.ini" (the "FactoryIndex" of panel and sensor sections) and sent to other
// instances: a kind may only ever be appended, never inserted or moved.

// One panel kind: its position is its index in PANEL_KINDS, `name` what its factory's getName
// must answer (the "FactoryName" of its sections). A kind without `create` is not built yet:
// a stand-in of that name takes its place.
struct PanelKindEntry {
  const char* name;
  IPanelFactory* (*create)(ICommonAppContext* context);
};
// The kind's factory; a factory answering another name than its position's is refused (null).
IPanelFactory* createPanelFactory(const PanelKindEntry& kind, ICommonAppContext* context);
extern const PanelKindEntry PANEL_KINDS[];
extern const std::size_t PANEL_KIND_COUNT;

// One procedure kind: its position is its type and its index in PROCEDURE_KINDS, `name` what
// its factory's getName must answer (the "name" of a leg in a saved flight plan). A kind without
// `create` is not built yet: a stand-in of that name and type, which offers nothing, takes its
// place. The procedure manager refuses a factory at another kind's position.
struct ProcedureKindEntry {
  const char* name;
  IProcedure::Type type;
  IProcedureFactory* (*create)(ICommonAppContext* context);
};
extern const ProcedureKindEntry PROCEDURE_KINDS[];
extern const std::size_t PROCEDURE_KIND_COUNT;

// Every list in order: sensor record factories, sensor factories, forwarder factories, panel
// factories, procedure factories.
void registerFactories(SensorManager& sensors, std::unique_ptr<ISensorFactory> flightState,
                       ZavUdeSensorFactory::Environment zavude,
                       SensorKindServices services, PanelManager& panels,
                       ProcedureManager& procedures, ICommonAppContext* context);
void registerPanelKinds(PanelManager& panels, ICommonAppContext* context);
void registerProcedureKinds(ProcedureManager& procedures, ICommonAppContext* context);

#endif
