#ifndef CHARTELEMENTFACTORIES_H_INCLUDED
#define CHARTELEMENTFACTORIES_H_INCLUDED

// The ten chart element factories, one per IChartElement::Type: one template, ChartKindFactory,
// over what they have in common, ChartElementFactory.

#include "IChartElement.h"
#include "IChartElementFactory.h"

#include <array>
#include <memory>
#include <string>

class ICommonAppContext;
class IMultiEventReceiver;
struct ElementEditorForms;
namespace irr {
class IrrlichtDevice;
namespace video {
class IVideoDriver;
}
namespace gui {
class IGUIEnvironment;
}
}  // namespace irr

// What every factory keeps of the application it was made by, all borrowed: the context, its
// engine device with the device's video driver and GUI environment, and its event receiver.
// A null context (tests without an engine) leaves them all null.
class ChartElementFactory : public IChartElementFactory {
public:
  explicit ChartElementFactory(ICommonAppContext* context);
  // Runs the kind's editor (buildEditor) in the element editing frame (runElementEditor).
  void edit(IChart* chart, bool isNew, int index, ChartPosition* position) override;

protected:
  // The kind's forms and rules for one edit, made anew for every edit. The default has no
  // forms: the edit ends at once, storing nothing.
  virtual ElementEditorForms buildEditor(bool isNew);

  ICommonAppContext* context;
  irr::IrrlichtDevice* device;
  irr::video::IVideoDriver* driver;
  irr::gui::IGUIEnvironment* env;
  IMultiEventReceiver* eventReceiver;
};

// The kind's new element at its defaults and its display name ("Airspace", ...), from the
// table of kinds in ChartElementFactories.cpp; the type must be a valid kind.
IChartElement* makeChartElement(IChartElement::Type type);
const wchar_t* chartElementKindName(IChartElement::Type type);

// The factory of one kind. Every kind's factory differs only in its editor: buildEditor is
// specialised for each kind beside that kind's forms (SingleFormEditors.cpp for the kinds edited
// in one form, ListFormEditors.cpp for those with lists).
template <IChartElement::Type kind>
class ChartKindFactory : public ChartElementFactory {
public:
  static_assert(kind >= 0 && kind < IChartElement::INVALID, "a factory makes a valid kind");
  using ChartElementFactory::ChartElementFactory;
  // The callback is ignored: a new element is at its defaults and has no index yet.
  IChartElement* Create(IIndexCorrectionCallback*) override { return makeChartElement(kind); }
  std::wstring getName() const override { return chartElementKindName(kind); }
  const std::string& getStringDescriptor() const override { return descriptor; }
  static const std::string descriptor;

protected:
  ElementEditorForms buildEditor(bool isNew) override;
};

// The type key is the type's name (elementTypeName is constant-initialised, so this string can be
// made during static initialisation).
template <IChartElement::Type kind>
const std::string ChartKindFactory<kind>::descriptor = elementTypeName[kind];

using AirspaceFactory = ChartKindFactory<IChartElement::AIRSPACE>;
using AirwayFactory = ChartKindFactory<IChartElement::AIRWAY_SEGMENT>;
using ObstructionFactory = ChartKindFactory<IChartElement::OBSTRUCTION>;
using WaypointFactory = ChartKindFactory<IChartElement::WAYPOINT>;
using MarkFactory = ChartKindFactory<IChartElement::MARK>;
using NDBFactory = ChartKindFactory<IChartElement::NDB>;
using VORFactory = ChartKindFactory<IChartElement::VOR>;
using AirportFactory = ChartKindFactory<IChartElement::AIRPORT>;
using GroundGeometryFactory = ChartKindFactory<IChartElement::GROUNDGEOMETRY>;
using POIFactory = ChartKindFactory<IChartElement::POI>;

// The editors. Airspace: its form, then one vertex form per vertex ("VCount", sections "0",
// "1", ...). Airport: its form, then one form per runway ("Run0", ...) and per frequency
// ("Freq0", ...). Ground geometry: its form, then one vertex form per vertex ("posCount",
// sections "p0", ...). The others: one form.
template <> ElementEditorForms AirspaceFactory::buildEditor(bool isNew);
template <> ElementEditorForms AirwayFactory::buildEditor(bool isNew);
template <> ElementEditorForms ObstructionFactory::buildEditor(bool isNew);
template <> ElementEditorForms WaypointFactory::buildEditor(bool isNew);
template <> ElementEditorForms MarkFactory::buildEditor(bool isNew);
template <> ElementEditorForms NDBFactory::buildEditor(bool isNew);
template <> ElementEditorForms VORFactory::buildEditor(bool isNew);
template <> ElementEditorForms AirportFactory::buildEditor(bool isNew);
template <> ElementEditorForms GroundGeometryFactory::buildEditor(bool isNew);
template <> ElementEditorForms POIFactory::buildEditor(bool isNew);

// The airway's and the point of interest's forms as field tables ("key,label,default,TYPE;" per
// field); the point's "Type" key, which names the element kind, is not among its fields.
extern const std::wstring airwayFormTable;
extern const std::wstring poiFormTable;

// The ten factories, owned and indexed by type, made in the order the program makes them; for
// the tools and tests that read and write chart data without the application (a null context
// leaves the factories without a device, which only their editors would use).
class ChartElementFactoryTable {
public:
  explicit ChartElementFactoryTable(ICommonAppContext* context = nullptr);
  IChartElementFactory* const* table() const { return pointers.data(); }
  // The factory whose type key is `key`, as the chart database picks it for a user element;
  // null for an unknown key.
  IChartElementFactory* byKey(const std::string& key) const;

private:
  std::array<std::unique_ptr<IChartElementFactory>, IChartElement::INVALID> owned;
  std::array<IChartElementFactory*, IChartElement::INVALID> pointers{};
};

#endif
