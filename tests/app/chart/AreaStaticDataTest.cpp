/*
 * Writes a small chart package and its static data file, then merges leaves and static bytes into
 * a fresh world tree as package 3. The expected leaves come from a separate tree with the same
 * area numbering, so area indices can be compared directly.
 */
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
  // Leaves go in first: the static bytes are stored per leaf entry, three for each, so the entries
  // have to exist before the file can be matched to them.
  mergeAreaLeafes(package.getAreaLeafesPath(), 3, areas);
  ASSERT_EQ(mergeStaticDataFile(package.getAreaLeafesAccPath(), areas), StaticDataFile::Merged);
  EXPECT_TRUE(checkStaticDataSanity(areas, 0));
  for (const auto& leaf : leavesOf(elements)) {
    const auto* area = static_cast<const AreaLeaf*>(areas[size_t(leaf.first)].get());
    for (size_t i = 0; i < leaf.second.size(); ++i) {
      unsigned char bytes[3] = {0, 0, 0};
      elements[size_t(leaf.second[i])]->writeStaticData(bytes);
      // An entry holds the package position above bit 23 and the record number below it: record 2
      // of package 3 is 25165824 + 2 = 25165826.
      EXPECT_EQ(area->getElements()[i], (3 << 23) | leaf.second[i]);
      EXPECT_EQ(std::vector<uint8_t>(area->getStaticData().begin() + long(3 * i),
                                     area->getStaticData().begin() + long(3 * i + 3)),
                std::vector<uint8_t>(bytes, bytes + 3));
    }
  }
  EXPECT_EQ(mergeStaticDataFile(temp / "missing.dat", areas), StaticDataFile::Missing);
}
