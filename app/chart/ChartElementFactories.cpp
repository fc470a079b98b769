/*
 * Provides one factory per chart element type and a table that owns them. A factory creates an
 * element at its defaults, gives a display name and a string key, and opens the editor through the
 * base class's edit(). The macro writes the parts that differ only by class, name and type, so a
 * new type needs a macro line here as well as an add() in the table.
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

// A null context, or one without a device, leaves the dependent pointers null. driver and env read
// the member device, so device must be declared before them in the class: members are initialised
// in declaration order.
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

// Gives no forms, for new and existing elements alike.
ElementEditorForms ChartElementFactory::buildEditor(bool) {
  return {};
}

// Every factory ignores the index-correction callback: a new element is at its defaults and
// has no index yet. The type key is the type's name (constant-initialised, so safe to read
// during static initialisation).
#define VELTRIN_CHART_FACTORY(Factory, Element, name, type)                    \
  const std::string Factory::descriptor = elementTypeName[IChartElement::type]; \
  IChartElement* Factory::Create(IIndexCorrectionCallback*) { return new Element(); } \
  std::wstring Factory::getName() const { return name; }                       \
  const std::string& Factory::getStringDescriptor() const { return descriptor; }

// The last argument is placed behind IChartElement:: to pick the key from elementTypeName, so it
// must be an enumerator's name; the wide string is only what getName() returns.
VELTRIN_CHART_FACTORY(AirspaceFactory, AirspaceElement, L"Airspace", AIRSPACE)
VELTRIN_CHART_FACTORY(AirwayFactory, AirwayElement, L"Airway", AIRWAY_SEGMENT)
VELTRIN_CHART_FACTORY(ObstructionFactory, ObstructionElement, L"Obstruction", OBSTRUCTION)
VELTRIN_CHART_FACTORY(WaypointFactory, WaypointElement, L"Waypoint", WAYPOINT)
VELTRIN_CHART_FACTORY(MarkFactory, MarkElement, L"Mark", MARK)
VELTRIN_CHART_FACTORY(NDBFactory, NDBElement, L"NDB", NDB)
VELTRIN_CHART_FACTORY(VORFactory, VORElement, L"VOR", VOR)
VELTRIN_CHART_FACTORY(AirportFactory, AirportElement, L"Airport", AIRPORT)
VELTRIN_CHART_FACTORY(GroundGeometryFactory, GroundGeometryElement, L"GroundGeometry",
                      GROUNDGEOMETRY)
VELTRIN_CHART_FACTORY(POIFactory, POIElement, L"POI", POI)

#undef VELTRIN_CHART_FACTORY

AirspaceFactory::AirspaceFactory(ICommonAppContext* context) : ChartElementFactory(context) {}

// Each field is key, label, value and kind, separated by commas and closed by a semicolon. The
// compiler joins the literals into one string, so a line without its closing semicolon would run
// into the next field.
const std::wstring AirwayFactory::setupGUI =
    L"Type,Type:,AIRWAY_SEGMENT,NOT_EDITABLE;"
    L"startLong,Start Longitude:,0,DOUBLE;"
    L"startLat,Start Latitude:,0,DOUBLE;"
    L"endLong,End Longitude:,0,DOUBLE;"
    L"endLat,End Latitude:,0,DOUBLE;"
    L"Name,Name:,Airway,STRING;"
    L"Rem,Remarks:,-,STRING;"
    L"SD,Only one direction,0,BOOLEAN;"
    L"mea,MEA:,0,INT;"
    L"meaAvail,MEA available,0,BOOLEAN;"
    L"moca,MOCA:,0,INT;"
    L"mocaAvail,MOCA available,0,BOOLEAN;"
    L"maa,MAA:,0,INT;"
    L"maaAvail,MAA available,0,BOOLEAN;"
    L"highAltUsage,High altitude usage,0,BOOLEAN;"
    L"lowAltUsage,Low altitude usage,0,BOOLEAN;";

// The kinds of a point of interest, separated by an escaped semicolon inside the one field.
const std::wstring POIFactory::setupGUI =
    L"type,Type:,"
    L"country\\;state\\;region\\;province\\;district\\;county\\;municipality\\;city\\;"
    L"borough\\;suburb\\;town\\;village\\;hamlet\\;continent\\;archipelago\\;island\\;islet\\;"
    L"sea\\;ocean\\;peak\\;volcano\\;SMALL_LAKE\\;LAKE_1\\;LAKE_10\\;LAKE_400,ONE_OF;"
    L"name,Name:,,STRING;"
    L"Long,Longitude:,,DOUBLE;"
    L"Lat,Latitude:,,DOUBLE;"
    L"Alt,Altitude [feet MSL]:,32767,INT;";

ChartElementFactoryTable::ChartElementFactoryTable(ICommonAppContext* context) {
  const auto add = [this](IChartElement::Type type, IChartElementFactory* factory) {
    // owned deletes the factory in the end, while pointers holds the same address without
    // ownership, both at the index of its type. The order of the calls below therefore does not
    // matter, but a second add() for one type would delete the first factory.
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

// Compares with the descriptor, not the display name, exactly and with case. Empty slots are
// passed over, and an unknown key gives null, which the caller has to handle.
IChartElementFactory* ChartElementFactoryTable::byKey(const std::string& key) const {
  for (IChartElementFactory* factory : pointers) {
    if (factory && factory->getStringDescriptor() == key) return factory;
  }
  return nullptr;
}
