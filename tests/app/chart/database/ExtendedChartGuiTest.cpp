/*
 * Loads ExtendedChart from small chart folders that each test writes itself, and checks which
 * vendor is current, how elements are numbered and found, what the caches count and drop, and how
 * a load ends early. A test first fills a DatabaseFixture with packages, settings or user elements
 * and sets callbacks in its env; open() then does the load, so whatever is set later misses it.
 * The checks read the chart's getters, the counters in the callbacks and the logged lines. The
 * chart is declared after the fixture and so is destroyed first, while the fixture still exists.
 */
#include "ChartDatabaseTesting.h"

#include "GuiSearch.h"
#include "IChartElementFactory.h"
#include "ITerrainManager.h"
#include "PointCall.h"
#include "SubChart.h"

#include <gtest/gtest.h>

using namespace chart_database_testing;

namespace {

// Puts the package number above the kRecordBits low bits and the record into them. The record must
// fit into those bits, or it would run over into the package number. For package 0 the index
// equals the record, so tests with one package simply ask for element 0 or 1.
int globalIndex(int package, int record) {
  return (package << SubChart::kRecordBits) | record;
}

std::vector<std::string> vendorsOf(ExtendedChart& chart) {
  std::vector<std::string> names;
  for (int i = 0; i < chart.getVendorCount(); ++i) names.push_back(chart.getVendorName(i));
  return names;
}

}  // namespace

TEST(ExtendedChartGui, TheNamedVendorIsCurrentElseTheSmallestNameWithPackages) {
  const struct {
    const char* named;
    std::string current;
    int currentIndex;
    int elements;
  } cases[] = {
      {"XXB", "XXB", 1, 1},
      {"XXA", "XXA", 0, 2},
      {"XXNONE", "XXA", 0, 2},  // neither packages nor backgrounds
      {nullptr, "XXA", 0, 2},   // no "Vendor" at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named ? c.named : "(none)");
    DatabaseFixture f;
    // One element here against two for XXA: the static element count alone tells whose packages
    // were loaded.
    writePackage(f.chartData(), "b.sci", "XXB", "b", elementsOf({ndbIni("XXB1", 8, 49)}));
    writePackage(f.chartData(), "a.sci", "XXA", "a",
                 elementsOf({ndbIni("XXA1", 9, 49), ndbIni("XXA2", 9, 48)}));
    if (c.named) f.setVendor(c.named);
    auto chart = f.open();
    EXPECT_EQ(vendorsOf(*chart), (std::vector<std::string>{"XXA", "XXB"}));
    EXPECT_EQ(chart->getCurrentVendorName(), c.current);
    EXPECT_EQ(chart->getCurrentVendor(), c.currentIndex);
    EXPECT_EQ(chart->getStaticElementCount(), c.elements);
    ASSERT_NE(chart->getChartElement(0), nullptr);
    EXPECT_EQ(chart->getChartElement(0)->getTrieInsertionName(0), c.current + "1");
    EXPECT_EQ(f.checkedPaths, std::vector<std::string>{f.temp / "data/data.ini"});
  }
}

// A vendor named in "data/data.ini" with background sets only: it joins the vendors, the
// packages stay with a vendor that has some, and its dirty set is rebuilt at a checked start.
TEST(ExtendedChartGui, AVendorWithBackgroundsOnlyAndItsDirtySet) {
  DatabaseFixture f;
  writePackage(f.chartData(), "b.sci", "XXB", "b", elementsOf({ndbIni("XXB1", 8, 49)}));
  writeFile(f.temp / "Images/XXA.bg", "XXA\nPlaceholder\nvfr\n0\n18148\nPlaceholder");
  writeFile(f.temp / "Images/XXA_Backgrounds/dirty.ini", "dirty=1\n");
  f.setVendor("XXA");
  int hidden = 0;
  std::vector<bool> menu;
  // The callbacks must be in place before open(), because the dirty set is rebuilt inside it.
  f.env.hideAllPanelGUI = [&] { ++hidden; };
  f.env.hideMenuWindows = [&] { ++hidden; };
  f.env.setMenuVisible = [&](bool visible) { menu.push_back(visible); };
  auto chart = f.open(true);
  EXPECT_EQ(vendorsOf(*chart), (std::vector<std::string>{"XXA", "XXB"}));
  EXPECT_EQ(chart->getCurrentVendorName(), "XXB");
  EXPECT_EQ(chart->getStaticElementCount(), 1);
  EXPECT_EQ(hidden, 2);
  // The menu goes away once and comes back once, in that order; without the second call it would
  // stay hidden after the rebuild.
  EXPECT_EQ(menu, (std::vector<bool>{false, true}));
  EXPECT_EQ(IniFile(f.temp / "Images/XXA_Backgrounds/dirty.ini").get("", "dirty"), "0");
  EXPECT_TRUE(exists(f.temp / "Images/XXACommon.bg"));
  chart->setCurrentVendor(0);  // backgrounds only: the packages stay
  EXPECT_EQ(chart->getCurrentVendorName(), "XXB");
}

TEST(ExtendedChartGui, DescriptorsAreNumberedInNameOrderIgnoringCase) {
  DatabaseFixture f;
  // Package b is written before A, so number 0 for A cannot come from the order of writing.
  writePackage(f.chartData(), "b.sci", "XXV", "b", elementsOf({ndbIni("XXFROMB", 8, 49)}));
  writePackage(f.chartData(), "A.sci", "XXV", "A", elementsOf({ndbIni("XXFROMA", 9, 49)}));
  writeFile(f.chartData() + "/notes.txt", "not a descriptor");
  auto chart = f.open();
  ASSERT_NE(chart->getCurrentPackages(), nullptr);
  ASSERT_EQ(chart->getCurrentPackages()->size(), 2u);
  EXPECT_EQ(chart->getCurrentPackages()->at(0)->getName(), "A.sci area");
  EXPECT_EQ(chart->getChartElement(globalIndex(0, 0))->getTrieInsertionName(0), "XXFROMA");
  EXPECT_EQ(chart->getChartElement(globalIndex(1, 0))->getTrieInsertionName(0), "XXFROMB");
  // A search returns the same global indices that getChartElement() takes: the hit is
  // globalIndex(1, 0), not the bare record 0.
  EXPECT_EQ(chart->getMatchingChartElements("XXFROMB", 10), std::vector<int>{globalIndex(1, 0)});
  EXPECT_EQ(chart->getChartElement(globalIndex(2, 0)), nullptr);
  EXPECT_EQ(chart->getChartElement(globalIndex(0, 1)), nullptr);
}

TEST(ExtendedChartGui, AVendorKeepsAtMost256Packages) {
  DatabaseFixture f;
  // Packages without files: each takes a package number all the same.
  for (int i = 0; i < 257; ++i) {
    // Starting at 1000 gives every name four digits, so name order equals number order: i = 0
    // makes p1000 and i = 256 makes p1256, the 257th package and the one left out.
    writeFile(f.chartData() + "/p" + std::to_string(1000 + i) + ".sci",
              "Vendor=XXV\nLocation=p" + std::to_string(i) + "\n");
  }
  auto chart = f.open();
  ASSERT_NE(chart->getCurrentPackages(), nullptr);
  EXPECT_EQ(chart->getCurrentPackages()->size(), 256u);
  EXPECT_EQ(f.logged("Chart package " + f.chartData() +
                     "/p1256.sci skipped: vendor \"XXV\" has "
                     "256 packages already\n"),
            1);
}

TEST(ExtendedChartGui, BackgroundsAreCheckedAtStartOnlyWhenAsked) {
  for (bool checkAtStart : {false, true}) {
    DatabaseFixture f;
    auto chart = f.open(checkAtStart);
    // The logged flag is the reverse of what open() is given: a start with the check logs 0, one
    // without it logs 1.
    EXPECT_EQ(f.logged(checkAtStart ? "mipMapDirtyChecked: 0\n" : "mipMapDirtyChecked: 1\n"), 1);
    const size_t lines = f.logLines.size();
    chart->dirtyCheckAndSync(false);
    chart->dirtyCheckAndSync(true);
    EXPECT_EQ(std::vector<std::string>(f.logLines.begin() + long(lines), f.logLines.end()),
              (std::vector<std::string>{"mipMapDirtyChecked: 1\n", "mipMapDirtyChecked: 1\n"}));
  }
}

TEST(ExtendedChartGui, FixedAnswersAreasAndFactories) {
  DatabaseFixture f;
  auto chart = f.open();
  EXPECT_EQ(chart->getArea(-1), nullptr);
  EXPECT_EQ(chart->getArea(kAreaCount), nullptr);
  ASSERT_NE(chart->getArea(kAreaCount - 1), nullptr);
  // Positions are longitude first, then latitude: the last area ends at 360 degrees and at the
  // south pole.
  EXPECT_EQ(chart->getArea(kAreaCount - 1)->getSEEdge(), ChartPosition(360, -90));
  EXPECT_EQ(chart->getArea(0)->getParentIndex(), -1);
  // INVALID and -1 lie just outside the valid types, one at each end. Both must give null, while
  // POI, a valid type, gives entry 9 of the table.
  EXPECT_EQ(chart->getChartElementFactory(IChartElement::INVALID), nullptr);
  EXPECT_EQ(chart->getChartElementFactory(IChartElement::Type(-1)), nullptr);
  EXPECT_EQ(chart->getChartElementFactory(IChartElement::POI), f.factories.table()[9]);
  EXPECT_EQ(chart->getName(), "Extended Chart");
  EXPECT_EQ(chart->Sync(), 0);
  EXPECT_TRUE(chart->doesAreaTreeContainCustomElements());
}

TEST(ExtendedChartGui, WithoutPackagesNoVendorButUserElementsLoad) {
  DatabaseFixture f;
  writeFile(f.temp / "customElements/e-1.ini", ndbIni("XXUSER", 8.25, 49.25));
  CountingProgress progress;
  auto chart = f.open(false, &progress);
  EXPECT_EQ(chart->getCurrentVendorName(), "n/A");
  // Here -1 means that there is no vendor; further down the same number is the index of the user
  // element.
  EXPECT_EQ(chart->getCurrentVendor(), -1);
  EXPECT_EQ(chart->getVendorCount(), 0);
  EXPECT_EQ(chart->getStaticElementCount(), 0);
  EXPECT_EQ(chart->getChartElement(0), nullptr);
  EXPECT_EQ(chart->getCustomElementCount(), 1);
  ASSERT_NE(chart->getChartElement(-1), nullptr);
  EXPECT_EQ(chart->getMatchingChartElements("XXUSER", 10), std::vector<int>{-1});
  // The box runs from its north-west corner to its south-east one. The user element at 8.25, 49.25
  // is its middle, and the whole box lies within one leaf.
  const std::vector<int> leaves = chart->getOverlappingLeafes({8.1, 49.4}, {8.4, 49.1});
  ASSERT_EQ(leaves.size(), 1u);
  EXPECT_TRUE(leafHolds(*chart, leaves[0], -1, *chart->getChartElement(-1)));
  EXPECT_EQ(progress.steps, 3);
  // The whole log is compared, so this list fixes the order of the load: area tree before trie,
  // backgrounds before the vendor is secured, terrain last. A load step that is added, renamed or
  // moved has to change here too.
  EXPECT_EQ(f.logLines,
            (std::vector<std::string>{"loadSCIs\n", "building SubCharts\n", "building AreaTree\n",
                                      "building Trie\n", "loadBackgrounds\n",
                                      "secureVendorPointer\n", "dirtyCheckAndSync\n",
                                      "mipMapDirtyChecked: 1\n", "new TerrainManager\n"}));
}

TEST(ExtendedChartGui, ThePackagesOfAnotherVendorReplaceTheCurrentOnes) {
  DatabaseFixture f;
  writePackage(f.chartData(), "a.sci", "XXA", "a", elementsOf({ndbIni("XXA1", 9, 49)}));
  writePackage(f.chartData(), "b.sci", "XXB", "b", elementsOf({ndbIni("XXB1", 8, 49)}));
  writeFile(f.temp / "customElements/e-1.ini", ndbIni("XXUSER", 8.5, 49.5));
  int cleared = 0;
  f.env.deleteAllProcedures = [&] { ++cleared; };
  auto chart = f.open();
  EXPECT_EQ(chart->getChartElement(0)->getTrieInsertionName(0), "XXA1");
  chart->setCurrentVendor(0);  // already current
  // The count is still 0, so neither the load in open() nor choosing the current vendor again
  // clears the procedures.
  EXPECT_EQ(cleared, 0);
  chart->setCurrentVendor(1);
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(chart->getCurrentVendorName(), "XXB");
  // Index 0 now stands for another element, so an index kept from before the change of vendor must
  // not be used after it.
  EXPECT_EQ(chart->getChartElement(0)->getTrieInsertionName(0), "XXB1");
  EXPECT_TRUE(chart->getMatchingChartElements("XXA1", 10).empty());
  EXPECT_EQ(chart->getMatchingChartElements("XXB1", 10), std::vector<int>{0});
  // The user element keeps index -1 and stays searchable: what is rebuilt for the new packages has
  // to include the user's elements.
  EXPECT_EQ(chart->getMatchingChartElements("XXUSER", 10), std::vector<int>{-1});
  // A box of 0.2 degrees around 9, 49 crosses a leaf border in both directions, which gives 2 x 2
  // = 4 leaves. They are found although XXA1, the element at that point, went with its vendor.
  EXPECT_EQ(chart->getOverlappingLeafes({8.9, 49.1}, {9.1, 48.9}).size(), 4u);
  EXPECT_TRUE(staticDataConsistent(*chart));
  chart->setCurrentVendor(2);  // beyond the vendors
  EXPECT_EQ(chart->getCurrentVendorName(), "XXB");
}

TEST(ExtendedChartGui, APackageNeedingAnUpdateShowsTheBoxAndTheOthersLoad) {
  DatabaseFixture f;
  writePackage(f.chartData(), "a.sci", "XXV", "a", elementsOf({ndbIni("XXA1", 9, 49)}));
  // writePackage() makes a whole package and returns its folder. Only the offset table is
  // overwritten afterwards, with 30 before 10, so nothing else in the package can cause the
  // message.
  const std::string broken =
      writePackage(f.chartData(), "b.sci", "XXV", "b",
                   elementsOf({ndbIni("XXB1", 8, 49), ndbIni("XXB2", 8, 48)}));
  // Decreasing offsets: the table is damage, the package has no records.
  writeFile(broken + "/ElementOffsets.dat", chart_package_testing::offsetsFile({30, 10}));
  auto chart = f.open();
  EXPECT_EQ(takeMessageBoxTexts(f.screen.env),
            std::vector<std::wstring>{L"Error: Chart data and/or Veltrin Update required."});
  EXPECT_EQ(chart->getStaticElementCount(), 1);
  EXPECT_EQ(chart->getChartElement(0)->getTrieInsertionName(0), "XXA1");
  EXPECT_EQ(chart->getChartElement(globalIndex(1, 0)), nullptr);
}

namespace {

// Records what the database asks of its terrain service.
class RecordingTerrain : public ITerrainManager {
 public:
  void Update() override {}
  float getCurrentElevation() const override { return 123.f; }
  void setPauseThreadRequest(bool pause) override {
    calls.push_back(pause ? "pause" : "resume");
    // The request is granted at once, as no thread stands behind this class; a caller that waits
    // for isThreadPaused() would not wait in vain.
    paused = pause;
  }
  bool isThreadPaused() const override { return paused; }
  void OnMustFreeMemory() override { calls.push_back("free"); }
  void requestHeightPoints(std::unique_ptr<PointCall>) override { calls.push_back("profile"); }
  std::vector<std::string> calls;
  bool paused = false;
};

}  // namespace

TEST(ExtendedChartGui, LowMemoryShrinksTheCachesToFortyPercent) {
  DatabaseFixture f;
  writePackage(f.chartData(), "a.sci", "XXV", "a", elementsOf({ndbIni("XXA1", 9, 49)}));
  RecordingTerrain* terrain = nullptr;
  std::string terrainArgs;
  f.env.makeTerrainManager = [&](const std::string& path, bool check, int type, int capacity) {
    terrainArgs = path + " " + std::to_string(check) + " " + std::to_string(type) + " " +
                  std::to_string(capacity);
    // The maker returns a bare pointer, and the test keeps a copy to read the recorded calls. The
    // test never deletes it and reads it only while the chart lives.
    return terrain = new RecordingTerrain;
  };
  auto chart = f.open(true, nullptr, 100000, 80);
  EXPECT_EQ(terrainArgs, f.temp / "Terrain/ 1 0 22");
  ASSERT_EQ(chart->getTerrainManager(), terrain);
  ASSERT_NE(chart->getChartElement(0), nullptr);
  const int misses = chart->getElementCacheMissCount();

  // Each call keeps nine tenths and cuts the fraction: 80 gives 72, then 64.8 becomes 64, and
  // 53144 gives 47829.6, so 47829. The floor is 40 percent of the capacity at opening: the ninth
  // call would come to 38741 elements and 28 textures but is held at 40000 and 32.
  const int textures[] = {72, 64, 57, 51, 45, 40, 36, 32, 32};
  const int elements[] = {90000, 81000, 72900, 65610, 59049, 53144, 47829, 43046, 40000};
  for (size_t i = 0; i < 9; ++i) {
    chart->OnMustFreeMemory();
    EXPECT_EQ(chart->getElementCacheCapacity(), elements[i]) << i;
    for (int kind = IArea::VFR; kind <= IArea::AUTO; ++kind) {
      EXPECT_EQ(chart->getBackgroundCacheCapacity(IArea::BgType(kind)), textures[i]) << i;
    }
  }
  EXPECT_EQ(chart->getElementCacheCount(), 0);
  // Emptying the cache leaves the miss count as it was before the nine calls.
  EXPECT_EQ(chart->getElementCacheMissCount(), misses);
  // Nine calls with three entries each make 27. The service is paused before it frees its memory
  // and resumed afterwards.
  EXPECT_EQ(terrain->calls.size(), 27u);
  EXPECT_EQ((std::vector<std::string>(terrain->calls.begin(), terrain->calls.begin() + 3)),
            (std::vector<std::string>{"pause", "free", "resume"}));
}

TEST(ExtendedChartGui, WithoutATerrainServiceLowMemoryStillShrinksTheElementCache) {
  // No maker, and a maker whose service could not be made.
  for (const bool withMaker : {false, true}) {
    SCOPED_TRACE(withMaker ? "maker returns null" : "no maker");
    DatabaseFixture f;
    if (withMaker) {
      f.env.makeTerrainManager = [](const std::string&, bool, int, int) -> ITerrainManager* {
        return nullptr;
      };
    }
    auto chart = f.open(false, nullptr, 100000, 80);
    EXPECT_EQ(chart->getTerrainManager(), nullptr);
    chart->OnMustFreeMemory();
    // One step down from 100000, although there is no service to pause or to ask for memory.
    EXPECT_EQ(chart->getElementCacheCapacity(), 90000);
  }
}

TEST(ExtendedChartGui, TheCacheCountsMissesAndDeleteCacheKeepsCapacityAndCount) {
  DatabaseFixture f;
  writePackage(f.chartData(), "a.sci", "XXV", "a",
               elementsOf({ndbIni("XXA1", 9, 49), ndbIni("XXA2", 9, 48)}));
  auto chart = f.open();
  // The checks count from here, so lookups made during the load do not matter.
  const int start = chart->getElementCacheMissCount();
  ASSERT_NE(chart->getChartElement(1), nullptr);
  ASSERT_NE(chart->getChartElement(1), nullptr);
  // The first call loads the element and the second finds it in the cache: one miss for two calls.
  EXPECT_EQ(chart->getElementCacheMissCount(), start + 1);
  EXPECT_EQ(chart->getChartElement(globalIndex(1, 0)), nullptr);  // no package 1
  EXPECT_EQ(chart->getChartElement(-1), nullptr);                 // no user element
  // A lookup that ends in null counts as a miss too: the two above raise 1 to 3.
  EXPECT_EQ(chart->getElementCacheMissCount(), start + 3);
  chart->deleteCache();
  EXPECT_EQ(chart->getElementCacheCount(), 0);
  EXPECT_EQ(chart->getElementCacheCapacity(), 100000);
  EXPECT_EQ(chart->getElementCacheMissCount(), start + 3);
  ASSERT_NE(chart->getChartElement(1), nullptr);
  EXPECT_EQ(chart->getElementCacheMissCount(), start + 4);
}

// The window closed during the load (the program ends when it returns): the load stops at its
// next frame, where the data are whole, and nothing after it runs (no backgrounds, no terrain
// service, no static bytes to compute).
TEST(ExtendedChartGui, AWindowClosedDuringTheLoadStopsIt) {
  DatabaseFixture f;
  const std::string folder = writePackage(f.chartData(), "a.sci", "XXV", "a",
                                          elementsOf({ndbIni("XXA1", 9, 49)}));
  writePackage(f.chartData(), "b.sci", "XXV", "b", elementsOf({ndbIni("XXB1", 8, 49)}));
  // This replaces the callback that fills logLines in the other tests, so it has to collect the
  // lines itself. Closing the device at "building Trie" ends the window in the middle of the load,
  // when the area tree step has already been logged.
  f.env.log = [&f](const std::string& line) {
    f.logLines.push_back(line);
    if (line == "building Trie\n") f.screen.device->closeDevice();
  };
  bool terrainMade = false;
  f.env.makeTerrainManager = [&](const std::string&, bool, int, int) -> ITerrainManager* {
    terrainMade = true;
    return nullptr;
  };
  auto chart = f.open();
  EXPECT_EQ(f.logLines, (std::vector<std::string>{"loadSCIs\n", "building SubCharts\n",
                                                  "building AreaTree\n", "building Trie\n",
                                                  "The window was closed: loading stopped\n"}));
  EXPECT_FALSE(terrainMade);
  EXPECT_FALSE(chart->wasReloaded());
  EXPECT_TRUE(staticDataConsistent(*chart));
  EXPECT_EQ(chart->getCurrentVendorName(), "XXV");
  // The vendor is already known and the static data are consistent, but the names cannot be
  // searched yet.
  EXPECT_TRUE(chart->getMatchingChartElements("XXA1", 10).empty());
  EXPECT_FALSE(exists(folder + "/AreaLeafesAcc.dat"));
}
