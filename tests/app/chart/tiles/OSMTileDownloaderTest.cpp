/*
 * Runs OSMTileDownloader against HTTP servers on the loopback address and checks the files,
 * request counts, waits, progress and final state. The download goes on in the background while
 * the test polls it. Waits between retries follow the test clock, which stands still until
 * runToEnd moves it, so minutes of waiting pass at once; transfer timeouts take real time and are
 * shortened by shortLimits. A run ends as Idle when every tile is there and as Failed otherwise.
 */
#include "OSMTileDownloader.h"
#include "OSMTileIndex.h"

#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "CurlTestEnvironment.h"
#include "TempFolder.h"
#include "Timing.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Zurich, levels 0 to 2: one tile per level.
const ChartPosition kNW(8.5, 47.4);
const ChartPosition kSE(8.6, 47.3);
// Named level/column/row. At level 2 there are 4 columns, and longitude 8.5 gives (8.5 + 180) /
// 360 * 4 = 2.09, so column 2. The names are in sorted order to compare equal with filesUnder, and
// the level 2 tile must stay last because a test drops it with pop_back.
const std::vector<std::string> kTiles = {"0/0/0.png", "1/1/0.png", "2/2/1.png"};

// The PNG signature followed by plain text: enough for the downloader to accept, though no image
// could be decoded from it. The name in the body shows up a tile stored under the wrong path.
std::string png(const std::string& name) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + "tile " + name;
}

// Extra headers must each end in "\r\n", as the Retry-After ones below do.
LoopbackHttpServer::Response answer(int status, const std::string& body,
                                    const std::string& headers = "") {
  LoopbackHttpServer::Response r;
  r.status = status;
  r.body = body;
  r.extraHeaders = headers;
  return r;
}

// A response that never comes, so that only the transfer limit or the destruction of the
// downloader ends the request.
LoopbackHttpServer::Response hanging() {
  LoopbackHttpServer::Response r;
  r.hang = true;
  return r;
}

// Serves every tile of the area as a PNG, except where `tiles` says otherwise.
void serveArea(LoopbackHttpServer& server,
               const std::map<std::string, LoopbackHttpServer::Response>& tiles = {}) {
  for (const std::string& name : kTiles) {
    const auto it = tiles.find(name);
    server.route("/tiles/" + name, it != tiles.end() ? it->second : answer(200, png(name)));
  }
}

// Lets a hanging transfer fail after 0.7 s of real time; everything else stays at the defaults.
TransferLimits shortLimits() {
  TransferLimits limits = OSMTileDownloader::defaultLimits();
  limits.totalTimeoutMs = 700;
  return limits;
}

// Every file below `root` (relative, sorted): tiles and any temporary file left behind.
std::vector<std::string> filesUnder(const std::string& root) {
  // A missing root gives an empty list: with an error code, the iterator becomes the end iterator
  // instead of throwing.
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_directory()) files.push_back(std::filesystem::relative(it->path(), root).string());
  }
  // Directory iteration has no defined order, so the comparison with kTiles needs the sort.
  std::sort(files.begin(), files.end());
  return files;
}

// Holds the clock, the tile folder and the notes that runToEnd takes. A test that loops over
// several runs must clear the waits before each one, since runToEnd only appends.
class OSMTileDownloaderTest : public ::testing::Test {
 protected:
  // Freezes the time at 1000 s. A first wait of 30 s then lasts until 1030 and cannot end by
  // itself.
  void SetUp() override { setTestClock(1000.0); }
  void TearDown() override {
    // Takes back the certificate that the HTTPS test installs, so that it does not stay trusted in
    // later tests.
    setTrustedCertificateFileForTests("");
    clearTestClock();
  }

  // A subfolder that does not exist at first, so a test can tell whether a refused start created
  // anything.
  std::string tileFolder() const { return folder / "tiles"; }

  bool start(OSMTileDownloader& downloader, const std::vector<std::string>& mirrors,
             unsigned maxZoom = 2) {
    return downloader.downloadTilesForArea(tileFolder(), mirrors, kNW, kSE, maxZoom);
  }

  // Runs the download to its end, moving the test clock to the end of every wait; notes how
  // long each wait was and the progress during it.
  int runToEnd(OSMTileDownloader& downloader) {
    // The lambda is polled until the run has ended. It has to move the clock itself, as nothing
    // else would let a wait run out.
    const bool ended = waitUntil([&] {
      const double until = downloader.getWaitingUntil();
      // The same wait can be seen in several polls before the downloader notices the new time, so
      // a wait counts only when its end differs from the last one noted. The check for an empty
      // list lets the first wait of a new run count in any case, as lastWaitEnd is not reset
      // between runs.
      if (until > 0.0 && (waits.empty() || until != lastWaitEnd)) {
        // The length must be taken before the clock moves, or it would be 0. From 1000, ends at
        // 1030, 1090 and 1210 are noted as 30, 60 and 120; whole seconds are exact in a double, so
        // tests may compare them with ==.
        waits.push_back(until - getSecs());
        progressInWaits.push_back(downloader.getProgress());
        lastWaitEnd = until;
        setTestClock(until);
      }
      return downloader.getState() != OSMTileDownloader::Running;
    });
    EXPECT_TRUE(ended) << "the download did not end";
    return downloader.getState();
  }

  TempFolder folder;
  std::vector<double> waits;
  std::vector<double> progressInWaits;
  double lastWaitEnd = 0.0;
};

}  // namespace

TEST_F(OSMTileDownloaderTest, FetchesTheAreaIntoLevelColumnRowFiles) {
  LoopbackHttpServer server;
  serveArea(server);
  OSMTileDownloader downloader;
  EXPECT_EQ(downloader.getState(), OSMTileDownloader::Idle);
  // Progress is 1 when nothing is running, before the first run as well as after one.
  EXPECT_EQ(downloader.getProgress(), 1.0);

  ASSERT_TRUE(start(downloader, {server.url("/tiles")}));
  EXPECT_EQ(runToEnd(downloader), OSMTileDownloader::Idle);
  EXPECT_EQ(downloader.getProgress(), 1.0);
  EXPECT_EQ(filesUnder(tileFolder()), kTiles);
  for (const std::string& name : kTiles) EXPECT_EQ(readFile(tileFolder() + "/" + name), png(name));
  EXPECT_EQ(server.requestCount(), 3);
  EXPECT_TRUE(waits.empty());

  // A tile with content is kept whatever it holds; an empty one is fetched again.
  writeFile(tileFolder() + "/0/0/0.png", "kept");
  writeFile(tileFolder() + "/2/2/1.png", "");
  // This time the mirror ends in a slash; both forms must lead to the same tile addresses.
  ASSERT_TRUE(start(downloader, {server.url("/tiles/")}));
  EXPECT_EQ(runToEnd(downloader), OSMTileDownloader::Idle);
  // Three requests from the first run and one for the emptied tile.
  EXPECT_EQ(server.requestCount(), 4);
  EXPECT_NE(server.lastRequest().find("GET /tiles/2/2/1.png "), std::string::npos);
  EXPECT_EQ(readFile(tileFolder() + "/0/0/0.png"), "kept");
  EXPECT_EQ(readFile(tileFolder() + "/2/2/1.png"), png("2/2/1.png"));
  EXPECT_EQ(filesUnder(tileFolder()), kTiles);
}

TEST_F(OSMTileDownloaderTest, FailedTransfersRetryOnTheNextMirrorThenSkipTheTile) {
  const struct {
    const char* name;
    LoopbackHttpServer::Response first, second;
    // Tells whether the second mirror has the level 2 tile. Levels 0 and 1 are served by both
    // mirrors, so only this tile ever needs a retry.
    bool secondServes;
  } cases[] = {
      {"not found", answer(404, "not found"), answer(404, "not found"), false},
      {"an HTML page", answer(200, "<html>maintenance</html>"), answer(500, "oops"), false},
      {"an empty body", answer(200, ""), answer(200, ""), false},
      {"a hanging server", hanging(), hanging(), false},
      {"the other mirror serves", answer(404, "not found"), answer(200, png("2/2/1.png")), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer first, second;
    serveArea(first, {{"2/2/1.png", c.first}});
    serveArea(second, {{"2/2/1.png", c.second}});
    TempFolder run;
    waits.clear();
    progressInWaits.clear();
    OSMTileDownloader downloader(shortLimits());
    ASSERT_TRUE(downloader.downloadTilesForArea(
        run.path(), {first.url("/tiles"), second.url("/tiles")}, kNW, kSE, 2));
    const int state = runToEnd(downloader);
    std::vector<std::string> expected = kTiles;
    if (c.secondServes) {
      EXPECT_EQ(state, OSMTileDownloader::Idle);
      // Even a change to the other mirror is preceded by the first wait of 30 s.
      EXPECT_EQ(waits, std::vector<double>({30.0}));
      EXPECT_EQ(readFile(run / "2/2/1.png"), png("2/2/1.png"));
    } else {
      // One try and three retries, alternating between the mirrors; the tile is skipped.
      EXPECT_EQ(state, OSMTileDownloader::Failed);
      EXPECT_EQ(waits, std::vector<double>({30.0, 60.0, 120.0}));
      // Levels 0 and 1, then the first try and the second retry of the level 2 tile. The first and
      // third retry go to the other mirror.
      EXPECT_EQ(first.requestCount(), 2 + 2);
      EXPECT_EQ(second.requestCount(), 2);
      expected.pop_back();
    }
    // The first wait comes while the last of three tiles is open, so two of three are done.
    EXPECT_EQ(progressInWaits.front(), 2.0 / 3.0);
    // A skipped tile counts as dealt with: progress reaches 1 although the run failed.
    EXPECT_EQ(downloader.getProgress(), 1.0);
    EXPECT_EQ(filesUnder(run.path()), expected);
  }
}

// A refusal concerns the whole mirror and not just one tile. It is dropped for the rest of the run
// and the next mirror is asked without a wait, unlike after a failed transfer, which costs 30 s
// first.
TEST_F(OSMTileDownloaderTest, RefusingMirrorsAreNotAskedAgain) {
  // Answers 429 with a Retry-After of 5 s once, then serves.
  std::atomic<int> calls{0};
  // Only the first call is refused. The counter is captured by reference and can be touched from
  // the server's side while the test runs, hence the atomic.
  const auto comesBack = [&calls](const std::string&) {
    return calls++ == 0 ? answer(429, "slow down", "Retry-After: 5\r\n")
                        : answer(200, png("0/0/0.png"));
  };
  const struct {
    const char* name;
    LoopbackHttpServer::Response first;
    bool handler;
    LoopbackHttpServer::Response second;
    // The state as a number: 0 for a run that got every tile, 2 for the one that could not.
    int state;
    std::vector<double> waits;
    // When the first mirror refuses for good it sees 1 request and the second serves all 3 tiles.
    // When it comes back after 5 s it sees the refused request and then all 3 tiles, while the
    // second was asked once and dropped for its 403.
    int firstRequests, secondRequests;
    std::vector<std::string> files;
  } cases[] = {
      {"Access denied.",
       answer(200, "Access denied. Too many requests"),
       false,
       answer(200, png("0/0/0.png")),
       0,
       {},
       1,
       3,
       kTiles},
      {"403", answer(403, "forbidden"), false, answer(200, png("0/0/0.png")), 0, {}, 1, 3, kTiles},
      {"429", answer(429, "slow down"), false, answer(200, png("0/0/0.png")), 0, {}, 1, 3, kTiles},
      // With no other mirror left, a short Retry-After is waited for.
      {"429 and back after 5 s", {}, true, answer(403, "forbidden"), 0, {5.0}, 3 + 1, 1, kTiles},
      // A longer one is not: nothing can be fetched any more and the run ends at once.
      {"429 for an hour",
       answer(429, "slow down", "Retry-After: 3600\r\n"),
       false,
       answer(403, "forbidden"),
       2,
       {},
       1,
       1,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter is shared by all cases, so it must start at 0 for the handler to refuse its
    // first request.
    calls = 0;
    waits.clear();
    LoopbackHttpServer first, second;
    serveArea(second, {{"0/0/0.png", c.second}});
    if (c.handler) {
      serveArea(first);
      // Comes after serveArea, to take the place of the plain answer for this one tile.
      first.handle("/tiles/0/0/0.png", comesBack);
    } else {
      serveArea(first, {{"0/0/0.png", c.first}});
    }
    TempFolder run;
    OSMTileDownloader downloader(shortLimits());
    ASSERT_TRUE(downloader.downloadTilesForArea(
        run.path(), {first.url("/tiles"), second.url("/tiles")}, kNW, kSE, 2));
    EXPECT_EQ(runToEnd(downloader), c.state);
    EXPECT_EQ(waits, c.waits);
    EXPECT_EQ(first.requestCount(), c.firstRequests);
    EXPECT_EQ(second.requestCount(), c.secondRequests);
    EXPECT_EQ(filesUnder(run.path()), c.files);
  }
}

TEST_F(OSMTileDownloaderTest, ALocalWriteErrorEndsTheRunAtOnce) {
  LoopbackHttpServer server;
  serveArea(server);
  // With a file named "1" in the way, the folder 1/1 cannot be made. Level 0 is stored before
  // that, and level 1 fails before its request is sent.
  writeFile(tileFolder() + "/1", "a file where the level's folder belongs");
  OSMTileDownloader downloader(shortLimits());
  ASSERT_TRUE(start(downloader, {server.url("/tiles")}));
  EXPECT_EQ(runToEnd(downloader), OSMTileDownloader::Failed);
  EXPECT_EQ(server.requestCount(), 1);  // level 0 only: level 2 is not tried
  EXPECT_EQ(filesUnder(tileFolder()), std::vector<std::string>({"0/0/0.png", "1"}));
  EXPECT_TRUE(waits.empty());
}

// A start checks the folder, the whole mirror list, the level and the tile count before it does
// anything. One unsuitable mirror refuses the start even when a usable one stands beside it.
TEST_F(OSMTileDownloaderTest, RefusedStartsChangeNothing) {
  LoopbackHttpServer server;
  serveArea(server);
  const std::string mirror = server.url("/tiles");
  // At level 12 this rectangle is about 455 columns by 433 rows, close to 197,000 tiles. One level
  // less has a quarter of that.
  const ChartPosition europeNW(-10, 60), europeSE(30, 35);
  const struct {
    const char* name;
    std::string folder;
    std::vector<std::string> mirrors;
    ChartPosition nw, se;
    unsigned maxZoom;
  } cases[] = {
      {"no mirror", tileFolder(), {}, kNW, kSE, 2},
      {"no folder", "", {mirror}, kNW, kSE, 2},
      {"plain http elsewhere", tileFolder(), {mirror, "http://tile.example.org/"}, kNW, kSE, 2},
      {"loopback only in the user name",
       tileFolder(),
       {"http://127.0.0.1@tile.example.org/"},
       kNW,
       kSE,
       2},
      {"another protocol", tileFolder(), {"ftp://127.0.0.1/tiles/"}, kNW, kSE, 2},
      {"not a URL", tileFolder(), {"tiles"}, kNW, kSE, 2},
      {"above level 16", tileFolder(), {mirror}, kNW, kSE, 17},
      {"above 100,000 tiles", tileFolder(), {mirror}, europeNW, europeSE, 12},
  };
  OSMTileDownloader downloader;
  // One downloader takes all the cases, which also shows that a refusal leaves it ready for the
  // next start.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(downloader.downloadTilesForArea(c.folder, c.mirrors, c.nw, c.se, c.maxZoom));
    EXPECT_EQ(downloader.getState(), OSMTileDownloader::Idle);
    EXPECT_EQ(downloader.getProgress(), 1.0);
  }
  EXPECT_FALSE(exists(tileFolder()));
  EXPECT_EQ(server.requestCount(), 0);
  // The same area at level 11 stays within the limit.
  EXPECT_GT(OSMTileDownloader::estimateSpaceRequirements(europeNW, europeSE, 11, 1), 20000u);
  // With 1 byte per tile the estimate is the number of tiles itself.
  EXPECT_LE(OSMTileDownloader::estimateSpaceRequirements(europeNW, europeSE, 11, 1), 100000u);

  // A second start while one runs.
  LoopbackHttpServer hang;
  hang.route("/tiles/0/0/0.png", hanging());
  ASSERT_TRUE(start(downloader, {hang.url("/tiles")}));
  EXPECT_EQ(downloader.getState(), OSMTileDownloader::Running);
  // The refused second start must not disturb the run in progress, which is still held up by its
  // first tile.
  EXPECT_FALSE(start(downloader, {mirror}));
  EXPECT_EQ(downloader.getState(), OSMTileDownloader::Running);
}

TEST_F(OSMTileDownloaderTest, HttpsMirrorsMustBeTrusted) {
  LoopbackHttpServer server;
  serveArea(server);
  TempFolder certificates;
  // Accepts TLS connections and hands them on to the plain server, whose request count therefore
  // shows whether anything got past the handshake.
  LoopbackTlsServer tls(certificates.path(), "tiles", "IP:127.0.0.1", server.port());
  ASSERT_TRUE(tls.running()) << tls.problem();

  OSMTileDownloader downloader(shortLimits());
  // Level 0 alone is enough here: a single tile.
  ASSERT_TRUE(start(downloader, {tls.url("/tiles/")}, 0));
  EXPECT_EQ(runToEnd(downloader), OSMTileDownloader::Failed);
  EXPECT_EQ(server.requestCount(), 0);  // refused before any request
  EXPECT_TRUE(filesUnder(tileFolder()).empty());

  // From here on the server's own certificate is trusted. The same downloader is started again, so
  // a failed run does not bar a new one.
  setTrustedCertificateFileForTests(tls.certificatePath());
  ASSERT_TRUE(start(downloader, {tls.url("/tiles/")}, 0));
  EXPECT_EQ(runToEnd(downloader), OSMTileDownloader::Idle);
  EXPECT_EQ(filesUnder(tileFolder()), std::vector<std::string>({"0/0/0.png"}));
}

// Neither case would end soon by itself: the clock stands still, so the 30 s wait never runs out,
// and the transfer has the default limits.
TEST_F(OSMTileDownloaderTest, DestructionStopsAWaitOrATransferAtOnce) {
  for (const bool duringTransfer : {false, true}) {
    SCOPED_TRACE(duringTransfer ? "during a transfer" : "during a 30 s wait");
    LoopbackHttpServer server;
    serveArea(server, {{"0/0/0.png", duringTransfer ? hanging() : answer(404, "not found")}});
    TempFolder run;
    auto downloader = std::make_unique<OSMTileDownloader>();  // transfers may take 2 minutes
    ASSERT_TRUE(downloader->downloadTilesForArea(run.path(), {server.url("/tiles")}, kNW, kSE, 2));
    // Waits until the downloader really is in the state to be interrupted; destroying it earlier
    // would test only the start.
    ASSERT_TRUE(waitUntil([&] {
      return duringTransfer ? server.requestCount() == 1 : downloader->getWaitingUntil() > 0.0;
    }));
    EXPECT_EQ(downloader->getProgress(), 0.0);
    // Measured with the real clock, because the test clock does not move.
    const auto begin = std::chrono::steady_clock::now();
    downloader.reset();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    EXPECT_LT(took.count(), 10.0);
    // Still the one request from before: destruction neither retries nor goes on to the next tile.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(filesUnder(run.path()).empty());
  }
}

// The date line case has its west edge at 170 and its east edge at -170. Level 0 has 1 tile;
// levels 1 and 2 each have the last and the first column in two rows, 4 tiles, so 1 + 4 + 4 = 9.
TEST(OSMTileDownloaderEstimate, CountsEveryTileWithDetail) {
  // One tile per level up to 2; beyond the content table every tile of the rectangle counts.
  EXPECT_EQ(OSMTileDownloader::estimateSpaceRequirements(kNW, kSE, 2, 20000), 3u * 20000u);
  // Counts the tiles independently by walking over them, to compare with the estimate.
  uint64_t tiles = 0;
  runForEachTile([&tiles](const OSMTileIndex&) { ++tiles; }, kNW, kSE, 15);
  // Makes sure the walk found a real number of tiles, so that the next comparison is not one of 0
  // with 0.
  EXPECT_GT(tiles, 100u);
  EXPECT_EQ(OSMTileDownloader::estimateSpaceRequirements(kNW, kSE, 15, 7), tiles * 7u);
  // Across the date line, and a count that does not fit 64 bits.
  EXPECT_EQ(OSMTileDownloader::estimateSpaceRequirements({170, 10}, {-170, -10}, 2, 1), 9u);
  // Nearly the whole world down to level 40, times the largest size per tile: the result stops at
  // the largest 64-bit value instead of wrapping round to a small one.
  EXPECT_EQ(OSMTileDownloader::estimateSpaceRequirements({-180, 85}, {179, -85}, 40, ~0ul),
            ~uint64_t(0));
}
