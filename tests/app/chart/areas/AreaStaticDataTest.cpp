#include "AreaStaticData.h"
#include "AreaTree.h"
#include "ChartDataFolderTesting.h"
#include "SubChart.h"

#include <gtest/gtest.h>

using namespace chart_database_testing;

// The file a package tool writes is the one the database reads: every new entry of the
// package's leaves gets the bytes of its element.
TEST(AreaStaticData, ThePackageFileFitsThePackageAtAnyPosition) {
  TempFolder temp;
  const auto elements =
      elementsOf({ndbIni("XXN1", 8.6, 49.6), airspaceIni("XX CTR", 8.2, 50.2, 8.8, 49.8),
                  markIni("XXMARK", 9.1, 49.3)});
  const std::string folder = writePackage(temp / "ChartData", "p.sci", "XXV", "p", elements);
  TestFactories factories;
  IniFile descriptor(temp / "ChartData/p.sci");
  SubChart package(temp / "ChartData", factories.table(), nullptr, descriptor, 3);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(writeAreaStaticDataFile(package, {}));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(IniFile(folder + "/AreaLeafesAcc.dat.dirty").get("", "dirty"), "0");

  AreaArray areas;
  createWorldWideAreaTree(false, areas);
  mergeAreaLeafes(package.getAreaLeafesPath(), 3, areas);
  ASSERT_EQ(mergeStaticDataFile(package.getAreaLeafesAccPath(), areas), StaticDataFile::Merged);
  EXPECT_TRUE(checkStaticDataSanity(areas, 0));
  for (const auto& leaf : leavesOf(elements)) {
    const auto* area = static_cast<const AreaLeaf*>(areas[size_t(leaf.first)].get());
    for (size_t i = 0; i < leaf.second.size(); ++i) {
      unsigned char bytes[3] = {0, 0, 0};
      elements[size_t(leaf.second[i])]->writeStaticData(bytes);
      EXPECT_EQ(area->getElements()[i], (3 << 23) | leaf.second[i]);
      EXPECT_EQ(std::vector<uint8_t>(area->getStaticData().begin() + long(3 * i),
                                     area->getStaticData().begin() + long(3 * i + 3)),
                std::vector<uint8_t>(bytes, bytes + 3));
    }
  }
  EXPECT_EQ(mergeStaticDataFile(temp / "missing.dat", areas), StaticDataFile::Missing);
}

// A rebuild stopped half-way (the window was closed, the program ends) loads no element after
// the stop: the entries still to come get the bytes of an element that cannot be loaded, so
// the tree stays whole, no file is written and the dirty flag stays set for the next start.
TEST(AreaStaticData, AStoppedRebuildLeavesTheTreeWholeAndTheFileToTheNextStart) {
  TempFolder temp;
  const auto elements = elementsOf({ndbIni("XXEAST", 8.6, 49.6), ndbIni("XXWEST", -120.4, -30.6)});
  const std::string folder = writePackage(temp / "ChartData", "p.sci", "XXV", "p", elements);
  TestFactories factories;
  IniFile descriptor(temp / "ChartData/p.sci");
  SubChart package(temp / "ChartData", factories.table(), nullptr, descriptor, 0);
  const auto leaves = leavesOf(elements);
  ASSERT_EQ(leaves.size(), 2u);
  const int first = leaves.begin()->first;
  const int last = leaves.rbegin()->first;
  AreaArray areas;
  createWorldWideAreaTree(false, areas);
  mergeAreaLeafes(package.getAreaLeafesPath(), 0, areas);

  // Areas are passed in index order: the stop falls between the two leaves.
  const double stopAt = (first + last) / 2.0 / kAreaCount;
  int stops = 0;
  const StaticDataProgress progress = [&](double fraction) {
    const bool stop = fraction > stopAt;
    stops += stop ? 1 : 0;
    return stop;
  };
  testing::internal::CaptureStdout();
  const StaticDataResult result = mergeAreaStaticData(package, areas, false, true, progress, {});
  testing::internal::GetCapturedStdout();

  EXPECT_EQ(result.source, StaticDataSource::Stopped);
  EXPECT_EQ(result.loaded, 1);
  EXPECT_EQ(stops, 1) << "not asked again once stopped";
  EXPECT_TRUE(checkStaticDataSanity(areas, 0));
  const auto bytesOf = [&](int area) {
    return static_cast<const AreaLeaf*>(areas[size_t(area)].get())->getStaticData();
  };
  unsigned char loaded[3] = {0, 0, 0};
  elements[size_t(leaves.begin()->second[0])]->writeStaticData(loaded);
  EXPECT_EQ(bytesOf(first), std::vector<uint8_t>(loaded, loaded + 3));
  EXPECT_EQ(bytesOf(last), (std::vector<uint8_t>{255, 255, 255}));
  EXPECT_FALSE(exists(folder + "/AreaLeafesAcc.dat"));
  EXPECT_EQ(IniFile(folder + "/AreaLeafesAcc.dat.dirty").get("", "dirty"), "1");
}
