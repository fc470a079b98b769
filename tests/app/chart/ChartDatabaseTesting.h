#ifndef CHARTDATABASETESTING_H_INCLUDED
#define CHARTDATABASETESTING_H_INCLUDED

// The chart database over a data folder of the test's own (needs the engine): a context whose
// data paths ("data/", "ChartData/", "customElements/", ...) lie in a temporary folder and
// the ten factories.

#include "ChartDataFolderTesting.h"
#include "ChartDatabaseEnvironment.h"
#include "ExtendedChart.h"
#include "IProgressCallback.h"

#include "NullDevice.h"
#include "TempFolder.h"
#include "TestAppContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace chart_database_testing {

using chart_package_testing::TestFactories;

// A context whose data paths lie in the test's folder; "media/" stays the program's.
class DataFolderContext : public TestAppContext {
 public:
  DataFolderContext(irr::IrrlichtDevice* device, std::string home)
      : TestAppContext(device, 100, 40), home(std::move(home)) {}
  std::string getPath(const std::string& relPath) override {
    if (relPath.rfind("media/", 0) == 0) return TestAppContext::getPath(relPath);
    return home + "/" + relPath;
  }
  std::string home;
};

class CountingProgress : public IProgressCallback {
 public:
  void nextStep() override { ++steps; }
  int steps = 0;
};

// One data folder, the engine and the factories; open() makes a database over them.
struct DatabaseFixture {
  DatabaseFixture() : context(screen.device, temp.path()) {
    writeFile(temp / "data/data.ini", "");
    env.context = &context;
    env.factories = factories.table();
    env.log = [this](const std::string& line) { logLines.push_back(line); };
    env.assertExistance = [this](const std::string& path) { checkedPaths.push_back(path); };
  }

  std::unique_ptr<ExtendedChart> open(bool checkAtStart = false,
                                      IProgressCallback* progress = nullptr,
                                      int elementCache = 100000, int textureCache = 80) {
    testing::internal::CaptureStdout();  // the database's console lines
    auto chart =
        std::make_unique<ExtendedChart>(env, checkAtStart, progress, elementCache, textureCache);
    console = testing::internal::GetCapturedStdout();
    return chart;
  }

  void setVendor(const std::string& vendor) {
    writeFile(temp / "data/data.ini", "Vendor=" + vendor + "\n");
  }
  std::string chartData() const { return temp / "ChartData"; }

  // The count of log lines that are exactly this one.
  int logged(const std::string& line) const {
    return int(std::count(logLines.begin(), logLines.end(), line));
  }

  NullScreen screen;
  TempFolder temp;
  DataFolderContext context;
  TestFactories factories;
  ChartDatabaseEnvironment env;
  std::vector<std::string> logLines;
  std::vector<std::string> checkedPaths;
  std::string console;
};

// Whether the leaf lists the index with these static bytes.
inline bool leafHolds(IChartElementSource& chart, int area, int index,
                      const IChartElement& element) {
  auto* leaf = dynamic_cast<AreaLeaf*>(chart.getArea(area));
  if (!leaf) return false;
  unsigned char bytes[3] = {0, 0, 0};
  element.writeStaticData(bytes);
  const auto& elements = leaf->getElements();
  const auto& data = leaf->getStaticData();
  for (size_t i = 0; i < elements.size(); ++i) {
    if (elements[i] == index && 3 * i + 2 < data.size() &&
        std::memcmp(&data[3 * i], bytes, 3) == 0) {
      return true;
    }
  }
  return false;
}

// Whether every leaf of the database's tree has three static bytes per element.
inline bool staticDataConsistent(IChartElementSource& chart) {
  for (int a = 0; a < kAreaCount; ++a) {
    auto* leaf = dynamic_cast<AreaLeaf*>(chart.getArea(a));
    if (leaf && leaf->getStaticData().size() != 3 * leaf->getElements().size()) return false;
  }
  return true;
}

}  // namespace chart_database_testing

#endif
