#ifndef CHARTDATAFOLDERTESTING_H_INCLUDED
#define CHARTDATAFOLDERTESTING_H_INCLUDED

// Chart data folders for the tests and benchmarks of the chart database (no engine): elements
// made from their user ini form, the leaves they touch, and chart packages.

#include "AreaLeaf.h"
#include "AreaTree.h"
#include "ChartPackageTesting.h"
#include "ChartPackageWriter.h"
#include "ICommonAppContext.h"
#include "IniFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace chart_database_testing {

using chart_package_testing::TestFactories;

// The element of a user ini text ("Type" picks the kind); null when it yields none.
inline std::unique_ptr<IChartElement> elementFromIni(const std::string& text) {
  IniFile ini;
  ini.setFromString(text);
  const std::string& type = ini.get("", "Type");
  for (int t = 0; t < IChartElement::INVALID; ++t) {
    if (type != elementTypeName[t]) continue;
    std::unique_ptr<IChartElement> element = chart_package_testing::makeElement(t);
    if (!element->setFromIni(&ini)) return nullptr;
    return element;
  }
  return nullptr;
}

// A beacon, found by its ident (and by "NAME " and the ident).
inline std::string ndbIni(const std::string& ident, double lon, double lat) {
  return "Type=NDB\nIdent=" + ident + "\nName=NAME " + ident +
         "\nFreq=400\nLong=" + std::to_string(lon) + "\nLat=" + std::to_string(lat) + "\n";
}

inline std::string markIni(const std::string& name, double lon, double lat) {
  return "Type=MARK\nName=" + name + "\nLong=" + std::to_string(lon) +
         "\nLat=" + std::to_string(lat) + "\n";
}

// An airspace of four corners.
inline std::string airspaceIni(const std::string& name, double west, double north, double east,
                               double south) {
  const double corners[4][2] = {{west, north}, {east, north}, {east, south}, {west, south}};
  std::string text = "Type=AIRSPACE\nname=" + name + "\nClass=D\nTop=2500\nVCount=4\n";
  for (int i = 0; i < 4; ++i) {
    text += "[V" + std::to_string(i) + "]\nLong=" + std::to_string(corners[i][0]) +
            "\nLat=" + std::to_string(corners[i][1]) + "\n";
  }
  return text;
}

inline std::vector<std::unique_ptr<IChartElement>> elementsOf(
    const std::vector<std::string>& inis) {
  std::vector<std::unique_ptr<IChartElement>> elements;
  for (const std::string& ini : inis) {
    elements.push_back(elementFromIni(ini));
    EXPECT_TRUE(elements.back()) << ini;
  }
  return elements;
}

// The leaves each record touches, as the database's own tree finds them: area index ->
// record numbers. One tree per process; it is emptied again after each use.
inline std::map<int, std::vector<int32_t>> leavesOf(
    const std::vector<std::unique_ptr<IChartElement>>& elements) {
  static AreaArray tree;
  if (tree.empty()) createWorldWideAreaTree(false, tree);
  for (size_t r = 0; r < elements.size(); ++r) {
    updateAreaTree(tree[0].get(), elements[r].get(), int(r), tree);
  }
  std::map<int, std::vector<int32_t>> leaves;
  for (size_t a = 0; a < tree.size(); ++a) {
    if (!tree[a]->isLeaf()) continue;
    auto* leaf = static_cast<AreaLeaf*>(tree[a].get());
    if (leaf->getElements().empty()) continue;
    leaves[int(a)] = leaf->getElements();
    leaf->clearElements();
  }
  return leaves;
}

// Writes a whole package with the package writer: the descriptor chartData/sciName and, in its
// location (relative to chartData or absolute), the element, offsets, names and leaves files.
// The folder of the package.
inline std::string writePackage(const std::string& chartData, const std::string& sciName,
                                const std::string& vendor, const std::string& location,
                                const std::vector<std::unique_ptr<IChartElement>>& elements) {
  const std::string folder = location[0] == '/' ? location : chartData + "/" + location;
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(chartData);
  ChartPackageWriter writer(folder);
  for (const auto& element : elements) EXPECT_TRUE(writer.add(*element));
  EXPECT_TRUE(writer.finish());
  EXPECT_TRUE(ChartPackageWriter::descriptor(vendor, sciName + " area", 3, location)
                  .save(chartData + "/" + sciName));
  return folder;
}

// A program without an engine device whose data paths lie in one folder.
class FolderContext : public ICommonAppContext {
 public:
  explicit FolderContext(std::string home) : home(std::move(home)) {}
  IMultiEventReceiver* getEventReceiver() override { return nullptr; }
  Drawer2D* getDrawer() override { return nullptr; }
  irr::IrrlichtDevice* getIrrlichtDevice() override { return nullptr; }
  FlexibleFont* getFlexibleFont() override { return nullptr; }
  irr::s32 getRecommendedButtonWidth() override { return 100; }
  irr::s32 getRecommendedButtonHeight() override { return 40; }
  std::string getPath(const std::string& relPath) override {
    return relPath.rfind("/", 0) == 0 ? relPath : home + "/" + relPath;
  }
  void setSoftInputVisibility(bool) override {}
  void gotoURL(const std::string&) override {}

 private:
  std::string home;
};

}  // namespace chart_database_testing

#endif
