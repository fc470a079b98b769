/*
 * Checks the element factories and the field tables of two editor forms without an engine. One
 * table of cases pairs each element type with a way to make its factory and with the names
 * expected of it, and a single test runs every row through creation, naming and an edit that has
 * nothing to work on. The form tables are parsed with UnicodeCfgParser and flattened to lines, so
 * a difference shows up as readable text. The choices of the POI form are then passed through
 * POIElement's conversions in both directions.
 */
#include "ChartElementFactories.h"
#include "ChartServices.h"
#include "IChartElement.h"
#include "POIElement.h"
#include "UnicodeCfgParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One row per element type. The factory is given as a function, so it is made inside the test that
// owns it; key is the expected text, while descriptor is the address of the string that the
// factory has to return.
struct FactoryCase {
  IChartElement::Type type;
  std::function<IChartElementFactory*()> make;
  const wchar_t* name;
  const char* key;
  const std::string* descriptor;
};

const std::vector<FactoryCase>& factoryCases() {
  static const std::vector<FactoryCase> cases = {
      {IChartElement::AIRSPACE, [] { return new AirspaceFactory(nullptr); }, L"Airspace",
       "AIRSPACE", &AirspaceFactory::descriptor},
      {IChartElement::AIRWAY_SEGMENT, [] { return new AirwayFactory(nullptr); }, L"Airway",
       "AIRWAY_SEGMENT", &AirwayFactory::descriptor},
      {IChartElement::OBSTRUCTION, [] { return new ObstructionFactory(nullptr); },
       L"Obstruction", "OBSTRUCTION", &ObstructionFactory::descriptor},
      {IChartElement::WAYPOINT, [] { return new WaypointFactory(nullptr); }, L"Waypoint",
       "WAYPOINT", &WaypointFactory::descriptor},
      {IChartElement::MARK, [] { return new MarkFactory(nullptr); }, L"Mark", "MARK",
       &MarkFactory::descriptor},
      {IChartElement::NDB, [] { return new NDBFactory(nullptr); }, L"NDB", "NDB",
       &NDBFactory::descriptor},
      {IChartElement::VOR, [] { return new VORFactory(nullptr); }, L"VOR", "VOR",
       &VORFactory::descriptor},
      {IChartElement::AIRPORT, [] { return new AirportFactory(nullptr); }, L"Airport", "AIRPORT",
       &AirportFactory::descriptor},
      {IChartElement::GROUNDGEOMETRY, [] { return new GroundGeometryFactory(nullptr); },
       L"GroundGeometry", "GROUNDGEOMETRY", &GroundGeometryFactory::descriptor},
      {IChartElement::POI, [] { return new POIFactory(nullptr); }, L"POI", "POI",
       &POIFactory::descriptor},
  };
  return cases;
}

// The fields of a field table as "key|label|default|type" lines.
std::vector<std::wstring> fieldsOf(const std::wstring& table) {
  UnicodeCfgParser parser(4);
  parser.parse(table);
  std::vector<std::wstring> fields;
  for (const UnicodeCfgParser::Record& record : parser.getResult()) {
    std::wstring line;
    // Columns are joined with a bar, and an empty one keeps its place: a field without a default
    // reads "name|Name:||STRING".
    for (size_t i = 0; i < record.size(); ++i) line += (i ? L"|" : L"") + record[i];
    fields.push_back(line);
  }
  return fields;
}

}  // namespace

TEST(ChartElementFactories, EachMakesFreshElementsOfItsTypeAndNamesItsKind) {
  // INVALID follows the last real type, so it equals their number, 10 here. A new type without a
  // row in the table fails at this point.
  ASSERT_EQ(factoryCases().size(), size_t(IChartElement::INVALID));
  for (const FactoryCase& c : factoryCases()) {
    SCOPED_TRACE(c.key);
    std::unique_ptr<IChartElementFactory> factory(c.make());
    std::unique_ptr<IChartElement> first(factory->Create(nullptr));
    // Both elements are alive at the same time. If the first were deleted before the second is
    // made, the second could get the same address and the comparison below would prove nothing.
    std::unique_ptr<IChartElement> second(factory->Create(nullptr));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->getType(), c.type);
    EXPECT_EQ(second->getType(), c.type);

    EXPECT_EQ(factory->getName(), c.name);
    // The key is the kind's static descriptor, the same text the ini "Type" key carries.
    EXPECT_EQ(&factory->getStringDescriptor(), c.descriptor);
    EXPECT_EQ(factory->getStringDescriptor(), c.key);
    // elementTypeName is indexed by the type's value, so its order has to follow the enum.
    EXPECT_EQ(factory->getStringDescriptor(), elementTypeName[c.type]);

    // Without an engine and a chart an edit returns at once, whatever it is given.
    ChartPosition position;
    factory->edit(nullptr, true, -1, &position);
    factory->edit(nullptr, false, 7, nullptr);
  }
}

TEST(ChartElementFactories, NoContextOffersNoChartServices) {
  EXPECT_EQ(chartServices(nullptr), nullptr);
}

TEST(ChartElementFactories, TheEditorFormsListTheirFieldsInOrder) {
  EXPECT_EQ(fieldsOf(airwayFormTable),
            (std::vector<std::wstring>{
                L"Type|Type:|AIRWAY_SEGMENT|NOT_EDITABLE", L"startLong|Start Longitude:|0|DOUBLE",
                L"startLat|Start Latitude:|0|DOUBLE", L"endLong|End Longitude:|0|DOUBLE",
                L"endLat|End Latitude:|0|DOUBLE", L"Name|Name:|Airway|STRING",
                L"Rem|Remarks:|-|STRING", L"SD|Only one direction|0|BOOLEAN", L"mea|MEA:|0|INT",
                L"meaAvail|MEA available|0|BOOLEAN", L"moca|MOCA:|0|INT",
                L"mocaAvail|MOCA available|0|BOOLEAN", L"maa|MAA:|0|INT",
                L"maaAvail|MAA available|0|BOOLEAN", L"highAltUsage|High altitude usage|0|BOOLEAN",
                L"lowAltUsage|Low altitude usage|0|BOOLEAN"}));
  // The kinds of the choice stay one field: their separators are escaped.
  EXPECT_EQ(fieldsOf(poiFormTable),
            (std::vector<std::wstring>{
                L"type|Type:|country;state;region;province;district;county;municipality;city;"
                L"borough;suburb;town;village;hamlet;continent;archipelago;island;islet;sea;"
                L"ocean;peak;volcano;SMALL_LAKE;LAKE_1;LAKE_10;LAKE_400|ONE_OF",
                L"name|Name:||STRING", L"Long|Longitude:||DOUBLE", L"Lat|Latitude:||DOUBLE",
                L"Alt|Altitude [feet MSL]:|32767|INT"}));

  // Whatever kind the user picks, the element reads it back.
  UnicodeCfgParser parser(4);
  parser.parse(poiFormTable);
  // Column 2 of the first field holds the choices. The added separator closes the last one:
  // without it the loop would end before LAKE_400 and count one too few.
  const std::wstring choices = parser.getResult().at(0).at(2) + L";";
  int count = 0;
  for (size_t start = 0, end; (end = choices.find(L';', start)) != std::wstring::npos;
       start = end + 1, ++count) {
    // Copies wide characters into narrow ones, which loses nothing because the kinds are plain
    // ASCII. For "country;state;" the first pass takes 0 to 7 and the next starts at 8.
    const std::string kind(choices.begin() + long(start), choices.begin() + long(end));
    EXPECT_EQ(POIElement::getStringFromType(POIElement::getTypeFromString(kind)), kind);
    EXPECT_NE(POIElement::getTypeFromString(kind), POIElement::UNKNOWN_KIND) << kind;
  }
  // UNKNOWN_KIND comes after the real kinds, so its value is their number: the form has to offer
  // all 25. A kind added to the enum alone fails here.
  EXPECT_EQ(count, int(POIElement::UNKNOWN_KIND));
}
