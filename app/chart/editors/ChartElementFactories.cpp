/*
 * Turns an element type into a new element, a display name and a factory that can edit it. The
 * first two come from one table indexed by type, which ChartKindFactory reads for Create and
 * getName. An edit passes the forms of the kind's buildEditor to runElementEditor.
 * ChartElementFactoryTable makes one factory per type and finds it again by string key.
 */
#include "ChartElementFactories.h"

#include "AirportElement.h"
#include "AirspaceElement.h"
#include "AirwayElement.h"
#include "ElementEditFrame.h"
#include "GroundGeometryElement.h"
#include "ICommonAppContext.h"
#include "MarkElement.h"
#include "NDBElement.h"
#include "ObstructionElement.h"
#include "POIElement.h"
#include "VORElement.h"
#include "WaypointElement.h"

#include <irrlicht.h>

// Each handle is taken from the one before, so a null carries through the chain. driver and env
// read the member device, which works because the class declares device ahead of them: members are
// initialised in declaration order.
ChartElementFactory::ChartElementFactory(ICommonAppContext* context)
    : context(context),
      device(context ? context->getIrrlichtDevice() : nullptr),
      driver(device ? device->getVideoDriver() : nullptr),
      env(device ? device->getGUIEnvironment() : nullptr),
      eventReceiver(context ? context->getEventReceiver() : nullptr) {}

void ChartElementFactory::edit(IChart* chart, bool isNew, int index, ChartPosition* position) {
  // The forms need the engine: tools and tests without one edit nothing.
  if (!context || !device || !chart) return;
  runElementEditor(context, chart, isNew, index, position, buildEditor(isNew));
}

ElementEditorForms ChartElementFactory::buildEditor(bool) {
  return {};
}

namespace {

template <class Element>
IChartElement* make() {
  return new Element();
}

// Rows are matched to types by position alone, so a new type needs its row at the same place as
// its enumerator.
struct ChartElementKind {
  const wchar_t* name;
  IChartElement* (*make)();
};

// Indexed by IChartElement::Type.
const ChartElementKind kinds[IChartElement::INVALID] = {
    {L"Airspace", make<AirspaceElement>},
    {L"Airway", make<AirwayElement>},
    {L"Obstruction", make<ObstructionElement>},
    {L"Waypoint", make<WaypointElement>},
    {L"Mark", make<MarkElement>},
    {L"NDB", make<NDBElement>},
    {L"VOR", make<VORElement>},
    {L"Airport", make<AirportElement>},
    {L"GroundGeometry", make<GroundGeometryElement>},
    {L"POI", make<POIElement>},
};

}  // namespace

// The static_assert in ChartKindFactory keeps the index in range for its calls. Nothing here keeps
// the new element, so it is the caller's to delete.
IChartElement* makeChartElement(IChartElement::Type type) {
  return kinds[type].make();
}

const wchar_t* chartElementKindName(IChartElement::Type type) {
  return kinds[type].name;
}

ChartElementFactoryTable::ChartElementFactoryTable(ICommonAppContext* context) {
  // owned deletes the factories, while pointers is the plain array that table() can hand out. Both
  // are filled by type, so the order of the calls below has no effect on the index.
  const auto add = [this](IChartElement::Type type, IChartElementFactory* factory) {
    owned[size_t(type)].reset(factory);
    pointers[size_t(type)] = factory;
  };
  add(IChartElement::AIRSPACE, new AirspaceFactory(context));
  add(IChartElement::AIRWAY_SEGMENT, new AirwayFactory(context));
  add(IChartElement::WAYPOINT, new WaypointFactory(context));
  add(IChartElement::MARK, new MarkFactory(context));
  add(IChartElement::NDB, new NDBFactory(context));
  add(IChartElement::VOR, new VORFactory(context));
  add(IChartElement::AIRPORT, new AirportFactory(context));
  add(IChartElement::OBSTRUCTION, new ObstructionFactory(context));
  add(IChartElement::GROUNDGEOMETRY, new GroundGeometryFactory(context));
  add(IChartElement::POI, new POIFactory(context));
}

// Searches in type order; the match is exact, case included.
IChartElementFactory* ChartElementFactoryTable::byKey(const std::string& key) const {
  for (IChartElementFactory* factory : pointers) {
    if (factory && factory->getStringDescriptor() == key) return factory;
  }
  return nullptr;
}
