/*
 * Makes chart elements and the bytes of their files for tests. A type number selects the class in
 * makeElement; TestFactory binds that choice to one type, and TestFactories places the factories
 * so that the type is also the index into the table. Elements and offset lists go through their
 * own writers into a string, and a waypoint is filled from ini text as a package source would be.
 */
#ifndef CHARTPACKAGETESTING_H_INCLUDED
#define CHARTPACKAGETESTING_H_INCLUDED

// A factory table that makes the real element classes, standing in for the application's
// table, and the helpers that write chart packages into a test folder.
#include "AirportElement.h"
#include "AirspaceElement.h"
#include "AirwayElement.h"
#include "ElementFileWriter.h"
#include "GroundGeometryElement.h"
#include "IChartElementFactory.h"
#include "IniFile.h"
#include "MarkElement.h"
#include "NDBElement.h"
#include "ObstructionElement.h"
#include "POIElement.h"
#include "VORElement.h"
#include "WaypointElement.h"

#include <array>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace chart_package_testing {

// A type without a case, such as INVALID, gives null, so callers with an unchecked number must
// test the result.
inline std::unique_ptr<IChartElement> makeElement(int type) {
  switch (type) {
    case IChartElement::AIRSPACE:
      return std::make_unique<AirspaceElement>();
    case IChartElement::AIRWAY_SEGMENT:
      return std::make_unique<AirwayElement>();
    case IChartElement::OBSTRUCTION:
      return std::make_unique<ObstructionElement>();
    case IChartElement::WAYPOINT:
      return std::make_unique<WaypointElement>();
    case IChartElement::MARK:
      return std::make_unique<MarkElement>();
    case IChartElement::NDB:
      return std::make_unique<NDBElement>();
    case IChartElement::VOR:
      return std::make_unique<VORElement>();
    case IChartElement::AIRPORT:
      return std::make_unique<AirportElement>();
    case IChartElement::GROUNDGEOMETRY:
      return std::make_unique<GroundGeometryElement>();
    case IChartElement::POI:
      return std::make_unique<POIElement>();
    default:
      return nullptr;
  }
}

class TestFactory : public IChartElementFactory {
 public:
  // The type indexes elementTypeName unchecked, so it must be a valid element type.
  explicit TestFactory(int type) : type(type), key(elementTypeName[type]) {}
  // The raw pointer hands ownership to the caller, who must delete the element.
  IChartElement* Create(IIndexCorrectionCallback*) override { return makeElement(type).release(); }
  void edit(IChart*, bool, int, ChartPosition*) override {}
  // Widens char by char, which is right only while the type names are plain ASCII.
  std::wstring getName() const override { return std::wstring(key.begin(), key.end()); }
  const std::string& getStringDescriptor() const override { return key; }

 private:
  int type;
  std::string key;
};

// The ten factories indexed by type; table() is what a package gets.
struct TestFactories {
  TestFactories() {
    for (int type = 0; type < IChartElement::INVALID; ++type) {
      owned[size_t(type)] = std::make_unique<TestFactory>(type);
      pointers[size_t(type)] = owned[size_t(type)].get();
    }
  }
  // The pointers are borrowed from `owned`, so this object must outlive whatever uses the table.
  IChartElementFactory* const* table() const { return pointers.data(); }
  std::array<std::unique_ptr<TestFactory>, IChartElement::INVALID> owned;
  std::array<IChartElementFactory*, IChartElement::INVALID> pointers{};
};

// The record an element writes: int32 type then its body.
inline std::string recordOf(const IChartElement& element) {
  std::ostringstream out;
  element.write(out);
  return out.str();
}

inline std::string offsetsFile(const std::vector<uint32_t>& offsets, int32_t version = 2) {
  std::ostringstream out;
  ElementFileWriter::writeOffsets(out, offsets, version);
  return out.str();
}

// A waypoint at a position, named by its number.
inline std::unique_ptr<IChartElement> waypoint(int number, double lon, double lat) {
  auto element = std::make_unique<WaypointElement>();
  std::ostringstream ini;
  // The stream's default precision keeps six significant digits: a longitude of 10.123456 is
  // written as 10.1235.
  ini << "Type=WAYPOINT\nIdent=XX" << number << "\nLong=" << lon << "\nLat=" << lat << "\n";
  IniFile file;
  file.setFromString(ini.str());
  element->setFromIni(&file);
  return element;
}

}  // namespace chart_package_testing

#endif
