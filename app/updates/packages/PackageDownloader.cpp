#include "PackageDownloader.h"

#include "IniFile.h"
#include "SHA256.h"
#include "StringUtils.h"
#include "Timing.h"
#include "WebTransfer.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <sys/stat.h>

namespace {

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool downloadFileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// A checksum entry of 64 hex digits is the file's SHA-256 (lower case returned); other forms are
// not checked (empty returned).
std::string sha256Of(const std::string& entry) {
  if (entry.size() != 64) return std::string();
  std::string hex;
  for (const char c : entry) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::string();
    hex += char(std::tolower(static_cast<unsigned char>(c)));
  }
  return hex;
}

std::string toHex(const unsigned char* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

}  // namespace

TransferLimits packageTransferLimits() {
  TransferLimits limits;
  limits.connectTimeoutMs = 10000;
  // A slow link may take long over a large file, but not for ever: a trickle is cut by the
  // low-speed limit, and no file takes more than four hours.
  limits.totalTimeoutMs = 4L * 3600L * 1000L;
  limits.maxBodyBytes = uint64_t(16) << 30;  // only keeps a hostile server from filling the disk
  limits.lowSpeedBytesPerSecond = 1000;
  limits.lowSpeedSeconds = 30;
  return limits;
}

struct PackageDownloader::Batch {
  Slot* slots = nullptr;
  double baseProgress = 0;
  double fileWeight = 0;
  int slotCount = 0;
};

struct PackageDownloader::Slot {
  PackageDownloader* owner = nullptr;
  Batch* batch = nullptr;
  CURL* handle = nullptr;
  FILE* file = nullptr;
  std::string partPath;
  std::string url;
  std::string expectedSha;
  SHA256 sha;
  double fraction = 0;
  bool added = false;
  // The file's index in the package, whether it came from the LAN cache, and whether its bytes
  // matched the digest (true where there is none).
  size_t fileIndex = 0;
  bool fromCache = false;
  bool digestMatched = true;

  bool open(const std::string& path) {
    partPath = path;
    file = std::fopen(path.c_str(), "wb");
    return file != nullptr;
  }
  // False when the file's bytes may not all be on disk.
  bool close() {
    bool ok = true;
    if (file) ok = std::fclose(file) == 0;
    file = nullptr;
    return ok;
  }
};

// The thread's libcurl handles and slots, made once and reused for every file.
class PackageDownloader::Transfers {
 public:
  explicit Transfers(PackageDownloader* owner) : owner(owner) {
    multi = curl_multi_init();
    batch.slots = slots;
    for (Slot& slot : slots) {
      slot.owner = owner;
      slot.batch = &batch;
      slot.handle = curl_easy_init();
    }
    std::lock_guard<std::mutex> lock(owner->mutex);
    owner->multiHandle = multi;
  }
  ~Transfers() {
    release();
    {
      std::lock_guard<std::mutex> lock(owner->mutex);
      owner->multiHandle = nullptr;
    }
    if (multi) curl_multi_cleanup(multi);
    for (Slot& slot : slots)
      if (slot.handle) curl_easy_cleanup(slot.handle);
  }
  bool ready() const {
    if (!multi) return false;
    for (const Slot& slot : slots)
      if (!slot.handle) return false;
    return true;
  }
  // Prepares slot `i` for a transfer into its open file.
  bool add(int i, const std::string& url, const std::string& expectedSha) {
    Slot& slot = slots[i];
    slot.url = url;
    slot.expectedSha = expectedSha;
    slot.sha.init();
    slot.fraction = 0;
    CURL* h = slot.handle;
    curl_easy_reset(h);
    if (!setSecureTransferOptions(h, owner->env.limits)) return false;
    curl_assert(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &PackageDownloader::writeCallback));
    curl_assert(curl_easy_setopt(h, CURLOPT_WRITEDATA, &slot));
    curl_assert(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &PackageDownloader::progressCallback));
    curl_assert(curl_easy_setopt(h, CURLOPT_XFERINFODATA, &slot));
    curl_assert(curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L));
    if (curl_easy_setopt(h, CURLOPT_URL, url.c_str()) != CURLE_OK) return false;
    slot.added = curl_multi_add_handle(multi, h) == CURLM_OK;
    return slot.added;
  }
  // Removes every used slot's handle and closes its file; false when a file failed to close.
  bool release() {
    bool ok = true;
    for (Slot& slot : slots) {
      if (slot.added) curl_multi_remove_handle(multi, slot.handle);
      slot.added = false;
      if (slot.file) ok = slot.close() && ok;
    }
    return ok;
  }
  void removePartFiles(int used) {
    for (int i = 0; i < used; ++i)
      if (!slots[i].partPath.empty()) std::remove(slots[i].partPath.c_str());
  }
  // Ends the digests of the used slots; afterwards each slot knows whether its bytes matched.
  void finishDigests(int used) {
    for (int i = 0; i < used; ++i) {
      Slot& slot = slots[i];
      slot.digestMatched = true;
      if (slot.expectedSha.empty()) continue;
      unsigned char digest[SHA256::DIGEST_SIZE];
      slot.sha.final(digest);
      slot.digestMatched = toHex(digest, sizeof digest) == slot.expectedSha;
    }
  }
  // Whether every transfer's bytes match its SHA-256 entry (where it has one).
  bool checksumsMatch(int used, const PackageLog& log) const {
    bool ok = true;
    for (int i = 0; i < used; ++i) {
      if (slots[i].digestMatched) continue;
      if (log) log("ERROR: Checksum mismatch of " + slots[i].url + "\n");
      ok = false;
    }
    return ok;
  }
  // The files of this try that the cache did not deliver intact; the mirror serves them next.
  void collectCacheMisses(int used, std::set<size_t>& misses, const PackageLog& log) const {
    for (int i = 0; i < used; ++i) {
      const Slot& slot = slots[i];
      if (!slot.fromCache) continue;
      long status = 0;
      curl_easy_getinfo(slot.handle, CURLINFO_RESPONSE_CODE, &status);
      if (slot.digestMatched && status >= 200 && status <= 299) continue;
      misses.insert(slot.fileIndex);
      if (log) log("LAN cache failed: " + slot.url + " (status " + std::to_string(status) + "); the mirror serves it\n");
    }
  }

  PackageDownloader* owner;
  CURLM* multi = nullptr;
  Slot slots[kSlots];
  Batch batch;
};

PackageDownloader::PackageDownloader(Environment environment) : env(std::move(environment)) {}

PackageDownloader::~PackageDownloader() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    mustExit = true;
    // A transfer waiting for data is woken; its progress callback then aborts it.
    if (multiHandle) curl_multi_wakeup(multiHandle);
  }
  wakeUp.notify_all();
  if (thread.joinable()) thread.join();
}

bool PackageDownloader::start() {
  if (thread.joinable()) return true;
  try {
    thread = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void PackageDownloader::run() {
  Transfers transfers(this);
  if (!transfers.ready()) {
    if (env.log) env.log("ERROR: No transfer handles for package downloads.\n");
    return;
  }
  for (;;) {
    {
      std::unique_lock<std::mutex> l(mutex);
      wakeUp.wait_for(l, std::chrono::milliseconds(env.idleWaitMs),
                      [this] { return mustExit || (!state.upPause && !state.toUpgrade.empty()); });
      if (mustExit) return;
      if (state.upPause || state.toUpgrade.empty()) continue;
      state.inProgress = std::make_unique<QueuedPackage>(std::move(state.toUpgrade.front()));
      state.toUpgrade.pop_front();
    }
    runPackage(transfers);
    if (mustExit) return;
  }
}

void PackageDownloader::fail(int newState, const std::string& why) {
  if (env.log) env.log(why);
  std::lock_guard<std::mutex> l(mutex);
  state.downloadState = newState;
  state.checksumMismatch = false;
}

void PackageDownloader::endPackage(bool handOver) {
  std::lock_guard<std::mutex> l(mutex);
  if (handOver && state.downloadState == kFinished) {
    state.finishedPackages.push_back(std::move(*state.inProgress));
  } else {
    // No new package starts before the main thread has shown the error and rebuilt the queue.
    state.upPause = true;
  }
  state.inProgress.reset();
}

void PackageDownloader::runPackage(Transfers& transfers) {
  IniFile description;
  std::string path;
  std::string mirrorOverride;
  {
    std::lock_guard<std::mutex> l(mutex);
    description = *state.inProgress->description;
    path = state.inProgress->path;
    state.isTerrainUpgrading = description.get("", "Type") == "TERRAIN";
    mirrorOverride = state.mirrorOverride;
    state.currentPkgProgress = 0;
  }
  PackageTarget target;
  // The update manager refuses such descriptions as they arrive; one from an earlier run may
  // still be queued.
  const std::string problem =
      checkDownloadableDescription(packageNameOfPath(path), description, env.storage, &target);
  if (!problem.empty()) {
    fail(kDownloadError, "ERROR: Package " + path + " refused: " + problem + "\n");
    endPackage(false);
    return;
  }
  if (target.packageFolder != target.storageFolder) env.storage.mkdir(target.packageFolder);

  static thread_local std::mt19937 random{std::random_device{}()};
  const size_t index = std::uniform_int_distribution<size_t>(0, target.mirrors.size() - 1)(random);
  std::string mirror;
  std::string prefix;
  if (index < target.mirrorPrefixes.size()) {
    mirror = target.mirrors[index];
    prefix = target.mirrorPrefixes[index];
  }
  std::printf("finalMirror: %s\n", mirrorOverride.empty() ? mirror.c_str() : mirrorOverride.c_str());
  {
    std::lock_guard<std::mutex> l(mutex);
    state.lastSpeedMeasureBytes = 0;
    state.speedFilter.reset(0.0);
    state.lastSpeedMeasureTime = getSecs();
  }
  if (!fetchFiles(transfers, target, mirror, prefix, mirrorOverride)) return;
  endPackage(true);
}

bool PackageDownloader::fetchFiles(Transfers& transfers, const PackageTarget& target, const std::string& mirror,
                                   const std::string& prefix, const std::string& cacheHost) {
  const size_t total = target.fileNames.size();
  size_t done = 0;
  std::set<size_t> cacheMisses;
  while (done < total) {
    bool batchDone = false;
    size_t next = done;
    for (int attempt = 0; attempt < kTries && !batchDone; ++attempt) {
      {
        std::lock_guard<std::mutex> l(mutex);
        state.currentPkgProgress = double(done) / double(total);
        if (mustExit) return false;
        state.downloadState = kDownloading;
      }
      if (env.batchStarting) env.batchStarting(done, total);
      Batch& batch = transfers.batch;
      batch.baseProgress = double(done) / double(total);
      batch.fileWeight = 1.0 / double(total);
      batch.slotCount = 0;

      int used = 0;
      bool openFailed = false;
      bool setupFailed = false;
      next = done;
      while (used < kSlots && next < total) {
        const std::string finalPath = target.finalPath(next);
        if (endsWith(finalPath, "terr") && downloadFileExists(finalPath)) {
          std::printf("File already exists: %s\n", finalPath.c_str());
          ++next;
          continue;
        }
        Slot& slot = transfers.slots[used];
        ++used;
        // Nothing of an earlier try may be judged again if this slot never starts.
        slot.fromCache = false;
        slot.expectedSha.clear();
        if (!slot.open(finalPath + ".000")) {
          openFailed = true;
          break;
        }
        // Only bytes the digest from the verified description vouches for may come over plain HTTP.
        const std::string digest = sha256Of(target.checkSums[next]);
        slot.fileIndex = next;
        slot.fromCache = !cacheHost.empty() && !digest.empty() && cacheMisses.count(next) == 0;
        const std::string url = (slot.fromCache ? "http://" + cacheHost : "https://" + mirror) + prefix +
                                target.fileNames[next] + target.suffix;
        std::printf("start downloading: %s\n", url.c_str());
        if (!transfers.add(used - 1, url, digest)) {
          setupFailed = true;
          break;
        }
        ++next;
      }
      {
        std::lock_guard<std::mutex> l(mutex);
        batch.slotCount = used;
      }
      bool ok = !openFailed && !setupFailed;
      if (ok && used > 0) ok = performMultiBlocking(transfers.multi);
      ok = transfers.release() && ok;
      transfers.finishDigests(used);
      transfers.collectCacheMisses(used, cacheMisses, env.log);
      bool mismatch = false;
      if (ok) {
        ok = transfers.checksumsMatch(used, env.log);
        mismatch = !ok;
      }
      // A try that failed or was cut off leaves no part file; the next try starts afresh.
      if (!ok || mustExit) transfers.removePartFiles(used);
      if (mustExit) return false;
      if (!ok) {
        std::printf("Unsuccessful transfer #%d\n", attempt);
        if (attempt == kTries - 1) {
          std::lock_guard<std::mutex> l(mutex);
          state.downloadState = openFailed ? kWriteError : kDownloadError;
          state.checksumMismatch = mismatch;
        }
        continue;
      }
      std::lock_guard<std::mutex> l(mutex);
      if (state.downloadState == kWriteError || state.downloadState == kDownloadError) return true;
      state.downloadState = kFinished;
      for (int i = 0; i < used; ++i) state.finishedFile.push_back(transfers.slots[i].partPath);
      if (used > 0 && state.isTerrainUpgrading) state.finishedTerrainFiles = true;
      batchDone = true;
    }
    if (!batchDone) return true;
    done = next;
  }
  return true;
}

size_t PackageDownloader::writeCallback(char* data, size_t size, size_t count, void* slotPointer) {
  Slot* slot = static_cast<Slot*>(slotPointer);
  const size_t bytes = size * count;
  if (bytes == 0) return 0;
  PackageDownloader* self = slot->owner;
  if (!slot->file || std::fwrite(data, 1, bytes, slot->file) != bytes) {
    std::lock_guard<std::mutex> l(self->mutex);
    self->state.downloadState = kWriteError;
    return 0;  // libcurl ends the transfer with a write error
  }
  slot->sha.update(reinterpret_cast<const unsigned char*>(data), uint32_t(bytes));
  const double now = getSecs();
  std::lock_guard<std::mutex> l(self->mutex);
  Shared& s = self->state;
  s.lastSpeedMeasureBytes += bytes;
  const double elapsed = now - s.lastSpeedMeasureTime;
  if (elapsed > 0.1 && s.lastSpeedMeasureBytes > 100) {
    s.speedFilter.update(double(s.lastSpeedMeasureBytes) / elapsed, now);
    s.lastSpeedMeasureBytes = 0;
    s.lastSpeedMeasureTime = now;
  }
  return bytes;
}

int PackageDownloader::progressCallback(void* slotPointer, curl_off_t total, curl_off_t now, curl_off_t,
                                        curl_off_t) {
  Slot* slot = static_cast<Slot*>(slotPointer);
  PackageDownloader* self = slot->owner;
  const Batch& batch = *slot->batch;
  std::lock_guard<std::mutex> l(self->mutex);
  if (total > 1) {
    slot->fraction = double(now) / double(total) * batch.fileWeight;
    double progress = batch.baseProgress;
    for (int i = 0; i < batch.slotCount; ++i) progress += batch.slots[i].fraction;
    self->state.currentPkgProgress = progress;
  }
  // Exit never waits for a batch; a write error ends the other transfers of the batch.
  return (self->mustExit || self->state.downloadState == kWriteError) ? 1 : 0;
}
