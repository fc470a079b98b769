/*
 * Checks the tile updater from its key and text helpers up to whole runs against a loopback
 * server. A run collects the listed and the present tiles (state 0), deletes those not listed (1),
 * downloads the missing ones in batches (2) and ends idle (3) or in an error state above that.
 * make attaches an observer that records the progress in seen, run starts a run and waits for its
 * end, and states condenses the record. The dirty flag falls to 0 only when a run succeeds, so
 * tests that loop set it again for each pass.
 */
#include "OSMTileUpdateUI.h"
#include "OSMTileUpdater.h"
#include "PipeInPlace.h"
#include "TileServerFixture.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

struct ParseCase {
  const char* path;
  unsigned zoom;
  uint32_t x;
  uint32_t y;
};

// With two components the first is the zoom, the second is y, and x stays 0; a single one is the
// zoom. Numbers wrap instead of failing: -3 becomes 4294967293 in 32 bits, and zoom 300 becomes
// 300 - 256 = 44. Parsing therefore accepts keys that no map has, and isValidTileKey has to sort
// them out.
TEST(TileKeys, AreReadFromTheLastThreeComponentsOfAPath) {
  const ParseCase cases[] = {
      {"/data/Images/tiles/12/2200/1343.png", 12, 2200, 1343},
      {"12/2200/1343.png", 12, 2200, 1343},
      {"tiles\\3\\4\\5.png", 3, 4, 5},
      {"10/12.png", 10, 0, 12},
      {"12.png", 12, 0, 0},
      {"5/10/12.png\r", 5, 10, 12},  // a list with CR LF line ends
      {"1/2/3", 1, 2, 3},
      {"a/ 7/-3/9.png", 7, 4294967293u, 9},  // read as a stream reads a number
      {"x/300/5/6.png", 44, 5, 6},           // the zoom keeps its low 8 bits
      {"tiles/a/b.png", 0, 0, 0},            // no digit
      {"", 0, 0, 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.path);
    const OSMTileIndex tile = parseTileIndex(c.path);
    EXPECT_EQ(unsigned(tile.zoom), c.zoom);
    EXPECT_EQ(tile.x, c.x);
    EXPECT_EQ(tile.y, c.y);
  }
  // The constructor takes x, y and then the zoom, unlike ParseCase. Zooms up to 22 are valid, and
  // x and y must be below 2 to the power of the zoom: at zoom 3 they run from 0 to 7.
  EXPECT_TRUE(isValidTileKey(OSMTileIndex(0, 0, 22)));
  EXPECT_TRUE(isValidTileKey(OSMTileIndex(7, 7, 3)));
  EXPECT_FALSE(isValidTileKey(OSMTileIndex(0, 0, 23)));
  EXPECT_FALSE(isValidTileKey(OSMTileIndex(8, 0, 3)));
  EXPECT_FALSE(isValidTileKey(OSMTileIndex(0, 8, 3)));
}

TEST(TileKeys, DifferencesGiveWhatToDeleteAndWhatToFetchInKeyOrder) {
  const std::set<OSMTileIndex> required{{0, 0, 1}, {3, 3, 2}, {1, 1, 2}, {9, 9, 9}};
  const std::set<OSMTileIndex> present{{1, 1, 2}, {0, 0, 5}, {2, 0, 1}, {9, 9, 9}};
  const TileDifference d = diffTiles(required, present);
  // Tiles in both sets, here {1, 1, 2} and {9, 9, 9}, appear in neither result. Keys sort by zoom
  // first, so {2, 0, 1} comes before {0, 0, 5} despite its larger x. The difference does not check
  // validity: x 2 does not exist at zoom 1.
  EXPECT_EQ(d.toDelete, (std::vector<OSMTileIndex>{{2, 0, 1}, {0, 0, 5}}));
  EXPECT_EQ(d.toDownload, (std::vector<OSMTileIndex>{{0, 0, 1}, {3, 3, 2}}));
}

// An empty segment is replaced by a built-in one, but a host or segment with characters that do
// not belong there empties the whole address instead of being trimmed. An empty address means that
// there is no server, and the updater then starts no run.
TEST(TileKeys, TheServerAddressTakesOnlyAHostAndASegment) {
  const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
      {{"tiles.example.org", ""}, "https://tiles.example.org/Data/tiles/q7t2venk81x/tiles/"},
      {{"127.0.0.1:8443", "k-1"}, "https://127.0.0.1:8443/Data/tiles/k-1/tiles/"},
      {{"", "k"}, ""},
      {{"evil.example/x", "k"}, ""},
      {{"user@evil.example", "k"}, ""},
      {{"h.example", "../k"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(tileBaseAddress(c.first.first, c.first.second), c.second) << c.first.first;
}

// The fields are total, done and state. 8 of 45 is 17.777 percent, shown as 17.78; the error in
// state 5 shows no count although its 45 and 20 are set.
TEST(TileKeys, TheProgressTextCountsTilesOnlyWhileDownloading) {
  const std::pair<TileUpdateProgress, const wchar_t*> cases[] = {
      {{45, 8, 2}, L"Downloading new OpenStreetMap tiles...\n8 tiles of 45 downloaded (17.78%)"},
      {{0, 0, 0}, L"Collecting OpenStreetMap tile information..."},
      {{0, 0, 1}, L"Deleting unused OpenStreetMap tiles..."},
      {{45, 45, 3}, L"Nothing to do."},
      {{45, 20, 5}, L"Error while downloading OpenStreetMap tiles."},
  };
  for (const auto& c : cases) EXPECT_EQ(OSMTileUpdateUI::progressText(c.first), c.second);
}

class TileUpdaterTest : public TileServerFixture {
 protected:
  void SetUp() override {
    TileServerFixture::SetUp();
    std::filesystem::create_directories(images());
    setDirty();
  }
  void TearDown() override {
    // Ends the worker while the server and the recording members still exist. updater is declared
    // before seenMutex and seen, so left to the fixture's destruction it would outlive them, with
    // its observer still pointing at them.
    updater.reset();
    TileServerFixture::TearDown();
  }
  // Only builds the updater; the observer is attached before any run starts, so the record
  // includes the first state. An updater from an earlier call is destroyed here.
  OSMTileUpdater& make(const TransferLimits& limits = tileTransferLimits()) {
    updater = std::make_unique<OSMTileUpdater>(tiles(), images(), baseUrl(), limits);
    updater->setProgressObserver([this](const TileUpdateProgress& p) {
      // The run goes on after checkDirtyAndDownload returns, so the observer can be called while
      // the test's own thread is busy elsewhere.
      std::lock_guard<std::mutex> l(seenMutex);
      seen.push_back(p);
    });
    return *updater;
  }
  // Starts a run and waits until it has ended; the final state.
  int run() {
    if (!updater) make();
    updater->checkDirtyAndDownload();
    // IDLE and the error states are the highest values, so this covers every way a run can end. If
    // no run starts, for want of the flag or a server, the state stays IDLE and the wait ends too.
    EXPECT_TRUE(waitUntil([this] { return updater->getProgress().state >= OSMTileUpdater::IDLE; }));
    return updater->getProgress().state;
  }
  // Merges neighbouring reports of the same state, so the four reports of a download in three
  // batches count as one 2. A state that came back later would show up again.
  std::vector<int> states() {
    std::lock_guard<std::mutex> l(seenMutex);
    std::vector<int> out;
    for (const TileUpdateProgress& p : seen)
      if (out.empty() || out.back() != p.state) out.push_back(p.state);
    return out;
  }
  // One tile list of `count` tiles at zoom 10 (x = i, y = 1), each served as tilePng("tile <i>").
  void serve(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
      const std::string tile = "10/" + std::to_string(i) + "/1.png";
      lines.push_back("tiles/" + tile);
      http.route(tileRoute(tile), {200, tilePng("tile " + std::to_string(i))});
    }
    list("a.tl", lines);
  }

  std::unique_ptr<OSMTileUpdater> updater;
  std::mutex seenMutex;
  std::vector<TileUpdateProgress> seen;
};

TEST_F(TileUpdaterTest, WithoutListsEveryTileIsDeletedAndTheFlagCleared) {
  for (const bool withTiles : {false, true}) {
    SCOPED_TRACE(withTiles);
    seen.clear();
    setDirty();
    if (withTiles) {
      write(tiles() + "/3/1/1.png", "a");
      write(tiles() + "/12/5/6.png", "b");
      write(tiles() + "/3/1/2.png.000", "part");
      write(tiles() + "/readme.txt", "other");
    }
    EXPECT_EQ(run(), OSMTileUpdater::IDLE);
    // State 2 is missing: with nothing to fetch, the run goes from deleting straight to idle.
    EXPECT_EQ(states(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(flag(), "0");
    // Clearing the flag rewrites only its own entry; the others in the file survive.
    EXPECT_EQ(IniFile(images() + "/tileInfoDirty.ini").get("", "keep"), "yes");
    EXPECT_FALSE(hasTile("3/1/1.png"));
    EXPECT_FALSE(hasTile("12/5/6.png"));
    // Only files named like a tile are deleted. The first pass creates neither of these two, hence
    // the comparison with withTiles.
    EXPECT_EQ(hasTile("3/1/2.png.000"), withTiles);
    EXPECT_EQ(hasTile("readme.txt"), withTiles);
    EXPECT_EQ(http.requestCount(), 0);
  }
}

TEST_F(TileUpdaterTest, FortyFiveTilesComeInBatchesOfTwentyEachOnce) {
  // The lists name 46 different valid tiles: 45 from here and 10/45/1 from b.tl, which is already
  // on disk, so 45 remain to be fetched. The key at zoom 23 is past the deepest zoom and 3/8/0 is
  // past the last column, 7; neither is requested.
  serve(45);
  // Listed twice, and lines that name no tile.
  list("b.tl", {"/somewhere/tiles/10/0/1.png", "10/44/1.png", "10/45/1.png", "23/0/0.png", "3/8/0.png"});
  list("ignored.txt", {"10/99/1.png"});
  write(tiles() + "/10/45/1.png", "already here");
  write(tiles() + "/2/0/0.png", "unused");
  EXPECT_EQ(run(), OSMTileUpdater::IDLE);
  EXPECT_EQ(states(), (std::vector<int>{0, 1, 2, 3}));
  std::vector<uint32_t> dones;
  for (const TileUpdateProgress& p : seen)
    if (p.state == OSMTileUpdater::DOWNLOADING) {
      EXPECT_EQ(p.total, 45u);
      dones.push_back(p.done);
    }
  // One report comes before the first batch and one after each: 20, 20 and the remaining 5.
  EXPECT_EQ(dones, (std::vector<uint32_t>{0, 20, 40, 45}));
  EXPECT_EQ(http.requestCount(), 45);
  EXPECT_EQ(readTile("10/0/1.png"), tilePng("tile 0"));
  EXPECT_EQ(readTile("10/44/1.png"), tilePng("tile 44"));
  EXPECT_EQ(readTile("10/45/1.png"), "already here");
  EXPECT_FALSE(hasTile("2/0/0.png"));
  EXPECT_EQ(namesIn(tiles() + "/10/7"), std::vector<std::string>{"1.png"}) << "no temporary file";
  EXPECT_EQ(flag(), "0");
  EXPECT_EQ(updater->getProgress().total, 0u);
}

TEST_F(TileUpdaterTest, ABatchIsTriedThreeTimesAndAnErrorPageNeverBecomesATile) {
  struct Case {
    const char* name;
    int failures;  // answers with `status` before the tile
    int status;
    int state;
  };
  for (const Case& c : {Case{"fails twice", 2, 503, 3}, Case{"fails three times", 3, 503, 5},
                        Case{"not found", 99, 404, 5}}) {
    SCOPED_TRACE(c.name);
    // The old updater goes before its tile folder is emptied and the routes change.
    updater.reset();
    setDirty();
    std::filesystem::remove_all(tiles());
    // With batches of twenty, tiles 0 to 19 fill the first batch and tile 20 is alone in the
    // second, so its failures cannot touch the others.
    serve(21);
    // Held by a shared pointer because the handler stays with the server after this pass of the
    // loop has ended.
    auto served = std::make_shared<std::atomic<int>>(0);
    http.handle(tileRoute("10/20/1.png"), [served, c](const std::string&) {
      const int n = (*served)++;
      return LoopbackHttpServer::Response{n < c.failures ? c.status : 200, n < c.failures ? "error page" : tilePng("late tile")};
    });
    EXPECT_EQ(run(), c.state);
    EXPECT_EQ(flag(), c.state == 3 ? "0" : "1");
    EXPECT_EQ(readTile("10/0/1.png"), tilePng("tile 0")) << "earlier batches stay";
    // With two failures the answers 0 and 1 are errors and answer 2 is the tile, which makes three
    // requests. With three or more failures the batch is given up after the third, so min(4, 3)
    // and min(100, 3) are both 3; a 404 is retried like a 503.
    EXPECT_EQ(served->load(), std::min(c.failures + 1, 3));
    EXPECT_EQ(readTile("10/20/1.png"), c.state == 3 ? tilePng("late tile") : "<missing>");
  }
}

TEST_F(TileUpdaterTest, OnlyAPngOfTheTileSizeIsStored) {
  serve(5);
  http.route(tileRoute("10/1/1.png"), {200, forged_png::blackImage(30000, 30000)});
  http.route(tileRoute("10/2/1.png"), {200, forged_png::header(512, 512, "big")});
  http.route(tileRoute("10/3/1.png"), {200, "<html>a portal's login page</html>"});
  // Unlike an HTTP error, an answer with status 200 that is no tile does not fail the run: the
  // tile is left out and the rest is stored.
  EXPECT_EQ(run(), OSMTileUpdater::IDLE);
  EXPECT_EQ(readTile("10/0/1.png"), tilePng("tile 0"));
  EXPECT_EQ(readTile("10/4/1.png"), tilePng("tile 4"));
  for (const char* refused : {"10/1/1.png", "10/2/1.png", "10/3/1.png"}) {
    EXPECT_FALSE(hasTile(refused)) << refused;
  }
  EXPECT_EQ(namesIn(tiles() + "/10/1"), std::vector<std::string>{}) << "no temporary file";
}

TEST_F(TileUpdaterTest, ATrickleIsCutByTheLowSpeedOrTheTotalLimitAndLeavesNoPartFile) {
  struct Case {
    const char* name;
    long lowSpeed;  // bytes a second over one second
    long totalMs;
  };
  // The slow tile comes at 64 bytes a second. That is below the 1000 of the first case, which the
  // low speed limit ends; it is above the 1 of the second, where only the total of 1500 ms can end
  // it.
  for (const Case& c : {Case{"low speed", 1000, 0}, Case{"total", 1, 1500}}) {
    SCOPED_TRACE(c.name);
    updater.reset();
    setDirty();
    std::filesystem::remove_all(tiles());
    // A part file of a run that the process did not live to end.
    write(tiles() + "/10/0/.1.png.tmp-a1B2c3", "half a tile");
    serve(2);
    LoopbackHttpServer::Response slow{200, tilePng(std::string(4000, 'x'))};
    slow.trickleBytesPerSecond = 64;
    // Has to follow serve, which sets a normal route for the same tile.
    http.route(tileRoute("10/1/1.png"), slow);
    TransferLimits limits = tileTransferLimits();
    limits.lowSpeedBytesPerSecond = c.lowSpeed;
    limits.lowSpeedSeconds = 1;
    limits.totalTimeoutMs = c.totalMs;
    make(limits);
    EXPECT_EQ(run(), OSMTileUpdater::DOWNLOAD_ERROR);
    EXPECT_FALSE(hasTile("10/1/1.png"));
    // Tile 10/0 is answered in full, yet its folder must be empty: a failed batch stores none of
    // its tiles, and the part file left from before is cleared as well.
    EXPECT_EQ(namesIn(tiles() + "/10/0"), std::vector<std::string>{}) << "no part file";
    EXPECT_EQ(namesIn(tiles() + "/10/1"), std::vector<std::string>{}) << "no part file";
  }
}

// A tile that cannot be written ends the run with a write error, told only once the batch's
// other transfer has ended and its part file is gone.
TEST_F(TileUpdaterTest, AWriteErrorEndsTheRunOnlyOnceTheBatchIsPutAway) {
  serve(2);
  // A file where the folder of tile 10/1 would be made.
  write(tiles() + "/10/1", "in the way");
  // Keeps the other transfer of the batch going well after the write has failed, so a run that
  // reported its end too early would still have a part file here.
  LoopbackHttpServer::Response slow{200, tilePng(std::string(600, 'x'))};
  slow.trickleBytesPerSecond = 1000;
  http.route(tileRoute("10/0/1.png"), slow);
  EXPECT_EQ(run(), OSMTileUpdater::WRITE_ERROR);
  EXPECT_EQ(namesIn(tiles() + "/10/0"), std::vector<std::string>{}) << "no part file";
  EXPECT_EQ(flag(), "1");
}

TEST_F(TileUpdaterTest, AListThatCannotBeReadStopsTheRunBeforeAnyDelete) {
  write(tiles() + "/3/1/1.png", "keep me");
  list("a.tl", {"10/0/1.png"});
  // A link to a missing target is found as a list but cannot be opened. If the run went on with
  // a.tl alone, tile 3/1/1 would count as unused and be deleted.
  ASSERT_EQ(::symlink((images() + "/gone").c_str(), (images() + "/b.tl").c_str()), 0);
  EXPECT_EQ(run(), OSMTileUpdater::DOWNLOAD_ERROR);
  EXPECT_EQ(readTile("3/1/1.png"), "keep me");
  EXPECT_EQ(flag(), "1");
  EXPECT_EQ(http.requestCount(), 0);
}

TEST_F(TileUpdaterTest, APipeInATileListsPlaceFailsTheCollectionWithoutWaiting) {
  list("a.tl", {"10/0/1.png"});
  PipeInPlace pipe(images() + "/b.tl");
  std::set<OSMTileIndex> required;
  bool collected = true;
  // Opening a pipe for reading normally blocks until a writer comes, which would hang the worker.
  // collected starts as true, so the false below can only come from the call.
  EXPECT_TRUE(pipe.returnsWithoutWaiting([&] { collected = collectRequiredTiles(images(), required); }));
  EXPECT_FALSE(collected);
}

TEST_F(TileUpdaterTest, CancelAndTheDestructorAbortAStalledBatch) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destructor" : "cancel");
    setDirty();
    std::filesystem::remove_all(tiles());
    const int before = http.requestCount();
    serve(2);
    LoopbackHttpServer::Response stall;
    stall.hang = true;
    http.route(tileRoute("10/1/1.png"), stall);
    make().checkDirtyAndDownload();
    // Both requests of the batch have to arrive before the stop, so that it meets a transfer under
    // way. The server counts across both passes, hence the sum with before.
    ASSERT_TRUE(waitUntil([&] { return http.requestCount() == before + 2; }));
    std::atomic<bool> returned{false};
    // Stopping on a thread of its own lets the test time the call and report one that takes too
    // long.
    std::thread stopper([&] {
      if (destroy) updater.reset();
      else updater->cancel();
      returned = true;
    });
    // Well below the 30 s a stalled transfer would take to time out by itself.
    EXPECT_TRUE(waitUntil([&] { return returned.load(); }, 10.0));
    stopper.join();
    EXPECT_FALSE(hasTile("10/1/1.png"));
    EXPECT_EQ(flag(), "1");
    if (!destroy) {
      // A cancelled run ends as idle, not as an error, and keeps the flag at 1, so the same
      // updater can start again and fetch the batch anew.
      EXPECT_EQ(updater->getProgress().state, OSMTileUpdater::IDLE);
      // A later run starts from the beginning.
      http.route(tileRoute("10/1/1.png"), {200, tilePng("tile 1")});
      EXPECT_EQ(run(), OSMTileUpdater::IDLE);
      EXPECT_EQ(readTile("10/1/1.png"), tilePng("tile 1"));
    }
  }
}

TEST_F(TileUpdaterTest, NoRunWithoutTheFlagOrAServer) {
  list("a.tl", {"10/0/1.png"});
  http.route(tileRoute("10/0/1.png"), {200, "tile"});
  std::filesystem::remove(images() + "/tileInfoDirty.ini");
  EXPECT_FALSE(make().checkDirty());
  EXPECT_EQ(run(), OSMTileUpdater::IDLE);
  setDirty();
  // Built directly, as make would pass the server's address; the empty one stands for a missing
  // server. The update still counts as due, but no run starts, and the flag stays for a later one.
  updater = std::make_unique<OSMTileUpdater>(tiles(), images(), "");
  EXPECT_TRUE(updater->checkDirty());
  EXPECT_EQ(run(), OSMTileUpdater::IDLE);
  EXPECT_EQ(http.requestCount(), 0);
  EXPECT_EQ(flag(), "1");
}

}  // namespace
