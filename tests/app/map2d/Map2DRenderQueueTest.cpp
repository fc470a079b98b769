// The 2D map's chart element pass over a package that chartpkg builds from
// tests/fixtures/map2d/queue (marks, a waypoint and an NDB in two leaves near 9.5 E 49.25 N,
// three marks at the 0/360 seam), with renderers that record what they are asked: drawing
// order by priority and leaf, the hooks, the budget, the static-byte pre-filter before any
// load, elements without renderer, the text limit and the seam.
#include "AreaLeaf.h"
#include "AreaStaticData.h"
#include "AreaTree.h"
#include "ChartElementFactories.h"
#include "IChartElementRenderer.h"
#include "IChartElementSource.h"
#include "IniFile.h"
#include "Map2DRenderQueue.h"
#include "Map2DSettings.h"
#include "MapView.h"
#include "SubChart.h"

#include "RunProgram.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string tool = VELTRIN_BIN_DIR "/../tools/bin/chartpkg";
const std::string description = VELTRIN_FIXTURES_DIR "/map2d/queue";

// Records of the fixture package (element index = record number, package 0).
enum Record { MarkA, WaypointQWA, MarkB, NdbQ, MarkC, MarkWest, MarkEast, MarkFar };
// The leaf of 9.0..9.5 E, 49.0..49.5 N (MarkA, WaypointQWA, MarkB).
constexpr int kLeafWest = 18131;

using Log = std::vector<std::string>;

class Recorder : public IChartElementRenderer {
 public:
  Recorder(int type, Log& log) : type(type), log(log) {}

  void render3D(IChartElement*, Map3D*, int) override {}
  void render2D(IChartElement*, Map2D* m, int index, bool rtt, bool selected) override {
    log.push_back("draw " + std::to_string(index) + (rtt ? " rtt" : ""));
    lastMap = m;
    EXPECT_FALSE(selected);
  }
  void render2DText(IChartElement*, Map2D*, int index, bool rtt, bool selected) override {
    log.push_back("text " + std::to_string(index) + (rtt ? " rtt" : ""));
    EXPECT_FALSE(selected);
  }
  bool isMouseOver2D(Map2D*, IChartElement*, int, const irr::core::vector2d<irr::s32>&) override {
    return false;
  }
  int getPriority(IChartElement*) override { return priority; }
  void OnPreRender2D() override {
    ++preRenders;
    if (logHooks) log.push_back("pre");
  }
  void OnPostRender2D() override {
    ++postRenders;
    if (logHooks) log.push_back("post");
  }
  void OnPostPriority2D(Map2D*, int p) override {
    ++postPriorities;
    if (logHooks) log.push_back("priority " + std::to_string(p));
  }
  bool may2DMapPotentiallyChange(Map2D*, char*, double, double) override { return mayChange; }
  bool isPotentiallyRenderable(int, Map2D*, char* staticBytes) override {
    filteredTypes.insert(staticBytes[0] & 0x3F);
    return accept;
  }
  bool isPotentiallyRenderable3D(int, Map3D*, char*) override { return true; }

  int type;
  Log& log;
  int priority = 0;
  bool accept = true;
  bool mayChange = false;
  bool logHooks = false;
  int preRenders = 0, postRenders = 0, postPriorities = 0;
  std::set<int> filteredTypes;
  Map2D* lastMap = nullptr;
};

// The world area tree with the package's leaves and static bytes, elements loaded once and
// kept; every request is counted.
class TreeSource : public IChartElementSource {
 public:
  explicit TreeSource(SubChart& package) : package(package) {}
  IChartElement* getChartElement(int index) override {
    requested.push_back(index);
    std::unique_ptr<IChartElement>& slot = cache[index];
    if (!slot) slot.reset(package.loadChartElement(index & SubChart::kRecordMask));
    return slot.get();
  }
  IArea* getArea(int index) override {
    return index >= 0 && size_t(index) < areas.size() ? areas[size_t(index)].get() : nullptr;
  }
  bool wasRequested(int index) const {
    return std::find(requested.begin(), requested.end(), index) != requested.end();
  }

  SubChart& package;
  AreaArray areas;
  std::map<int, std::unique_ptr<IChartElement>> cache;
  std::vector<int> requested;
};

struct Factories {
  Factories() {
    owned[IChartElement::AIRSPACE] = std::make_unique<AirspaceFactory>(nullptr);
    owned[IChartElement::AIRWAY_SEGMENT] = std::make_unique<AirwayFactory>(nullptr);
    owned[IChartElement::OBSTRUCTION] = std::make_unique<ObstructionFactory>(nullptr);
    owned[IChartElement::WAYPOINT] = std::make_unique<WaypointFactory>(nullptr);
    owned[IChartElement::MARK] = std::make_unique<MarkFactory>(nullptr);
    owned[IChartElement::NDB] = std::make_unique<NDBFactory>(nullptr);
    owned[IChartElement::VOR] = std::make_unique<VORFactory>(nullptr);
    owned[IChartElement::AIRPORT] = std::make_unique<AirportFactory>(nullptr);
    owned[IChartElement::GROUNDGEOMETRY] = std::make_unique<GroundGeometryFactory>(nullptr);
    owned[IChartElement::POI] = std::make_unique<POIFactory>(nullptr);
    for (size_t i = 0; i < owned.size(); ++i) pointers[i] = owned[i].get();
  }
  std::array<std::unique_ptr<IChartElementFactory>, IChartElement::INVALID> owned;
  std::array<IChartElementFactory*, IChartElement::INVALID> pointers{};
};

class Map2DRenderQueueTest : public testing::Test {
 protected:
  // The package is built once for all tests.
  static void SetUpTestSuite() {
    folder = new TempFolder();
    const ToolRun run = runCaptured({tool, "build", "--acc", description, *folder / "ChartData"},
                                    *folder / "out.txt");
    ASSERT_EQ(run.status, 0) << run.output;
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }

  Map2DRenderQueueTest() : view(1280, 800, 40) {
    for (int type = 0; type < kChartElementRendererCount; ++type) {
      recorders[size_t(type)] = std::make_unique<Recorder>(type, log);
      table[size_t(type)] = recorders[size_t(type)].get();
    }
    recorder(IChartElement::MARK).priority = 250;
    recorder(IChartElement::NDB).priority = 250;
    recorder(IChartElement::WAYPOINT).priority = 1000;
    recorder(IChartElement::MARK).logHooks = true;
  }

  void SetUp() override {
    ASSERT_NE(folder, nullptr);
    IniFile descriptor;
    descriptor.set("", "Location", *folder / "ChartData/xxqueue");
    testing::internal::CaptureStdout();  // the package's console line
    package = std::make_unique<SubChart>("/", factories.pointers.data(), nullptr, descriptor, 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(package->getElementCount(), 8u);
    source = std::make_unique<TreeSource>(*package);
    createWorldWideAreaTree(false, source->areas);
    ASSERT_TRUE(mergeAreaLeafes(package->getAreaLeafesPath(), 0, source->areas));
    ASSERT_EQ(mergeStaticDataFile(package->getAreaLeafesAccPath(), source->areas),
              StaticDataFile::Merged);
    queue = std::make_unique<Map2DRenderQueue>(source.get(), table.data(), view, settings, map());
    queue->drawProcedures = [this](bool rtt) {
      log.push_back(rtt ? "procedures rtt" : "procedures");
    };
    // The two leaves near 9.5 E 49.25 N, shown and queried.
    showFrame({8.9, 49.6}, {10.1, 48.9});
  }

  Recorder& recorder(int type) { return *recorders[size_t(type)]; }
  // Stands for the panel: handed through to the renderers, never dereferenced.
  Map2D* map() { return reinterpret_cast<Map2D*>(&mapToken); }
  AreaLeaf* leaf(int area) { return dynamic_cast<AreaLeaf*>(source->getArea(area)); }

  void showFrame(const ChartPosition& nw, const ChartPosition& se) {
    view.viewNW = view.extendedNW = nw;
    view.viewSE = view.extendedSE = se;
    view.screenAreaShare = 1.0;
  }
  // Runs a pass to its end with a generous guard; the number of calls it took.
  int runPass(double budget, bool rtt = false) {
    queue->prepareRender(rtt);
    int calls = 0;
    while (calls < 10000) {
      ++calls;
      if (queue->continueRender(rtt, budget)) break;
    }
    return calls;
  }
  Log drawsAndTexts() const {
    Log out;
    for (const std::string& line : log) {
      if (line.rfind("draw", 0) == 0 || line.rfind("text", 0) == 0) out.push_back(line);
    }
    return out;
  }

  static TempFolder* folder;
  Factories factories;
  std::unique_ptr<SubChart> package;
  std::unique_ptr<TreeSource> source;
  Log log;
  std::array<std::unique_ptr<Recorder>, kChartElementRendererCount> recorders;
  std::array<IChartElementRenderer*, kChartElementRendererCount> table{};
  MapView view;
  DisplaySettings settings;
  int mapToken = 0;
  std::unique_ptr<Map2DRenderQueue> queue;
};

TempFolder* Map2DRenderQueueTest::folder = nullptr;

}  // namespace

// Priority 250 (marks and the NDB, equal: leaf order, the western leaf first) before 1000 (the
// waypoint, from the first leaf); each priority closed on every renderer; texts in the same
// order; the procedures over everything.
TEST_F(Map2DRenderQueueTest, DrawsByPriorityThenLeafOrderThenTheTexts) {
  queue->renderChartContents(false);
  const Log expected = {"pre",          "draw 0", "draw 2",        "draw 3", "draw 4",
                        "priority 250", "draw 1", "priority 1000", "text 0", "text 2",
                        "text 3",       "text 4", "text 1",        "post",   "procedures"};
  EXPECT_EQ(log, expected);
  for (const auto& r : recorders) {
    EXPECT_EQ(r->preRenders, 1);
    EXPECT_EQ(r->postPriorities, 2);
    EXPECT_EQ(r->postRenders, 1);
  }
  EXPECT_EQ(recorder(IChartElement::MARK).lastMap, map());
  EXPECT_TRUE(queue->isComplete());
  EXPECT_TRUE(queue->getRenderAreas().empty());
}

// With no budget at all every call still does one unit (an area or an element) and the pass,
// resumed call after call, draws exactly what one unbudgeted call draws.
TEST_F(Map2DRenderQueueTest, BudgetZeroDoesOneUnitPerCallAndResumesInOrder) {
  runPass(300.0);
  const Log whole = drawsAndTexts();
  ASSERT_EQ(whole.size(), 10u);

  log.clear();
  double now = 100.0;
  queue->clock = [&now] { return now += 0.002; };
  const int calls = runPass(0.0);
  EXPECT_EQ(drawsAndTexts(), whole);
  const int units = int(queue->getRenderAreas().size()) + 5 + 5;
  EXPECT_EQ(calls, units + 1);  // the last call only closes the last priority of texts

  log.clear();
  EXPECT_TRUE(queue->continueRender(false, 0.0));  // complete: nothing more
  EXPECT_TRUE(log.empty());
}

// A renderer that refuses by the static bytes keeps its elements unloaded.
TEST_F(Map2DRenderQueueTest, PreFilterRejectsBeforeLoading) {
  recorder(IChartElement::MARK).accept = false;
  queue->prepareRender(false);
  ASSERT_TRUE(queue->continueRender(false, 300.0));
  const std::map<int, std::vector<int>> expected = {{250, {NdbQ}}, {1000, {WaypointQWA}}};
  EXPECT_EQ(queue->getRenderQueue(), expected);
  for (int mark : {MarkA, MarkB, MarkC}) EXPECT_FALSE(source->wasRequested(mark)) << mark;
  EXPECT_EQ(recorder(IChartElement::MARK).filteredTypes, std::set<int>{IChartElement::MARK});
  EXPECT_EQ(recorder(IChartElement::WAYPOINT).filteredTypes,
            std::set<int>{IChartElement::WAYPOINT});
}

// Entries of a type of 10 or more, entries past the leaf's static bytes and types whose table
// entry is empty are neither loaded nor queued; the two pre-filter helpers say no for them.
TEST_F(Map2DRenderQueueTest, ElementsWithoutRendererAreNeverLoaded) {
  struct Case {
    const char* name;
    uint8_t typeByte;  // 0: appended without static bytes; 0xFF: nothing appended
    int emptyType;     // table entry cleared, or -1
    int unloaded;
  } cases[] = {
      {"type 10", 10, -1, MarkFar},
      {"type 10 with flag bits", 0x4A, -1, MarkFar},
      {"type 63", 63, -1, MarkFar},
      {"past the static bytes", 0, -1, MarkFar},
      {"no NDB renderer", 0xFF, IChartElement::NDB, NdbQ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();  // a fresh tree
    AreaLeaf* west = leaf(kLeafWest);
    ASSERT_NE(west, nullptr);
    if (c.typeByte == 0) {
      west->addElementIndex(MarkFar);
    } else if (c.typeByte != 0xFF) {
      const uint8_t bytes[3] = {c.typeByte, 0, 0};
      west->addElement(MarkFar, bytes);
    }
    if (c.emptyType >= 0) table[size_t(c.emptyType)] = nullptr;
    log.clear();
    runPass(300.0);
    EXPECT_FALSE(source->wasRequested(c.unloaded));
    for (const auto& entry : queue->getRenderQueue()) {
      EXPECT_EQ(std::count(entry.second.begin(), entry.second.end(), c.unloaded), 0);
    }
    EXPECT_EQ(drawsAndTexts().size(), c.emptyType >= 0 ? 8u : 10u);
    if (c.typeByte != 0xFF) {
      const int added = int(west->getElements().size()) - 1;
      EXPECT_FALSE(queue->isPotentiallyRenderable(west, added));
      recorder(IChartElement::MARK).mayChange = true;
      EXPECT_FALSE(queue->mayPotentiallyChangeMap(west, added, 0.0, 1000.0));
      EXPECT_TRUE(queue->mayPotentiallyChangeMap(west, 0, 0.0, 1000.0));
      recorder(IChartElement::MARK).mayChange = false;
      EXPECT_FALSE(queue->mayPotentiallyChangeMap(west, 0, 0.0, 1000.0));
      EXPECT_TRUE(queue->isPotentiallyRenderable(west, 0));
      EXPECT_FALSE(queue->isPotentiallyRenderable(west, -1));
    }
    table[size_t(IChartElement::NDB)] = recorders[size_t(IChartElement::NDB)].get();
  }
}

// Texts down to 6 square degrees per screen share, not beyond; the switches and the element
// limit; the procedures are drawn in every case.
TEST_F(Map2DRenderQueueTest, TextsAndElementsFollowTheLevelOfDetailAndTheSwitches) {
  struct Case {
    const char* name;
    double viewEast;  // view (8, 50)..(east, 48) at a screen share of 1
    bool chartElements, descriptions;
    double areaLimit;
    size_t draws, texts;
  } cases[] = {
      {"ratio 6.0", 11.0, true, true, 10000.0, 5, 5},
      {"ratio 6.5", 11.25, true, true, 10000.0, 5, 0},
      {"descriptions off", 11.0, true, false, 10000.0, 5, 0},
      {"chart elements off", 11.0, false, true, 10000.0, 0, 0},
      {"beyond the element limit", 11.0, true, true, 5.9, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    view.viewNW = ChartPosition(8.0, 50.0);
    view.viewSE = ChartPosition(c.viewEast, 48.0);
    settings.chartElements = c.chartElements;
    settings.descriptions = c.descriptions;
    queue->chartElementAreaLimit = c.areaLimit;
    queue->renderChartContents(false);
    size_t draws = 0, texts = 0;
    for (const std::string& line : drawsAndTexts()) (line[0] == 'd' ? draws : texts)++;
    EXPECT_EQ(draws, c.draws);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(log.back(), "procedures");
    EXPECT_TRUE(c.draws != 0 || source->requested.empty());
    source->requested.clear();
  }
}

// A frame across 0/360 queues the marks on both sides of the seam (the west part first) and
// never opens the leaf beyond its east edge; the tile frame serves rtt passes.
TEST_F(Map2DRenderQueueTest, FrameAcrossTheSeamQueuesBothSides) {
  struct Case {
    const char* name;
    ChartPosition nw, se;
    bool rtt;
  } cases[] = {
      {"stored west -0.5", {-0.5, 0.5}, {0.5, 0.0}, false},
      {"west 359.5", {359.5, 0.5}, {0.5, 0.0}, false},
      {"tile", {-0.5, 0.5}, {0.5, 0.0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    source->requested.clear();
    showFrame(c.nw, c.se);
    if (c.rtt) {
      // The panel's frame shows elsewhere: only the tile's may count.
      view.extendedNW = ChartPosition(8.9, 49.6);
      view.extendedSE = ChartPosition(10.1, 48.9);
      view.extendedTileNW = c.nw;
      view.extendedTileSE = c.se;
    }
    runPass(300.0, c.rtt);
    const std::map<int, std::vector<int>> expected = {{250, {MarkWest, MarkEast}}};
    EXPECT_EQ(queue->getRenderQueue(), expected);
    EXPECT_FALSE(source->wasRequested(MarkFar));
    const std::string suffix = c.rtt ? " rtt" : "";
    const Log draws = {"draw 5" + suffix, "draw 6" + suffix, "text 5" + suffix, "text 6" + suffix};
    EXPECT_EQ(drawsAndTexts(), draws);
  }
}
