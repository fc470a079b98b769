#ifndef AREATESTING_H_INCLUDED
#define AREATESTING_H_INCLUDED

// A plain element for the tests of the area tree and its queries (any type, a list of
// points, static byte 1 given), and a source that serves such elements over a real tree.

#include "AreaTree.h"
#include "ChartRecord.h"
#include "IChartElement.h"
#include "IChartElementSource.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace area_testing {

class TestElement : public IChartElement {
public:
  TestElement(Type type, std::vector<ChartPosition> points, unsigned char staticByte1 = 0)
      : type(type), points(std::move(points)), staticByte1(staticByte1) {}

  void write(std::ostream& out) const override { writeUnaligned<int32_t>(out, type); }
  bool readFromBuffer(const char*, unsigned int&, unsigned int) override { return false; }
  bool setFromIni(const IniFile*) override { return false; }
  void writeToIni(IniFile*) const override {}
  void setDefaults() override { points.clear(); }
  ChartPosition getPosition() const override {
    return points.empty() ? ChartPosition() : points.front();
  }
  std::string getRemarks() const override { return ""; }
  Type getType() const override { return type; }
  std::string createDescriptionString() const override { return ""; }
  std::string getIndicatedLabel(bool, const units::UnitConverter*) const override { return ""; }
  int getTrieInsertionNameCount() const override { return 0; }
  std::string getTrieInsertionName(int) const override { return ""; }
  int getAreaDefiningPointCount() const override { return int(points.size()); }
  ChartPosition getAreaDefiningPoint(int i) const override { return points.at(size_t(i)); }
  void writeStaticData(unsigned char* bytes) const override {
    writeStaticTypeByte(bytes);
    bytes[1] = staticByte1;
  }

private:
  Type type;
  std::vector<ChartPosition> points;
  unsigned char staticByte1;
};

// Static byte 1 of an airport: bit 1 heliport, bit 2 private.
constexpr unsigned char kHeliport = 0x02;
constexpr unsigned char kPrivate = 0x04;

inline std::unique_ptr<TestElement> point(IChartElement::Type type, double lon, double lat,
                                          unsigned char staticByte1 = 0) {
  return std::make_unique<TestElement>(type, std::vector<ChartPosition>{{lon, lat}}, staticByte1);
}

// The whole tree and elements by index; `loads` counts the element lookups, `unloadable`
// makes indices registered in the tree answer null, `loadsLeft` after so many lookups.
class TestSource : public IChartElementSource {
public:
  TestSource() { createWorldWideAreaTree(false, areas); }

  IChartElement* getChartElement(int index) override {
    ++loads;
    if (unloadable.count(index)) return nullptr;
    auto left = loadsLeft.find(index);
    if (left != loadsLeft.end() && left->second-- <= 0) return nullptr;
    auto it = elements.find(index);
    return it == elements.end() ? nullptr : it->second.get();
  }
  IArea* getArea(int index) override {
    return index >= 0 && index < int(areas.size()) ? areas[size_t(index)].get() : nullptr;
  }

  void add(int index, std::unique_ptr<IChartElement> element) {
    updateAreaTree(areas[0].get(), element.get(), index, areas);
    elements[index] = std::move(element);
  }

  AreaArray areas;
  std::map<int, std::unique_ptr<IChartElement>> elements;
  std::map<int, bool> unloadable;
  std::map<int, int> loadsLeft;
  long loads = 0;
};

}  // namespace area_testing

#endif
