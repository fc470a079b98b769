/*
 * Checks how the three static bytes of each leaf entry are kept in a package's AreaLeafesAcc.dat
 * between starts. A test writes a package, opens the chart, and compares the leaves with bytes
 * taken from the elements themselves. The cache miss count tells the two paths apart: one miss per
 * leaf entry when the bytes are computed, none when the file is used. The file holds an int32
 * version, then for each leaf an int32 area index, an int32 count and three bytes per entry.
 */
#include "ChartDatabaseTesting.h"

#include "AreaNode.h"
#include "AreaStaticData.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace chart_database_testing;

namespace {

// The airspace's coordinates straddle the half-degree leaf edges at 8.5 and 50.0, so it can lie in
// several leaves; expected counts must therefore come from leaf entries, not from the number of
// elements.
const std::vector<std::string> kRegion = {
    ndbIni("XXWPA", 8.6, 49.6),
    airspaceIni("XX CTR", 8.2, 50.2, 8.8, 49.8),
    markIni("XXMARK", 9.1, 49.3),
    ndbIni("XXWPB", 8.65, 49.62),
};

// An element counts once for each leaf it lies in, which is the miss count expected of a start
// that cannot use the file.
size_t entriesOf(const std::vector<std::unique_ptr<IChartElement>>& elements) {
  size_t entries = 0;
  for (const auto& leaf : leavesOf(elements)) entries += leaf.second.size();
  return entries;
}

// Every element of package 0 sits in its leaves with its own static bytes.
void expectStaticBytes(ExtendedChart& chart,
                       const std::vector<std::unique_ptr<IChartElement>>& elements) {
  for (const auto& leaf : leavesOf(elements)) {
    // A record number is also the element's position in `elements`, so the vector must keep the
    // order in which the package was written.
    for (int32_t record : leaf.second) {
      EXPECT_TRUE(leafHolds(chart, leaf.first, record, *elements[size_t(record)]))
          << "leaf " << leaf.first << " record " << record;
    }
  }
  EXPECT_TRUE(staticDataConsistent(chart));
}

// Copies instead of casting, as the position need not be aligned; four bytes must exist from there
// on.
int32_t int32At(const std::string& bytes, size_t position) {
  int32_t value = 0;
  std::memcpy(&value, bytes.data() + position, 4);
  return value;
}

// Overwrites in place and never grows the string, so the four bytes must already exist.
void setInt32(std::string& bytes, size_t position, int32_t value) {
  std::memcpy(&bytes[position], &value, 4);
}

}  // namespace

TEST(AreaStaticDataGui, AMissingFileIsWrittenAndReadOnTheNextStart) {
  DatabaseFixture f;
  const auto elements = elementsOf(kRegion);
  const std::string folder = writePackage(f.chartData(), "region.sci", "XXV", "region", elements);
  auto chart = f.open();
  EXPECT_EQ(chart->getElementCacheMissCount(), int(entriesOf(elements)));
  expectStaticBytes(*chart, elements);
  const std::string written = readFile(folder + "/AreaLeafesAcc.dat");
  ASSERT_GE(written.size(), 4u);
  EXPECT_EQ(int32At(written, 0), 2);
  EXPECT_EQ(IniFile(folder + "/AreaLeafesAcc.dat.dirty").get("", "dirty"), "0");

  // Closes the first chart before the second opens; the assignment alone would run open() while
  // the old chart still lived.
  chart.reset();
  chart = f.open();
  EXPECT_EQ(chart->getElementCacheMissCount(), 0);
  expectStaticBytes(*chart, elements);
  EXPECT_EQ(readFile(folder + "/AreaLeafesAcc.dat"), written);
}

TEST(AreaStaticDataGui, ADirtyOldOrStaleFileIsRebuilt) {
  const struct {
    const char* what;
    std::function<void(std::string& file, const std::string& folder)> damage;
  } cases[] = {
      {"dirty flag",
       [](std::string&, const std::string& folder) {
         // The data bytes stay good here, so the flag alone has to force the rebuild.
         writeFile(folder + "/AreaLeafesAcc.dat.dirty", "dirty=1\n");
       }},
      {"version 1", [](std::string& file, const std::string&) { setInt32(file, 0, 1); }},
      {"a count beyond the leaf's entries",
       [](std::string& file, const std::string&) {
         // Raises the first leaf's count and inserts three matching bytes, so the file's length
         // still adds up and only a comparison with the leaf's real entries can reveal it. The
         // explicit length keeps the zero bytes.
         setInt32(file, 8, int32At(file, 8) + 1);
         file.insert(12, "\3\0\0", 3);
       }},
      {"a record of an inner area",
       [](std::string& file, const std::string&) { setInt32(file, 4, 1); }},
      {"bytes beyond the file", [](std::string& file, const std::string&) { file.pop_back(); }},
      {"a leaf left out",
       [](std::string& file, const std::string&) {
         // Removes the first leaf's whole block, eight bytes of header plus three per entry: 14
         // bytes for a count of 2. What remains is well formed but incomplete.
         file.erase(4, 8 + 3 * size_t(int32At(file, 8)));
       }},
      {"a record twice",
       [](std::string& file, const std::string&) {
         file += file.substr(4, 8 + 3 * size_t(int32At(file, 8)));
       }},
      {"no header", [](std::string& file, const std::string&) { file.resize(2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DatabaseFixture f;
    const auto elements = elementsOf(kRegion);
    const std::string folder = writePackage(f.chartData(), "region.sci", "XXV", "region", elements);
    // The first start writes the good file, and the chart is closed at once so the damage is done
    // while none is open.
    f.open().reset();
    const std::string good = readFile(folder + "/AreaLeafesAcc.dat");
    std::string file = good;
    c.damage(file, folder);
    writeFile(folder + "/AreaLeafesAcc.dat", file);

    auto chart = f.open();
    EXPECT_EQ(chart->getElementCacheMissCount(), int(entriesOf(elements)));
    expectStaticBytes(*chart, elements);
    // The rebuilt file must equal the undamaged one byte for byte, so the writing order has to be
    // repeatable.
    EXPECT_EQ(readFile(folder + "/AreaLeafesAcc.dat"), good);
    EXPECT_EQ(IniFile(folder + "/AreaLeafesAcc.dat.dirty").get("", "dirty"), "0");
    EXPECT_FALSE(chart->wasReloaded());
  }
}

TEST(AreaStaticDataGui, APackageOutsideTheChartDataGetsNoFile) {
  DatabaseFixture f;
  const auto elements = elementsOf(kRegion);
  const std::string folder =
      writePackage(f.chartData(), "region.sci", "XXV", f.temp / "elsewhere/region", elements);
  // The second start misses as often as the first because nothing was stored.
  for (int start = 0; start < 2; ++start) {
    auto chart = f.open();
    EXPECT_EQ(chart->getElementCacheMissCount(), int(entriesOf(elements)));
    expectStaticBytes(*chart, elements);
  }
  EXPECT_FALSE(exists(folder + "/AreaLeafesAcc.dat"));
  EXPECT_FALSE(exists(folder + "/AreaLeafesAcc.dat.dirty"));
}

TEST(AreaStaticDataGui, PackagesSharingALeafEachWriteTheirOwnEntries) {
  DatabaseFixture f;
  const std::string first =
      writePackage(f.chartData(), "a.sci", "XXV", "a",
                   elementsOf({ndbIni("XXA1", 10.1, 49.9), markIni("XXA2", 10.2, 49.8),
                               ndbIni("XXA3", 10.3, 49.7), markIni("XXA4", 10.4, 49.6)}));
  const auto second = elementsOf({ndbIni("XXB1", 10.15, 49.85), markIni("XXB2", 10.35, 49.65)});
  const std::string other = writePackage(f.chartData(), "b.sci", "XXV", "b", second);
  auto chart = f.open();
  const auto* leaf = dynamic_cast<AreaLeaf*>(chart->getArea(18148));
  ASSERT_NE(leaf, nullptr);
  // Four entries of the first package and two of the second share leaf 18148: six entries, 18
  // static bytes. Each file holds just its own share, 4 + 8 + 12 = 24 and 4 + 8 + 6 = 18 bytes.
  EXPECT_EQ(leaf->getElements().size(), 6u);
  EXPECT_EQ(leaf->getStaticData().size(), 18u);
  const std::string file = readFile(other + "/AreaLeafesAcc.dat");
  ASSERT_EQ(file.size(), 4u + 8u + 6u);
  EXPECT_EQ(int32At(file, 4), 18148);
  EXPECT_EQ(int32At(file, 8), 2);
  EXPECT_EQ(readFile(first + "/AreaLeafesAcc.dat").size(), 4u + 8u + 12u);
  EXPECT_TRUE(staticDataConsistent(*chart));
}

TEST(AreaStaticDataGui, TheSanityCheckFindsALeafWithoutItsBytes) {
  AreaArray areas;
  createWorldWideAreaTree(false, areas);
  EXPECT_TRUE(checkStaticDataSanity(areas, 0));
  auto* leaf = static_cast<AreaLeaf*>(areas[18148].get());
  const uint8_t bytes[3] = {3, 0, 0};
  leaf->addElement(5, bytes);
  EXPECT_TRUE(checkStaticDataSanity(areas, 0));
  // Adds an entry without bytes, leaving two entries with three bytes. The check fails from the
  // root and from the leaf's parent, so it must descend into the children.
  leaf->addElementIndex(6);
  EXPECT_FALSE(checkStaticDataSanity(areas, 0));
  EXPECT_FALSE(checkStaticDataSanity(areas, unsigned(leaf->getParentIndex())));
  EXPECT_TRUE(checkStaticDataSanity(areas, 7));  // another leaf
  // An index just past the last area passes instead of being looked up.
  EXPECT_TRUE(checkStaticDataSanity(areas, unsigned(kAreaCount)));
}
