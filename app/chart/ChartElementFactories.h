#ifndef CHARTELEMENTFACTORIES_H_INCLUDED
#define CHARTELEMENTFACTORIES_H_INCLUDED

// The ten chart element factories, one per IChartElement::Type. Each is a few lines, so they
// share this header and its source; what they have in common is ChartElementFactory.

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

class AirspaceFactory : public ChartElementFactory {
public:
  explicit AirspaceFactory(ICommonAppContext* context);
  IChartElement* Create(IIndexCorrectionCallback* callback) override;
  std::wstring getName() const override;
  const std::string& getStringDescriptor() const override;
  static const std::string descriptor;

protected:
  // The airspace editor's vertex count and the index of the vertex being edited, kept between
  // the events of one edit.
  int vertexCount = 0;
  int vertexIndex = 0;
};

class AirwayFactory : public ChartElementFactory {
public:
  using ChartElementFactory::ChartElementFactory;
  IChartElement* Create(IIndexCorrectionCallback* callback) override;
  std::wstring getName() const override;
  const std::string& getStringDescriptor() const override;
  static const std::string descriptor;
  // The editor's form as a field table ("key,label,default,TYPE;" per field).
  static const std::wstring setupGUI;

protected:
  ElementEditorForms buildEditor(bool isNew) override;
};

class ObstructionFactory : public ChartElementFactory {
public:
  using ChartElementFactory::ChartElementFactory;
  IChartElement* Create(IIndexCorrectionCallback* callback) override;
  std::wstring getName() const override;
  const std::string& getStringDescriptor() const override;
  static const std::string descriptor;

protected:
  ElementEditorForms buildEditor(bool isNew) override;
};

class WaypointFactory : public ChartElementFactory {
public:
  using ChartElementFactory::ChartElementFactory;
  IChartElement* Create(IIndexCorrectionCallback* callback) override;
  std::wstring getName() const override;
  const std::string& getStringDescriptor() const override;
  static const std::string descriptor;

protected:
  ElementEditorForms buildEditor(bool isNew) override;
};

class MarkFactory : public ChartElementFactory {
public:
  using ChartElementFactory::ChartElementFactory;
  IChartElement* Create(IIndexCorrectionCallback* callback) override;
  std::wstring getName() const override;
  const std::string& getStringDescriptor() const override;
  static const std::string descriptor;

protected:
  ElementEditorForms buildEditor(bool isNew) override;
};

class NDBFactory : public ChartElementFactory {
public:
  using ChartElementFactory::ChartElementFactory;
  IChartElement* Create(IIndexCorrectionCallback* callback) override;
  std::wstring getName() const override;
  const std::string& getStringDescriptor() const override;
  static const std::string descriptor;

protected:
  ElementEditorForms buildEditor(bool isNew) override;
};

class VORFactory : public ChartElementFactory {
public:
  using ChartElementFactory::ChartElementFactory;
  IChartElement* Create(IIndexCorrectionCallback* callback) override;
  std::wstring getName() const override;
  const std::string& getStringDescriptor() const override;
  static const std::string descriptor;

protected:
  ElementEditorForms buildEditor(bool isNew) override;
};

class AirportFactory : public ChartElementFactory {
public:
  using ChartElementFactory::ChartElementFactory;
  IChartElement* Create(IIndexCorrectionCallback* callback) override;
  std::wstring getName() const override;
  const std::string& getStringDescriptor() const override;
  static const std::string descriptor;
};

class GroundGeometryFactory : public ChartElementFactory {
public:
  using ChartElementFactory::ChartElementFactory;
  IChartElement* Create(IIndexCorrectionCallback* callback) override;
  std::wstring getName() const override;
  const std::string& getStringDescriptor() const override;
  static const std::string descriptor;
};

class POIFactory : public ChartElementFactory {
public:
  using ChartElementFactory::ChartElementFactory;
  IChartElement* Create(IIndexCorrectionCallback* callback) override;
  std::wstring getName() const override;
  const std::string& getStringDescriptor() const override;
  static const std::string descriptor;
  // The editor's form as a field table; the element's "Type" key is not among its fields.
  static const std::wstring setupGUI;

protected:
  ElementEditorForms buildEditor(bool isNew) override;
};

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
