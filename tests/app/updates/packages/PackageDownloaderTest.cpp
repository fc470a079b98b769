/*
 * Runs the real downloader thread against loopback servers: an HTTP server behind a TLS front as
 * the package's mirror, and in one test a plain HTTP server as the LAN cache. A test writes a
 * description, queues it under the downloader's lock, releases the thread and waits until the
 * package is let go. Files arrive as part files in batches that are retried, and only a complete
 * package is handed over for installation. The tests check the final state, the handover lists,
 * the batches started and what is left on disk.
 */
#include "CurlTestEnvironment.h"
#include "IniFile.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "PackageDownloader.h"
#include "PackageInstaller.h"
#include "PackageStorageFixture.h"
#include "SHA2.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>

namespace {

// A package mirror: a plain HTTP server behind a TLS front with a fresh self-signed certificate.
struct Mirror {
  // The order of these members matters: the TLS front is built from the certificate folder and the
  // port of the HTTP server, so both must exist before it.
  LoopbackHttpServer http;
  TempFolder certificates;
  LoopbackTlsServer tls{certificates.path(), "mirror", "IP:127.0.0.1", http.port()};
  std::string host() const { return "127.0.0.1:" + std::to_string(tls.port()); }
};

class PackageDownloaderTest : public ::testing::Test, protected PackageStorageFixture {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, so no test runs against a mirror that did not come
    // up.
    ASSERT_TRUE(mirror.tls.running()) << mirror.tls.problem();
    setTrustedCertificateFileForTests(mirror.tls.certificatePath());
  }
  void TearDown() override {
    // Destroying the downloader ends its thread, so no transfer is running when the trusted
    // certificate is changed. A test that has already reset the pointer loses nothing by this.
    downloader.reset();
    setTrustedCertificateFileForTests("");
  }

  std::unique_ptr<PackageDownloader> makeDownloader(const TransferLimits& limits = packageTransferLimits()) {
    PackageDownloader::Environment env;
    env.limits = limits;
    env.storage = storage();
    env.log = log();
    env.idleWaitMs = 20;
    env.batchStarting = [this](size_t done, size_t total) {
      // The callback comes from the downloader's thread, so the list is guarded by its own mutex.
      std::lock_guard<std::mutex> l(batchMutex);
      batchStarts.push_back({done, total});
    };
    auto d = std::make_unique<PackageDownloader>(env);
    EXPECT_TRUE(d->start());
    return d;
  }

  // A data package "Pkg" of the named files (served from "/pkg/") with these checksum entries.
  void queue(const std::vector<std::string>& files, const std::vector<std::string>& checkSums,
             const std::string& extra = "") {
    // The extra text goes at the end and may repeat a key to replace its value; the case without a
    // mirror does this with "Mirror=".
    const std::string text = "Type=DATA\nName=Pkg\nVendor=V\nMirror=" + mirror.host() + "\nMirrorPrefix=/pkg/\nFileNames=" +
                             joinList(files) + "\nCheckSums=" + joinList(checkSums) + "\n" + extra;
    writeFile(description("Pkg"), text);
    // The description is on disk before the package becomes visible to the thread. The queue entry
    // holds both the path and the parsed content, as the installer later marks the file itself.
    auto lock = downloader->lock();
    downloader->shared().toUpgrade.push_back(
        QueuedPackage{description("Pkg"), std::make_unique<IniFile>(description("Pkg"))});
  }
  static std::string joinList(const std::vector<std::string>& entries) {
    std::string out;
    for (size_t i = 0; i < entries.size(); ++i) out += (i ? "$" : "") + entries[i];
    return out;
  }
  // Releases the thread as a resumed run does and waits until it has let the package go.
  int runToEnd() {
    {
      auto lock = downloader->lock();
      downloader->shared().upPause = false;
      // The state is preset, so that an error left by an earlier run in the same test is not taken
      // for the result of this one.
      downloader->shared().downloadState = PackageDownloader::kFinished;
    }
    // The lock is released by now; the thread needs it to take the package.
    downloader->wake();
    EXPECT_TRUE(waitUntil([this] {
      auto lock = downloader->lock();
      const auto& s = downloader->shared();
      // inProgress alone would not do, because it is also false before the thread has picked the
      // package up. The queue must be empty as well, or the thread paused, as it is after an
      // error.
      return !s.inProgress && (s.toUpgrade.empty() || s.upPause);
    }));
    auto lock = downloader->lock();
    return downloader->shared().downloadState;
  }
  size_t handedOver() {
    auto lock = downloader->lock();
    return downloader->shared().finishedPackages.size();
  }
  std::vector<std::string> finishedFiles() {
    auto lock = downloader->lock();
    return downloader->shared().finishedFile;
  }

  Mirror mirror;
  std::mutex batchMutex;
  std::vector<std::pair<size_t, size_t>> batchStarts;
  // Declared last: it is built after the mutex and the list its callback uses, and destroyed
  // before them. It starts its thread before SetUp has run, but nothing is queued until a test
  // does so.
  std::unique_ptr<PackageDownloader> downloader = makeDownloader();
};

TEST_F(PackageDownloaderTest, FetchesFortyFiveFilesInBatchesOfTwentyAndTheyInstall) {
  std::vector<std::string> files, sums;
  for (int i = 0; i < 45; ++i) {
    const std::string name = "f" + std::to_string(i) + ".bin";
    const std::string content = "content of " + name;
    mirror.http.route("/pkg/" + name, {200, content});
    files.push_back(name);
    // Upper-case digests are digests too; other forms are not checked.
    std::string sum = sha256(content);
    // The index modulo 3 picks the form of the checksum: 0 a lower-case digest, 1 the same in
    // upper case, 2 a text that is no digest and so is not compared.
    if (i % 3 == 1) for (char& c : sum) c = char(std::toupper(static_cast<unsigned char>(c)));
    sums.push_back(i % 3 == 2 ? "unchecked" : sum);
  }
  queue(files, sums);
  EXPECT_EQ(runToEnd(), PackageDownloader::kFinished);
  // Each pair is the number of files done and the total. 45 files make two full batches and one of
  // 5, so the last starts at 40.
  EXPECT_EQ(batchStarts, (std::vector<std::pair<size_t, size_t>>{{0, 45}, {20, 45}, {40, 45}}));
  EXPECT_EQ(mirror.http.requestCount(), 45);
  const std::vector<std::string> parts = finishedFiles();
  ASSERT_EQ(parts.size(), 45u);
  // Until installation a file keeps its final name with ".000" added.
  EXPECT_EQ(parts[44], path("ChartData/V_Pkg/f44.bin.000"));
  EXPECT_EQ(handedOver(), 1u);

  PackageInstaller installer({storage(), path("data/datRenames"), log(), nullptr});
  auto lock = downloader->lock();
  auto& s = downloader->shared();
  // Both sides come to 1; the sum is written as the progress after 40 files plus the last batch of
  // 5.
  EXPECT_DOUBLE_EQ(s.currentPkgProgress, 40.0 / 45.0 + 5.0 / 45.0);
  // Files are installed before packages, since installPackages records the package as downloaded
  // and that must not happen while its files still have their part names.
  installer.installFiles(s.finishedFile, s.isTerrainUpgrading);
  EXPECT_TRUE(installer.installPackages(s.finishedPackages));
  EXPECT_EQ(readFile(path("ChartData/V_Pkg/f7.bin")), "content of f7.bin");
  EXPECT_EQ(IniFile(description("Pkg")).get("", "Downloaded"), "1");
  EXPECT_TRUE(exists(path("ChartData/V_Pkg.sci")));
}

TEST_F(PackageDownloaderTest, ABatchIsTriedThreeTimes) {
  for (const int failures : {2, 3}) {
    SCOPED_TRACE(failures);
    // Shared ownership, because the server keeps the handler beyond this pass of the loop. A new
    // counter per pass starts again at 0.
    auto served = std::make_shared<std::atomic<int>>(0);
    mirror.http.handle("/pkg/a", [served, failures](const std::string&) {
      // With 2 failures, requests 0 and 1 get 503 and request 2 gets the data, just within the
      // third try. With 3 failures, all three tries are used up.
      const int n = (*served)++;
      return LoopbackHttpServer::Response{n < failures ? 503 : 200, n < failures ? "busy" : "data"};
    });
    mirror.http.route("/pkg/b", {200, "b"});
    batchStarts.clear();
    queue({"a", "b"}, {"-", "-"});
    const int state = runToEnd();
    EXPECT_EQ(batchStarts.size(), 3u);
    if (failures == 2) {
      EXPECT_EQ(state, PackageDownloader::kFinished);
      EXPECT_EQ(handedOver(), 1u);
      EXPECT_EQ(finishedFiles().size(), 2u);
      auto lock = downloader->lock();
      // The handover lists stay until somebody empties them. Without this the next pass would find
      // this package and its files in them and fail.
      downloader->shared().finishedPackages.clear();
      downloader->shared().finishedFile.clear();
    } else {
      // Not handed over: the description stays pending for the next run.
      EXPECT_EQ(state, PackageDownloader::kDownloadError);
      EXPECT_EQ(handedOver(), 0u);
      EXPECT_TRUE(finishedFiles().empty());
      EXPECT_EQ(IniFile(description("Pkg")).get("", "Downloaded"), "");
      // The error page was never handed over as the file, nor left behind as a part file.
      EXPECT_FALSE(exists(path("ChartData/V_Pkg/a.000")));
      EXPECT_FALSE(exists(path("ChartData/V_Pkg/b.000")));
    }
  }
}

TEST_F(PackageDownloaderTest, ATrickleIsCutByTheLowSpeedOrTheTotalLimit) {
  struct Case {
    const char* name;
    long lowSpeed;  // bytes a second over one second
    long totalMs;
  };
  // 4000 bytes at 64 bytes a second would take about 62 s, far longer than either limit allows.
  LoopbackHttpServer::Response slow{200, std::string(4000, 'x')};
  slow.trickleBytesPerSecond = 64;
  mirror.http.route("/pkg/slow", slow);
  mirror.http.route("/pkg/b", {200, "b"});
  // Each case lets only one limit act. 64 bytes a second is below 1000 and trips the first, with a
  // total of 0 meaning no total limit. It is above 1, so in the second case only the 1500 ms can
  // end the transfer.
  for (const Case& c : {Case{"low speed", 1000, 0}, Case{"total", 1, 1500}}) {
    SCOPED_TRACE(c.name);
    TransferLimits limits = packageTransferLimits();
    limits.lowSpeedBytesPerSecond = c.lowSpeed;
    limits.lowSpeedSeconds = 1;
    limits.totalTimeoutMs = c.totalMs;
    // Limits are fixed when a downloader is made, so each case needs a new one. The assignment
    // destroys the previous one together with its thread.
    downloader = makeDownloader(limits);
    queue({"slow", "b"}, {"-", "-"});
    EXPECT_EQ(runToEnd(), PackageDownloader::kDownloadError);
    EXPECT_EQ(handedOver(), 0u);
    EXPECT_FALSE(exists(path("ChartData/V_Pkg/slow.000")));
    // The small file arrives in full but is removed too, as the package failed as a whole.
    EXPECT_FALSE(exists(path("ChartData/V_Pkg/b.000")));
  }
}

TEST_F(PackageDownloaderTest, RefusedPackagesEndWithADownloadError) {
  mirror.http.route("/pkg/a", {200, "data"});
  const struct {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> sums;
    std::string extra;
    const char* logged;
  } cases[] = {
      {"404", {"missing"}, {"-"}, "", "Unsuccessful"},
      {"checksum mismatch", {"a"}, {sha256("other")}, "", "Checksum mismatch"},
      {"checksum count", {"a", "a"}, {"-"}, "", "CheckSum amount"},
      {"no mirror", {"a"}, {"-"}, "Mirror=\n", "No mirror"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that a message from an earlier one cannot pass for this one's.
    logLines.clear();
    queue(c.files, c.sums, c.extra);
    EXPECT_EQ(runToEnd(), PackageDownloader::kDownloadError);
    EXPECT_EQ(handedOver(), 0u);
    EXPECT_TRUE(finishedFiles().empty());
    if (std::string(c.logged) != "Unsuccessful") {
      EXPECT_TRUE(logged(c.logged));
    }
    EXPECT_FALSE(exists(path("ChartData/V_Pkg/a")));
    EXPECT_FALSE(exists(path("ChartData/V_Pkg/missing")));
  }
}

TEST_F(PackageDownloaderTest, OnlyFilesWithADigestComeFromTheLanCacheAndOnlyIntactOnesAreKept) {
  // The cache is plain HTTP; the description's own mirror is the TLS one.
  std::mutex countMutex;
  // Written by the handlers on the servers' threads and read by the test, hence the mutex.
  std::map<std::string, int> cacheAsked, mirrorAsked;
  LoopbackHttpServer cache;
  const struct {
    const char* file;
    bool digest;
    int cacheStatus;
    const char* cacheBytes;
    int fromCache, fromMirror;
  } cases[] = {
      // Every try of the batch asks again; a file the cache failed goes to the mirror from then on.
      {"digest", true, 200, "right digest", 2, 0},
      {"no-digest", false, 200, "never asked", 0, 2},
      {"mismatch", true, 200, "wrong bytes", 1, 1},
      {"cache-404", true, 404, "not here", 1, 1},
  };
  std::vector<std::string> files, sums;
  for (const auto& c : cases) {
    const std::string name = c.file;
    const std::string right = std::string("right ") + c.file;
    const std::string served = c.cacheStatus == 200 && std::string(c.cacheBytes) == "right digest" ? right : c.cacheBytes;
    // The name, content and status are copied into the handler, since they belong to this pass of
    // the loop and the requests come later.
    cache.handle("/pkg/" + name, [&, name, served, status = c.cacheStatus](const std::string&) {
      std::lock_guard<std::mutex> l(countMutex);
      ++cacheAsked[name];
      return LoopbackHttpServer::Response{status, served};
    });
    mirror.http.handle("/pkg/" + name, [&, name, right](const std::string&) {
      std::lock_guard<std::mutex> l(countMutex);
      ++mirrorAsked[name];
      return LoopbackHttpServer::Response{200, right};
    });
    files.push_back(name);
    sums.push_back(c.digest ? sha256(right) : "-");
  }
  {
    auto lock = downloader->lock();
    // The override is a host with a port and no scheme; the downloader asks it over plain HTTP,
    // which is why only files with a digest may come from there.
    downloader->shared().mirrorOverride = "127.0.0.1:" + std::to_string(cache.port());
  }
  queue(files, sums);
  EXPECT_EQ(runToEnd(), PackageDownloader::kFinished);
  ASSERT_EQ(finishedFiles().size(), 4u);
  std::lock_guard<std::mutex> l(countMutex);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(cacheAsked[c.file], c.fromCache);
    EXPECT_EQ(mirrorAsked[c.file], c.fromMirror);
    // Whatever the cache served, the part files kept hold the right content, including the two
    // files it got wrong.
    EXPECT_EQ(readFile(path(std::string("ChartData/V_Pkg/") + c.file + ".000")), std::string("right ") + c.file);
  }
  const std::string cacheUrl = "http://127.0.0.1:" + std::to_string(cache.port()) + "/pkg/";
  EXPECT_TRUE(logged("LAN cache failed: " + cacheUrl + "mismatch"));
  EXPECT_TRUE(logged("LAN cache failed: " + cacheUrl + "cache-404"));
  // The search text includes the slash before the name, so a line about "no-digest" could not
  // match it by accident.
  EXPECT_FALSE(logged("LAN cache failed: " + cacheUrl + "digest"));
}

TEST_F(PackageDownloaderTest, AnUntrustedCertificateFailsBeforeAnyRequest) {
  // Replaces the certificate file that SetUp named. The self-signed mirror then fails the TLS
  // handshake, and the HTTP server behind it never sees a request, which the count of 0 confirms.
  setTrustedCertificateFileForTests("");
  mirror.http.route("/pkg/a", {200, "data"});
  queue({"a"}, {"-"});
  EXPECT_EQ(runToEnd(), PackageDownloader::kDownloadError);
  EXPECT_EQ(mirror.http.requestCount(), 0);
  EXPECT_TRUE(finishedFiles().empty());
}

TEST_F(PackageDownloaderTest, APartFileThatCannotBeWrittenIsAWriteError) {
  mirror.http.route("/pkg/a", {200, "data"});
  // A plain file in the place of the folder makes it impossible to create a part file below it.
  writeFile(path("ChartData/V_Pkg"), "a file where the package folder belongs");
  queue({"a"}, {"-"});
  EXPECT_EQ(runToEnd(), PackageDownloader::kWriteError);
  // A write error is retried like a failed transfer, up to three tries. None of them reaches the
  // server, so the part file must be opened before the request is sent.
  EXPECT_EQ(batchStarts.size(), 3u);
  EXPECT_EQ(mirror.http.requestCount(), 0);
  EXPECT_EQ(handedOver(), 0u);
}

TEST_F(PackageDownloaderTest, DestructionEndsARunningTransferAtOnce) {
  LoopbackHttpServer::Response hang;
  // The server accepts the request and then never answers, so only the downloader itself can end
  // the transfer.
  hang.hang = true;
  mirror.http.route("/pkg/slow", hang);
  queue({"slow"}, {"-"});
  {
    auto lock = downloader->lock();
    // runToEnd cannot be used here, as it would wait for a transfer that does not end. The thread
    // is released by hand instead.
    downloader->shared().upPause = false;
  }
  downloader->wake();
  // Waits until the request has reached the server; otherwise the downloader might be destroyed
  // before its transfer had begun, and the time measured would prove nothing.
  ASSERT_TRUE(waitUntil([this] { return mirror.http.requestCount() == 1; }));
  const auto begin = std::chrono::steady_clock::now();
  downloader.reset();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
  // Far below the 30 s stall limit that would otherwise end the transfer.
  EXPECT_LT(took.count(), 5.0);
  // An interrupted package is not marked as downloaded, so its description still counts as pending
  // when the folder is read again.
  EXPECT_EQ(IniFile(description("Pkg")).get("", "Downloaded"), "");
}

}  // namespace
