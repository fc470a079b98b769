// The terrain manager's protocol with the panels and its thread, on the test clock with the
// thread's cycle run by the test: the service interval, image and profile requests, pause,
// the tile cache under memory pressure, the rebuild flag; and once with the real thread.
#include "ITerrainPointCallback.h"
#include "ITerrainRebuildProgress.h"
#include "IniFile.h"
#include "ScriptedSensor.h"
#include "TerrainServiceTesting.h"
#include "UnitConverter.h"
#include "WaitUntil.h"
#include "records/Altitude_Data.h"
#include "records/Position_Data.h"

#include <filesystem>
#include <future>

namespace {

class ProfileReceiver : public ITerrainPointCallback {
 public:
  void OnPointCallResult(std::unique_ptr<PointCall> request) override {
    received.push_back(std::move(request));
  }
  std::vector<std::unique_ptr<PointCall>> received;
};

std::unique_ptr<PointCall> profile(ITerrainPointCallback* callback, unsigned n,
                                   const ChartPosition& from, double eastStep) {
  auto p = std::make_unique<PointCall>(callback, n, 0.001, 1000.0 * n);  // leaf detail
  for (unsigned i = 0; i < n; ++i)
    p->positions[i] = ChartPosition(from.longitude + i * eastStep, from.latitude);
  return p;
}

class CountingProgress : public ITerrainRebuildProgress {
 public:
  explicit CountingProgress(bool cancel) : cancel(cancel) {}
  bool renderAll(const wchar_t*, double) override {
    ++calls;
    return cancel;
  }
  int calls = 0;
  bool cancel;
};

}  // namespace

TEST_F(TerrainServiceTest, ServesEveryHalfSecondTheNewestRequestOfAPanelOneAtATime) {
  writeConeLeaves();
  start(environment());
  RecordingPanel panel;
  const ChartPosition nw(11.2, 47.55), se(11.3, 47.45);
  irr::video::IImage* first = image(8, 8);
  irr::video::IImage* second = image(8, 8);
  manager->requestTerrainImage(&panel, nw, se, first);
  manager->requestTerrainImage(&panel, nw, se, second);
  service();
  ASSERT_EQ(manager->runThreadCycle(), TerrainManager::Cycle::Ran);
  EXPECT_EQ(texel(first, 0, 0), 0u) << "the replaced request never reached the thread";
  EXPECT_NE(texel(second, 0, 0), 0u);

  // A third request waits while the second is with the thread (finished, not delivered).
  irr::video::IImage* third = image(8, 8);
  manager->requestTerrainImage(&panel, nw, se, third);
  advanceTestClock(0.499);
  manager->Update();
  EXPECT_TRUE(panel.results.empty()) << "499 ms after the last service nothing is done";
  advanceTestClock(0.001);
  manager->Update();
  ASSERT_EQ(panel.results.size(), 1u);
  EXPECT_EQ(panel.results[0].image, second);
  EXPECT_FALSE(panel.results[0].allVoid);
  EXPECT_GT(panel.results[0].maximum, 0.0f);
  manager->runThreadCycle();
  EXPECT_EQ(texel(third, 0, 0), 0u) << "the third request stayed pending while the second was out";
  service();  // hands the third to the thread
  manager->runThreadCycle();
  service();
  ASSERT_EQ(panel.results.size(), 2u);
  EXPECT_EQ(panel.results[1].image, third);
}

// A page just shown or a pan just ended asks at once: its request goes to the thread and its
// result to the panel in the next frames, not the next services; the requests after it keep the
// half-second interval.
TEST_F(TerrainServiceTest, ARequestAtOnceIsServedInTheNextFramesAndTheNextOneWaitsForTheInterval) {
  writeConeLeaves();
  start(environment());
  service();
  RecordingPanel panel, other;
  const ChartPosition nw(11.2, 47.55), se(11.3, 47.45);
  irr::video::IImage* shown = image(8, 8);
  irr::video::IImage* waiting = image(8, 8);
  manager->requestTerrainImage(&other, nw, se, waiting);
  manager->requestTerrainImage(&panel, nw, se, image(8, 8), true);
  // A newer request of the panel replacing the one at once is served at once as well.
  manager->requestTerrainImage(&panel, nw, se, shown);
  advanceTestClock(0.016);
  manager->Update();
  manager->runThreadCycle();
  EXPECT_NE(texel(shown, 0, 0), 0u) << "the request at once reached the thread in the next frame";
  EXPECT_EQ(texel(waiting, 0, 0), 0u) << "a request not at once waits for the service";
  advanceTestClock(0.016);
  manager->Update();
  ASSERT_EQ(panel.results.size(), 1u) << "and its result came in the frame after";
  EXPECT_EQ(panel.results[0].image, shown);
  EXPECT_TRUE(other.results.empty());

  // Delivered: the panel's next request waits for the interval again.
  irr::video::IImage* next = image(8, 8);
  manager->requestTerrainImage(&panel, nw, se, next);
  advanceTestClock(0.016);
  manager->Update();
  manager->runThreadCycle();
  EXPECT_EQ(texel(next, 0, 0), 0u);
  advanceTestClock(0.5 - 3 * 0.016);
  manager->Update();
  manager->runThreadCycle();
  EXPECT_NE(texel(next, 0, 0), 0u) << "the service half a second after the last one took it";
  EXPECT_NE(texel(waiting, 0, 0), 0u);
  EXPECT_EQ(panel.results.size(), 1u);
  service();
  EXPECT_EQ(panel.results.size(), 2u);
  EXPECT_EQ(other.results.size(), 1u);
}

TEST_F(TerrainServiceTest, ARemovedPanelsRequestIsNeverDelivered) {
  start(environment());
  // Removed while pending, while queued for the thread, and after the thread finished it.
  for (int stage = 0; stage < 3; ++stage) {
    RecordingPanel panel;
    manager->requestTerrainImage(&panel, ChartPosition(20.1, 47.6), ChartPosition(20.2, 47.5),
                                 image(4, 4));
    if (stage >= 1) service();
    if (stage >= 2) manager->runThreadCycle();
    manager->deleteTerrainImageRequestsFromCaller(&panel);
    manager->runThreadCycle();
    service();
    service();
    EXPECT_TRUE(panel.results.empty()) << "stage " << stage;
  }
}

TEST_F(TerrainServiceTest, RemovingAPanelWaitsForTheBatchTheThreadHolds) {
  writeConeLeaves();
  TerrainManager::Environment env = environment();
  env.startThread = true;
  start(std::move(env));
  RecordingPanel panel;
  manager->requestTerrainImage(&panel, ChartPosition(11.0, 48.0), ChartPosition(12.0, 47.0),
                               image(256, 256));
  service();
  // Whenever the thread takes the batch, the removal either finds the request before it or
  // waits for the batch and removes the result: the panel never hears of it.
  manager->deleteTerrainImageRequestsFromCaller(&panel);
  manager->pauseThread(true);
  EXPECT_TRUE(manager->isThreadPaused());
  service();
  service();
  EXPECT_TRUE(panel.results.empty());
  manager->setPauseThreadRequest(false);
}

TEST_F(TerrainServiceTest, TheRealThreadDeliversImagesAndProfilesAndStops) {
  writeConeLeaves();
  TerrainManager::Environment env = environment();
  env.startThread = true;
  fix.hasPosition = fix.hasAltitude = true;
  fix.position = ChartPosition(kSummitLon, kSummitLat);
  fix.altitude = 3000.0;
  start(std::move(env));
  RecordingPanel panel;
  ProfileReceiver receiver;
  manager->requestTerrainImage(&panel, ChartPosition(11.2, 47.55), ChartPosition(11.3, 47.45),
                               image(16, 16));
  manager->requestHeightPoints(profile(&receiver, 20, ChartPosition(11.2, 47.5), 0.005));
  ASSERT_TRUE(waitUntil([&] {
    service();
    return panel.results.size() == 1 && receiver.received.size() == 1 &&
           manager->getCurrentElevation() != 0.0f &&
           log.find("wideMeshExchanged") != std::string::npos;
  }));
  EXPECT_NEAR(manager->getCurrentElevation(), kSummit, 2.0);
  EXPECT_NEAR(receiver.received[0]->maximumHeight, kSummit, 30.0);
  manager->pauseThread(true);
  EXPECT_TRUE(manager->isThreadPaused());
  manager->setPauseThreadRequest(false);
  manager.reset();  // joins the thread
  EXPECT_NE(log.find("nodesDelete;wideNodesDelete;"), std::string::npos)
      << "the destructor tells the panels of both meshes: " << log;
}

TEST_F(TerrainServiceTest, ALeafDamagedInFlightIsLoggedAndItsSamplesAreVoid) {
  writeConeLeaves();
  TerrainManager::Environment env = environment();
  env.startThread = true;
  fix.hasPosition = fix.hasAltitude = true;
  fix.position = ChartPosition(kSummitLon, kSummitLat);
  fix.altitude = 3000.0;
  start(std::move(env));
  ASSERT_TRUE(waitUntil([&] {
    service();
    return manager->getCurrentElevation() != 0.0f;
  }));
  // The cache gives up its tiles (the thread paused as the chart database does it); then the
  // leaf file is cut short while the thread runs.
  manager->pauseThread(true);
  manager->OnMustFreeMemory();
  manager->setPauseThreadRequest(false);
  const std::string leaf = findFittingNode(static_cast<MMTerrainNode*>(manager->getTerrainTree()),
                                           ChartPosition(11, 48), ChartPosition(12, 47))
                               ->fileName(path);
  std::filesystem::resize_file(leaf, std::filesystem::file_size(leaf) / 2);
  RecordingPanel panel;
  manager->requestTerrainImage(&panel, ChartPosition(11.2, 47.55), ChartPosition(11.3, 47.45),
                               image(128, 128));
  ASSERT_TRUE(waitUntil([&] {
    service();
    return panel.results.size() == 1;
  }));
  // The leaf's detail was asked for and is not there: no height is made up.
  EXPECT_TRUE(panel.results[0].allVoid);
  EXPECT_EQ(panel.results[0].maximum, 0.0f);
  manager.reset();
  EXPECT_NE(logged.find("Corrupted file: " + leaf), std::string::npos) << logged;
}

TEST_F(TerrainServiceTest, WithoutAnyTerrainDataNothingIsShownAsSea) {
  // South of 56 degrees S the tree knows sea without any file. With data installed elsewhere
  // that sea is drawn; with none installed at all neither the image nor the mesh shows it.
  const ChartPosition nw(10.0, -55.0), se(10.5, -57.0);
  fix.hasPosition = fix.hasAltitude = true;
  fix.position = ChartPosition(10.2, -56.5);
  fix.altitude = 500.0;
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "data installed elsewhere" : "no data at all");
    if (installed) writeConeLeaves();
    start(environment());
    EXPECT_EQ(manager->hasAnyData(), installed);
    RecordingPanel panel;
    manager->requestTerrainImage(&panel, nw, se, image(4, 4));
    log.clear();
    service();
    ASSERT_EQ(manager->runThreadCycle(), TerrainManager::Cycle::Ran);
    service();
    ASSERT_EQ(panel.results.size(), 1u);
    EXPECT_EQ(panel.results[0].allVoid, !installed);
    ASSERT_NE(log.find("meshExchanged;"), std::string::npos) << "a near mesh was built: " << log;
    EXPECT_EQ(manager->isWholeMeshUndefined(), !installed);
    manager.reset();
  }
}

TEST_F(TerrainServiceTest, ProfilesAreReplacedPerCallbackFilledAndHandedOver) {
  writeConeLeaves();
  start(environment());
  ProfileReceiver a, b;
  manager->requestHeightPoints(profile(&a, 10, ChartPosition(11.2, 47.5), 0.01));
  auto replacing = profile(&a, 10, ChartPosition(11.2, 47.5), 0.01);
  const PointCall* newest = replacing.get();
  manager->requestHeightPoints(std::move(replacing));
  // Over the sea (north of 85° N) and with a position that is not a number.
  auto sea = profile(&b, 5, ChartPosition(10.0, 86.0), 0.1);
  sea->positions[2] = ChartPosition(std::nan(""), 86.0);
  manager->requestHeightPoints(std::move(sea));
  // One still pending when the manager goes is deleted with it (ASan).
  service();
  manager->runThreadCycle();
  manager->requestHeightPoints(profile(&a, 3, ChartPosition(11.2, 47.5), 0.01));
  service();
  ASSERT_EQ(a.received.size(), 1u);
  EXPECT_EQ(a.received[0].get(), newest);
  const PointCall& p = *a.received[0];
  for (unsigned i = 0; i < p.getSampleCount(); ++i)
    EXPECT_NEAR(p.terrainHeights[i], coneHeight(p.positions[i]), 1.0) << i;
  EXPECT_NEAR(p.maximumHeight, coneHeight(p.positions[5]), 1.0);
  ASSERT_EQ(b.received.size(), 1u);
  for (float h : b.received[0]->terrainHeights) EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(b.received[0]->maximumHeight, 0.0f);
  EXPECT_EQ(b.received[0]->minimumHeight, 0.0f);
}

TEST_F(TerrainServiceTest, HeightsAtPositionsComeFromTheThreadAndAreUnknownWithoutData) {
  writeConeLeaves();
  start(environment());
  const ChartPosition slope(11.3, 47.5), noData(30.0, 10.0), sea(10.0, 86.0);
  const ChartPosition asked[] = {slope, noData, sea};
  double h = -1.0;
  for (const ChartPosition& p : asked) EXPECT_FALSE(manager->getElevationAt(p, h)) << "not yet";
  service();  // hands them to the thread
  manager->runThreadCycle();
  for (const ChartPosition& p : asked) EXPECT_FALSE(manager->getElevationAt(p, h)) << "not yet";
  service();  // takes the answers
  ASSERT_TRUE(manager->getElevationAt(slope, h));
  EXPECT_NEAR(h, coneHeight(slope), 2.0);
  EXPECT_FALSE(manager->getElevationAt(noData, h)) << "no data covers it: no height, not 0";
  ASSERT_TRUE(manager->getElevationAt(sea, h)) << "sea the tree knows";
  EXPECT_EQ(h, 0.0);
  EXPECT_FALSE(manager->getElevationAt(ChartPosition(std::nan(""), 47.0), h));

  // A position asked for no more is forgotten after a while; one still asked is kept.
  for (int i = 0; i < 25; ++i) {
    service();
    manager->runThreadCycle();
    EXPECT_TRUE(manager->getElevationAt(slope, h));
  }
  service();
  EXPECT_FALSE(manager->getElevationAt(sea, h)) << "asked anew";

  // Without any terrain data installed even the sea is no known height.
  manager.reset();
  std::filesystem::remove_all(folder.path());
  std::filesystem::create_directories(folder.path());
  start(environment());
  manager->getElevationAt(sea, h);
  service();
  manager->runThreadCycle();
  service();
  EXPECT_FALSE(manager->getElevationAt(sea, h));
}

TEST_F(TerrainServiceTest, APausedThreadTakesNoRequestsAndResumes) {
  start(environment());
  RecordingPanel panel;
  manager->requestTerrainImage(&panel, ChartPosition(20.1, 47.6), ChartPosition(20.2, 47.5),
                               image(4, 4));
  service();
  manager->setPauseThreadRequest(true);
  EXPECT_EQ(manager->runThreadCycle(), TerrainManager::Cycle::Paused);
  service();
  EXPECT_TRUE(panel.results.empty());
  manager->setPauseThreadRequest(false);
  EXPECT_EQ(manager->runThreadCycle(), TerrainManager::Cycle::Ran);
  service();
  ASSERT_EQ(panel.results.size(), 1u);
  EXPECT_TRUE(panel.results[0].allVoid) << "no tile there";
}

TEST_F(TerrainServiceTest, FreeingMemoryEmptiesTheCacheAndShrinksItToNoLessThan45Percent) {
  writeConeLeaves();
  start(environment());
  fix.hasPosition = fix.hasAltitude = true;
  fix.position = ChartPosition(kSummitLon, kSummitLat);
  service();
  manager->runThreadCycle();
  EXPECT_GT(manager->getTileCacheCount(), 0);
  std::vector<int> capacities;
  for (int i = 0; i < 7; ++i) {
    manager->OnMustFreeMemory();
    EXPECT_EQ(manager->getTileCacheCount(), 0);
    capacities.push_back(manager->getTileCacheCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{19, 17, 15, 13, 11, 9, 9}));
}

TEST_F(TerrainServiceTest, TheRebuildFlagRunsTheRebuildOnceAndIsClearedWhenItSucceeds) {
  struct Case {
    const char* content;  // of "dirty.ini"; null: no file
    bool cancel;
    bool rebuilds;
    const char* after;
  };
  const Case cases[] = {
      {"dirty=1\n", false, true, "0"},  {"dirty=1\n", true, true, "1"},
      {"dirty=0\n", false, false, "0"}, {"dirty=x1\n", false, false, "x1"},
      {nullptr, false, false, ""},
  };
  writeConeLeaves();
  for (const Case& c : cases) {
    std::filesystem::remove(path + "dirty.ini");
    std::filesystem::remove(path + "common.ti");
    if (c.content) writeFile(path + "dirty.ini", c.content);
    CountingProgress progress(c.cancel);
    TerrainManager::Environment env = environment();
    env.rebuildProgress = &progress;
    start(std::move(env), true);
    EXPECT_EQ(progress.calls > 0, c.rebuilds) << (c.content ? c.content : "no file");
    EXPECT_EQ(IniFile(path + "dirty.ini").get("", "dirty"), c.after);
    if (c.rebuilds && !c.cancel) {
      EXPECT_TRUE(exists(path + "common.ti"));
    }
    const int calls = progress.calls;
    manager->dirtyCheck(false);
    EXPECT_EQ(progress.calls, calls) << "once per run unless forced";
    manager.reset();
  }
}

TEST_F(TerrainServiceTest, NotCheckedAtStartTheFlagWaitsForAForcedCheck) {
  writeConeLeaves();
  writeFile(path + "dirty.ini", "dirty=1\n");
  CountingProgress progress(false);
  TerrainManager::Environment env = environment();
  env.rebuildProgress = &progress;
  start(std::move(env), false);
  EXPECT_EQ(progress.calls, 0);
  manager->dirtyCheck(true);
  EXPECT_GT(progress.calls, 0);
  EXPECT_EQ(IniFile(path + "dirty.ini").get("", "dirty"), "0");
}

TEST(TerrainGridSize, FollowsTheDistanceUnit) {
  EXPECT_EQ(TerrainManager::gridSizeForUnit(units::NAUTICAL_MILE), 926.0);
  EXPECT_EQ(TerrainManager::gridSizeForUnit(units::FEET), 926.0);
  EXPECT_EQ(TerrainManager::gridSizeForUnit(units::STATUE_MILE), 804.672);
  EXPECT_EQ(TerrainManager::gridSizeForUnit(units::METER), 1000.0);
  EXPECT_EQ(TerrainManager::gridSizeForUnit(units::KM), 1000.0);
}

TEST(TerrainServiceFix, TakesOnlyReadingsOfTheDefaultSensors) {
  // No source at all: the null sensor's placeholders are no fix.
  ScriptedSensors none({});
  TerrainManager::AircraftFix fix = aircraftFixOf(none.manager.get());
  EXPECT_FALSE(fix.hasPosition);
  EXPECT_FALSE(fix.hasAltitude);

  ScriptedSensors sensors({ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA});
  sensors.sensor->set(std::make_unique<Position_Data>(8.5, 49.5, 0));
  sensors.sensor->set(std::make_unique<Altitude_Data>(1200.0, 0));
  fix = aircraftFixOf(sensors.manager.get());
  EXPECT_FALSE(fix.hasPosition) << "a record no source filled";
  EXPECT_FALSE(fix.hasAltitude);

  sensors.sensor->set(std::make_unique<Position_Data>(8.5, 49.5, 7));
  sensors.sensor->set(std::make_unique<Altitude_Data>(1200.0, 7));
  fix = aircraftFixOf(sensors.manager.get());
  ASSERT_TRUE(fix.hasPosition);
  EXPECT_EQ(fix.position.longitude, 8.5);
  EXPECT_EQ(fix.position.latitude, 49.5);
  ASSERT_TRUE(fix.hasAltitude);
  EXPECT_EQ(fix.altitude, 1200.0);
  EXPECT_FALSE(aircraftFixOf(nullptr).hasPosition);
}
