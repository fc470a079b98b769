#ifndef PACKAGEDOWNLOADER_H_INCLUDED
#define PACKAGEDOWNLOADER_H_INCLUDED

// The package download thread: fetches the files of queued packages over HTTPS, up to 20 at a
// time, into part files (final path + ".000") and hands finished files and packages to the main
// thread, which installs them. Everything it shares with the main thread is in Shared, under
// the one mutex.

#include "EfficientLowPassFilter.h"
#include "PackageLists.h"
#include "PackageTarget.h"

#include "WebTransfer.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The bounds of one package file's transfer.
TransferLimits packageTransferLimits();

class PackageDownloader {
 public:
  enum State { kDownloading = 0, kFinished = 1, kWriteError = 2, kDownloadError = 3 };
  static constexpr int kSlots = 20;
  static constexpr int kTries = 3;

  struct Environment {
    PackageStorage storage;
    // Log file and console.
    PackageLog log;
    // How long the idle thread waits before it looks at the queue again (it is also woken).
    int idleWaitMs = 1000;
    // Told on the thread at the start of every try of a batch, with the files done and the total.
    std::function<void(size_t done, size_t total)> batchStarting;
    // Bounds of every file's transfer.
    TransferLimits limits = packageTransferLimits();
  };

  struct Shared {
    // Packages waiting; the front one starts next.
    PackageQueue toUpgrade;
    // The package in transfer, moved out of the queue by the thread, which alone lets it go.
    std::unique_ptr<QueuedPackage> inProgress;
    PackageQueue finishedPackages;
    std::vector<std::string> finishedFile;
    int downloadState = kFinished;
    // With kDownloadError: the last try failed because a file did not match its checksum.
    bool checksumMismatch = false;
    double currentPkgProgress = 0;
    bool upPause = true;
    bool isTerrainUpgrading = false;
    // Some of `finishedFile` are terrain files: kept until they are installed, since the thread
    // may already be on the next package by then.
    bool finishedTerrainFiles = false;
    // Host of a package cache on the local network; when set, the files with a SHA-256 digest
    // come from it over plain HTTP (read when a package starts).
    std::string mirrorOverride;
    // Bytes per second over all transfers; an old value weighs 0.33 after one second.
    EfficientLowPassFilter<double, double> speedFilter{0.33, 1.0, 0.001, 0.0};
    uint64_t lastSpeedMeasureBytes = 0;
    double lastSpeedMeasureTime = 0;

    // Packages queued or in transfer.
    size_t pending() const { return toUpgrade.size() + (inProgress ? 1 : 0); }
  };

  explicit PackageDownloader(Environment environment);
  // Ends running transfers through their progress callbacks and joins the thread.
  ~PackageDownloader();
  PackageDownloader(const PackageDownloader&) = delete;
  PackageDownloader& operator=(const PackageDownloader&) = delete;

  // Starts the thread; it idles while upPause is set.
  bool start();

  // The shared state is read and written only while the lock is held.
  std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex); }
  Shared& shared() { return state; }
  // Makes the idle thread look at the queue now (after a resume).
  void wake() { wakeUp.notify_all(); }

 private:
  struct Slot;
  struct Batch;
  class Transfers;

  void run();
  void runPackage(Transfers& transfers);
  // False when the thread must end.
  // Files with a SHA-256 entry come from `cacheHost` over plain HTTP when it is set, until the
  // cache fails one of them; that one and the others come from the mirror over HTTPS.
  bool fetchFiles(Transfers& transfers, const PackageTarget& target, const std::string& mirror,
                  const std::string& prefix, const std::string& cacheHost);
  void endPackage(bool handOver);
  void fail(int newState, const std::string& why);

  static size_t writeCallback(char* data, size_t size, size_t count, void* slot);
  static int progressCallback(void* slot, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);

  Environment env;
  std::mutex mutex;
  std::condition_variable wakeUp;
  Shared state;
  std::atomic<bool> mustExit{false};
  // The thread's multi handle while it exists (under the mutex), so the destructor can wake it.
  CURLM* multiHandle = nullptr;
  std::thread thread;
};

#endif
