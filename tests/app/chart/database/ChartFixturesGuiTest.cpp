/*
 * Runs the chart package tool on the fixture descriptions, opens the database on the folder it
 * fills, and compares the result with elements the test reads from the same descriptions. The
 * comparison depends on both sides numbering the element files in the same order. It covers
 * loading by index, leaves and names, and the static data file that spares later starts from
 * loading elements.
 */
#include "ChartDatabaseTesting.h"

#include "RunProgram.h"
#include "StringUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace chart_database_testing;

namespace {

const std::string kChartpkg = VELTRIN_BIN_DIR "/../tools/bin/chartpkg";

std::string fixture(const std::string& name) {
  return std::string(VELTRIN_FIXTURES_DIR) + "/charts/" + name;
}

// The elements of a package description in record order: its element files by name.
std::vector<std::unique_ptr<IChartElement>> fixtureElements(const std::string& name) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(fixture(name))) {
    const std::string file = entry.path().filename().string();
    if (file != "package.ini" && entry.path().extension() == ".ini") files.push_back(file);
  }
  // The directory iterator gives files in no fixed order, and a file's place in the sorted list is
  // the record number used as element index.
  std::sort(files.begin(), files.end());
  std::vector<std::string> inis;
  for (const std::string& file : files) inis.push_back(readFile(fixture(name) + "/" + file));
  return elementsOf(inis);
}

bool contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Both fixture packages, each in turn the current vendor's: every element by its global index,
// in every leaf its outline touches with its static bytes, and by each of its names.
TEST(ChartFixturesGui, EveryFixtureElementByIndexInItsLeavesAndByName) {
  DatabaseFixture f;
  for (const char* name : {"region", "dateline"}) {
    ASSERT_EQ(runProgram({kChartpkg, "build", fixture(name), f.chartData()}), 0) << name;
  }
  auto chart = f.open();
  ASSERT_EQ(chart->getVendorCount(), 2);
  for (int vendor = 0; vendor < 2; ++vendor) {
    chart->setCurrentVendor(vendor);
    ASSERT_EQ(chart->getCurrentVendor(), vendor);
    // The order of the vendors is not assumed: the one named in region's package.ini is region,
    // the other is dateline.
    const char* name = IniFile(fixture("region") + "/package.ini").get("", "Vendor") ==
                               chart->getVendorName(vendor)
                           ? "region"
                           : "dateline";
    SCOPED_TRACE(name);
    const auto elements = fixtureElements(name);
    // The count covers the current vendor's package alone, and its indices start at 0.
    ASSERT_EQ(chart->getStaticElementCount(), int(elements.size()));
    const auto leaves = leavesOf(elements);
    for (size_t r = 0; r < elements.size(); ++r) {
      SCOPED_TRACE(r);
      IChartElement* element = chart->getChartElement(int(r));
      ASSERT_NE(element, nullptr);
      EXPECT_EQ(element->createDescriptionString(), elements[r]->createDescriptionString());
      int found = 0;
      for (const auto& leaf : leaves) {
        if (std::find(leaf.second.begin(), leaf.second.end(), int32_t(r)) == leaf.second.end())
          continue;
        EXPECT_TRUE(leafHolds(*chart, leaf.first, int(r), *elements[r])) << leaf.first;
        ++found;
      }
      // Without this, an element missing from the expected leaves would pass the loop unchecked.
      EXPECT_GT(found, 0);
      for (int n = 0; n < elements[r]->getTrieInsertionNameCount(); ++n) {
        const std::string key = convertStringToUpper(elements[r]->getTrieInsertionName(n));
        // Elements may share a name, so the result only has to contain this one; the limit of 1000
        // leaves room for the others.
        EXPECT_TRUE(contains(chart->getMatchingChartElements(key, 1000), int(r))) << key;
      }
    }
    EXPECT_TRUE(staticDataConsistent(*chart));
  }
}

// The static data file of a package: written at the first start, read at the next, and the
// same when the package tool writes it.
TEST(ChartFixturesGui, TheStaticDataFileIsWrittenOnceAndTheToolWritesTheSame) {
  DatabaseFixture f;
  ASSERT_EQ(runProgram({kChartpkg, "build", fixture("region"), f.chartData()}), 0);
  const std::string location = IniFile(fixture("region") + "/package.ini").get("", "Location");
  const std::string file = f.chartData() + "/" + location + "/AreaLeafesAcc.dat";
  // An element counts once for each leaf it is in, and the first start is expected to miss the
  // cache once per such entry.
  const size_t entries = [] {
    size_t n = 0;
    for (const auto& leaf : leavesOf(fixtureElements("region"))) n += leaf.second.size();
    return n;
  }();
  auto chart = f.open();
  EXPECT_EQ(chart->getElementCacheMissCount(), int(entries));
  const std::string written = readFile(file);
  // Assigning alone would open the second database while the first still exists.
  chart.reset();
  chart = f.open();
  EXPECT_EQ(chart->getElementCacheMissCount(), 0);
  EXPECT_TRUE(staticDataConsistent(*chart));
  chart.reset();

  // With the file gone, the tool has to create it itself, so the comparison below is between two
  // separate writers.
  std::filesystem::remove(file);
  ASSERT_EQ(runProgram({kChartpkg, "build", "--acc", fixture("region"), f.chartData()}), 0);
  EXPECT_EQ(readFile(file), written);
  chart = f.open();
  EXPECT_EQ(chart->getElementCacheMissCount(), 0);
}
