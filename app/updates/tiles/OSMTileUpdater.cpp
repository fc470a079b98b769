#include "OSMTileUpdater.h"

#include "FileUtils.h"
#include "ImageHeader.h"
#include "RegularFile.h"
#include "IniFile.h"
#include "RunForAllFiles.h"
#include "Threading.h"
#include "WebTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sys/stat.h>

namespace {

constexpr size_t kSlots = 20;
constexpr int kTries = 3;
// The finest level any tile server offers; a deeper key is a broken list line.
constexpr unsigned kMaxListedZoom = 22;
const char kFlagFile[] = "tileInfoDirty.ini";

bool endsWith(const std::string& s, const char* end) {
  const size_t n = std::strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

std::string slashEnded(const std::string& s) {
  return (s.empty() || s.back() == '/') ? s : s + "/";
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// A component read the way a formatted stream reads an integer: leading white space, a sign,
// digits up to the first other character; no number reads as 0, an overflow as the limit.
long long readComponent(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::strchr(" \t\n\v\f\r", text[i]) && text[i] != '\0') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    any = true;
    if (value > (LLONG_MAX - 9) / 10) return negative ? LLONG_MIN : LLONG_MAX;
    value = value * 10 + (text[i] - '0');
  }
  if (!any) return 0;
  return negative ? -value : value;
}

std::string tilePath(const std::string& folder, const OSMTileIndex& tile) { return folder + tileFileName(tile); }

void makeFolder(const std::string& path) { ::mkdir(path.c_str(), 0770); }

}  // namespace

TransferLimits tileTransferLimits() {
  TransferLimits limits;
  limits.connectTimeoutMs = 10000;
  // A tile is a few kilobytes: two minutes is plenty on a slow link, and a trickle is cut sooner
  // by the low-speed limit.
  limits.totalTimeoutMs = 120000;
  limits.maxBodyBytes = 8u << 20;  // only keeps a hostile server from filling the card
  limits.lowSpeedBytesPerSecond = 1000;
  limits.lowSpeedSeconds = 30;
  return limits;
}

std::string tileBaseAddress(const std::string& host, const std::string& key) {
  const std::string segment = key.empty() ? "q7t2venk81x" : key;
  if (host.empty()) return std::string();
  const auto plain = [](const std::string& text, const char* extra) {
    for (const char c : text) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::strchr(extra, c) != nullptr;
      if (!ok || c == '\0') return false;
    }
    return true;
  };
  // A host with "/", "@" or "?" would send the requests elsewhere.
  if (!plain(host, ".-:[]") || !plain(segment, "-_") ) {
    std::fprintf(stderr, "desktopConfig.ini: tileHost or tileKey is unusable; no map tile updates.\n");
    return std::string();
  }
  return "https://" + host + "/Data/tiles/" + segment + "/tiles/";
}

OSMTileIndex parseTileIndex(std::string_view path) {
  size_t end = path.size();
  while (end > 0 && !(path[end - 1] >= '0' && path[end - 1] <= '9')) --end;
  if (end == 0) return OSMTileIndex();
  // Components closed from the end: y, x, zoom.
  std::string_view parts[3];
  int closed = 0;
  size_t componentEnd = end;
  for (size_t i = end; i-- > 0;) {
    if (!isSeparator(path[i])) continue;
    parts[closed++] = path.substr(i + 1, componentEnd - i - 1);
    componentEnd = i;
    if (closed == 3) break;
  }
  // The start came first: what lies before the last separator met is the zoom.
  if (closed < 3) parts[2] = path.substr(0, componentEnd);
  const std::string_view& y = closed >= 1 ? parts[0] : std::string_view();
  const std::string_view& x = closed >= 2 ? parts[1] : std::string_view();
  return OSMTileIndex(uint32_t(readComponent(x)), uint32_t(readComponent(y)), uint8_t(readComponent(parts[2])));
}

bool isValidTileKey(const OSMTileIndex& tile) {
  if (tile.zoom > kMaxListedZoom) return false;
  const uint64_t n = uint64_t(1) << tile.zoom;
  return tile.x < n && tile.y < n;
}

TileDifference diffTiles(const std::set<OSMTileIndex>& required, const std::set<OSMTileIndex>& present) {
  TileDifference d;
  std::set_difference(present.begin(), present.end(), required.begin(), required.end(),
                      std::back_inserter(d.toDelete));
  std::set_difference(required.begin(), required.end(), present.begin(), present.end(),
                      std::back_inserter(d.toDownload));
  return d;
}

bool collectRequiredTiles(const std::string& infoFolder, std::set<OSMTileIndex>& out) {
  bool ok = true;
  size_t dropped = 0;
  runForAllFiles(
      infoFolder,
      [&](const std::string& file) {
        if (!ok || !endsWith(file, ".tl")) return;
        std::ifstream in;
        if (!openRegularFile(in, file)) {
          std::fprintf(stderr, "ERROR: Unable to read tile list %s\n", file.c_str());
          ok = false;
          return;
        }
        std::string line;
        while (std::getline(in, line)) {
          const OSMTileIndex tile = parseTileIndex(line);
          if (isValidTileKey(tile)) out.insert(out.end(), tile);
          else ++dropped;
        }
        if (in.bad()) {
          std::fprintf(stderr, "ERROR: Unable to read tile list %s\n", file.c_str());
          ok = false;
        }
      },
      false);
  if (dropped > 0) std::fprintf(stderr, "Tile lists: %zu lines name no tile and are skipped\n", dropped);
  return ok;
}

void collectPresentTiles(const std::string& tileFolder, std::set<OSMTileIndex>& out) {
  runForAllFiles(
      tileFolder,
      [&out](const std::string& file) {
        // A tile's temporary file (".<y>.png.tmp-XXXXXX") left by a run the process did not
        // live to end.
        const size_t slash = file.find_last_of('/');
        const std::string name = file.substr(slash == std::string::npos ? 0 : slash + 1);
        if (name.size() > 1 && name[0] == '.' && name.find(".png.tmp-") != std::string::npos) {
          std::remove(file.c_str());
          return;
        }
        if (!endsWith(file, ".png")) return;
        const OSMTileIndex tile = parseTileIndex(file);
        // Other files are not the updater's to manage.
        if (isValidTileKey(tile)) out.insert(out.end(), tile);
      },
      true);
}

class OSMTileUpdaterPrivate {
 public:
  OSMTileUpdaterPrivate(const std::string& tiles, const std::string& info, const std::string& url,
                        const TransferLimits& limits)
      : tileFolder(slashEnded(tiles)), infoFolder(slashEnded(info)), baseUrl(slashEnded(url)), limits(limits) {}

  static void* threadMainWrapper(void* self) {
    static_cast<OSMTileUpdaterPrivate*>(self)->threadMain();
    return nullptr;
  }
  void threadMain();
  static size_t write_callback(char* data, size_t size, size_t count, void* user);
  static int progressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  // Asks the worker to stop and aborts its transfers.
  void requestCancel() {
    std::lock_guard<std::mutex> l(mutex);
    cancelRequested = true;
    if (multi) curl_multi_wakeup(multi);
  }
  void joinWorker() {
    if (!threadStarted) return;
    pthread_join(thread, nullptr);
    threadStarted = false;
  }
  void notify() {
    if (!observer) return;
    TileUpdateProgress p;
    {
      std::lock_guard<std::mutex> l(mutex);
      p = {total, done, state};
    }
    observer(p);
  }

  struct Slot {
    OSMTileUpdaterPrivate* owner = nullptr;
    CURL* handle = nullptr;
    AtomicFileWriter writer;
    // The body's first bytes: the tile is stored only when they start a PNG of the tile size.
    std::string head;
    bool open = false;
    bool added = false;
  };

  std::string tileFolder;
  std::string infoFolder;
  std::string baseUrl;
  TransferLimits limits;
  Thread thread{};
  bool threadStarted = false;
  std::mutex mutex;
  bool cancelRequested = false;
  uint32_t total = 0;
  uint32_t done = 0;
  int state = OSMTileUpdater::IDLE;
  // The worker's multi handle while transfers may run, so a cancel can wake it (under the mutex).
  CURLM* multi = nullptr;
  // A tile of the batch could not be written (under the mutex). The state says so only once the
  // batch is put away: "write error" is a run's end.
  bool writeFailed = false;
  std::function<void(const TileUpdateProgress&)> observer;

 private:
  // False when the run stops (cancelled or failed); the flag then stays.
  bool download(const std::vector<OSMTileIndex>& tiles);
  // Enters a phase unless a cancel came; false when the run stops.
  bool enter(int phase, uint32_t newTotal);
  void finishRun();
};

bool OSMTileUpdaterPrivate::enter(int phase, uint32_t newTotal) {
  {
    std::lock_guard<std::mutex> l(mutex);
    if (cancelRequested) {
      state = OSMTileUpdater::IDLE;
      return false;
    }
    total = newTotal;
    done = 0;
    state = phase;
  }
  std::printf("update progress: state: %d\n", phase);
  std::fflush(stdout);
  notify();
  return true;
}

void OSMTileUpdaterPrivate::threadMain() {
  notify();
  TileDifference work;
  {
    std::set<OSMTileIndex> required;
    std::set<OSMTileIndex> present;
    if (!collectRequiredTiles(infoFolder, required)) {
      // Deleting by an incomplete list could wipe tiles still needed.
      {
        std::lock_guard<std::mutex> l(mutex);
        state = OSMTileUpdater::DOWNLOAD_ERROR;
      }
      notify();
      return;
    }
    collectPresentTiles(tileFolder, present);
    work = diffTiles(required, present);
  }
  if (!enter(OSMTileUpdater::DELETING, 0)) return notify();
  for (const OSMTileIndex& tile : work.toDelete) {
    const std::string path = tilePath(tileFolder, tile);
    std::printf("Deleting: %s\n", path.c_str());
    std::fflush(stdout);
    const int result = std::remove(path.c_str());
    if (result != 0) {
      std::fprintf(stderr, "ERROR: Unable to remove file: %s result: %d\n", path.c_str(), result);
      std::fflush(stderr);
    }
  }
  work.toDelete = {};
  if (work.toDownload.empty()) {
    // Nothing to fetch: the run ends here, unless a cancel came.
    std::lock_guard<std::mutex> l(mutex);
    if (cancelRequested) {
      state = OSMTileUpdater::IDLE;
      return;
    }
  } else if (!enter(OSMTileUpdater::DOWNLOADING, uint32_t(work.toDownload.size())) || !download(work.toDownload)) {
    return notify();
  }
  finishRun();
}

void OSMTileUpdaterPrivate::finishRun() {
  const std::string flagPath = infoFolder + kFlagFile;
  IniFile flag(flagPath);
  flag.set("", "dirty", "0");
  if (!flag.save(flagPath)) std::fprintf(stderr, "ERROR: Unable to save %s\n", flagPath.c_str());
  std::printf("update progress: state: %d\n", OSMTileUpdater::IDLE);
  std::fflush(stdout);
  {
    std::lock_guard<std::mutex> l(mutex);
    total = 0;
    done = 0;
    state = OSMTileUpdater::IDLE;
  }
  notify();
}

bool OSMTileUpdaterPrivate::download(const std::vector<OSMTileIndex>& tiles) {
  const size_t n = std::min(kSlots, tiles.size());
  std::vector<Slot> slots(n);
  CURLM* multiHandle = curl_multi_init();
  bool ready = multiHandle != nullptr;
  for (Slot& slot : slots) {
    slot.owner = this;
    slot.handle = curl_easy_init();
    ready = ready && slot.handle;
  }
  {
    std::lock_guard<std::mutex> l(mutex);
    multi = multiHandle;
    writeFailed = false;
  }
  auto release = [&](bool keep) {
    for (Slot& slot : slots) {
      if (slot.added) curl_multi_remove_handle(multiHandle, slot.handle);
      slot.added = false;
      if (!slot.open) continue;
      slot.open = false;
      if (!keep) {
        slot.writer.discard();
        continue;
      }
      const std::string refusal =
          checkImageHeader(reinterpret_cast<const unsigned char*>(slot.head.data()), slot.head.size(),
                           ImageLimits{kTilePixels, kTilePixels, true});
      if (!refusal.empty()) {
        // The tile stays missing; the next update asks for it again.
        std::fprintf(stderr, "Tile %s from the server refused: %s\n", slot.writer.target().c_str(),
                     refusal.c_str());
        slot.writer.discard();
        continue;
      }
      if (!slot.writer.finish()) {
        std::fprintf(stderr, "Error writing file %s\n", slot.writer.target().c_str());
        std::lock_guard<std::mutex> l(mutex);
        writeFailed = true;
      } else if (!slot.writer.commit(false)) {
        std::fprintf(stderr, "Error renaming to %s\n", slot.writer.target().c_str());
      }
    }
  };

  bool goOn = ready;
  if (!ready) {
    std::fprintf(stderr, "ERROR: No transfer handles for tile downloads.\n");
    std::lock_guard<std::mutex> l(mutex);
    state = OSMTileUpdater::DOWNLOAD_ERROR;
  }
  for (size_t first = 0; goOn && first < tiles.size(); first += n) {
    const size_t count = std::min(n, tiles.size() - first);
    for (int attempt = 0;; ++attempt) {
      std::printf("retryCount: %d\n", attempt);
      std::fflush(stdout);
      bool setupOk = true;
      for (size_t i = 0; i < count && setupOk; ++i) {
        const OSMTileIndex& tile = tiles[first + i];
        Slot& slot = slots[i];
        makeFolder(tileFolder + std::to_string(unsigned(tile.zoom)));
        makeFolder(tileFolder + std::to_string(unsigned(tile.zoom)) + "/" + std::to_string(tile.x));
        slot.head.clear();
        slot.open = slot.writer.open(tilePath(tileFolder, tile));
        if (!slot.open) {
          std::fprintf(stderr, "ERROR: Unable to write %s: %s\n", tilePath(tileFolder, tile).c_str(),
                       std::strerror(errno));
          std::lock_guard<std::mutex> l(mutex);
          writeFailed = true;
        }
        const std::string url = baseUrl + tileFileName(tile);
        CURL* h = slot.handle;
        curl_easy_reset(h);
        setupOk = setSecureTransferOptions(h, limits);
        curl_assert(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OSMTileUpdaterPrivate::write_callback));
        curl_assert(curl_easy_setopt(h, CURLOPT_WRITEDATA, &slot));
        curl_assert(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OSMTileUpdaterPrivate::progressCallback));
        curl_assert(curl_easy_setopt(h, CURLOPT_XFERINFODATA, this));
        curl_assert(curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L));
        setupOk = setupOk && curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK;
        std::printf("start downloading url: %s\n", url.c_str());
        std::fflush(stdout);
        slot.added = setupOk && curl_multi_add_handle(multiHandle, h) == CURLM_OK;
        setupOk = slot.added;
      }
      const bool ok = setupOk && performMultiBlocking(multiHandle);
      bool keep = false;
      bool retry = false;
      // A run's end is told only once its batch is put away: a caller that sees the final state
      // finds no part file of it left.
      bool failed = false, cancelled = false;
      {
        std::lock_guard<std::mutex> l(mutex);
        if (ok && writeFailed) {
          std::fprintf(stderr, "Error writing file\n");
          done += uint32_t(count);
          goOn = false;
        } else if (ok && cancelRequested) {
          done += uint32_t(count);
          cancelled = true;
          goOn = false;
        } else if (ok) {
          done += uint32_t(count);
          keep = true;
        } else if (attempt == kTries - 1) {
          failed = true;
          goOn = false;
        } else if (cancelRequested) {
          cancelled = true;
          goOn = false;
        } else if (writeFailed) {
          goOn = false;
        } else {
          retry = true;
        }
      }
      release(keep);
      {
        std::lock_guard<std::mutex> l(mutex);
        // A tile that could not be written or finished stops the run after its batch; a batch
        // that failed its last try is a download error whatever else went wrong.
        if (failed) {
          state = OSMTileUpdater::DOWNLOAD_ERROR;
        } else if (writeFailed) {
          state = OSMTileUpdater::WRITE_ERROR;
          goOn = false;
        } else if (cancelled) {
          state = std::max(state, int(OSMTileUpdater::IDLE));
        }
      }
      if (!retry) break;
    }
    notify();
  }
  {
    std::lock_guard<std::mutex> l(mutex);
    multi = nullptr;
  }
  for (Slot& slot : slots)
    if (slot.handle) curl_easy_cleanup(slot.handle);
  if (multiHandle) curl_multi_cleanup(multiHandle);
  return goOn;
}

size_t OSMTileUpdaterPrivate::write_callback(char* data, size_t size, size_t count, void* user) {
  const size_t bytes = size * count;
  if (bytes == 0) return 0;
  Slot* slot = static_cast<Slot*>(user);
  constexpr size_t kHeadBytes = 64;
  if (slot->head.size() < kHeadBytes) slot->head.append(data, std::min(bytes, kHeadBytes - slot->head.size()));
  if (!slot->open || !slot->writer.write(data, bytes)) {
    // The transfer runs on; the batch is not put in place.
    std::lock_guard<std::mutex> l(slot->owner->mutex);
    slot->owner->writeFailed = true;
  }
  return bytes;
}

int OSMTileUpdaterPrivate::progressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  OSMTileUpdaterPrivate* self = static_cast<OSMTileUpdaterPrivate*>(user);
  std::lock_guard<std::mutex> l(self->mutex);
  // Cancel and exit never wait for a whole batch.
  return self->cancelRequested ? 1 : 0;
}

OSMTileUpdater::OSMTileUpdater(const std::string& tileFolder, const std::string& infoFolder,
                               const std::string& baseUrl, const TransferLimits& limits)
    : d(std::make_unique<OSMTileUpdaterPrivate>(tileFolder, infoFolder, baseUrl.empty() ? "" : baseUrl, limits)) {
  // The tile folder usually lies in the information folder.
  if (!infoFolder.empty()) makeFolder(infoFolder);
  if (!tileFolder.empty()) makeFolder(tileFolder);
}

OSMTileUpdater::~OSMTileUpdater() {
  d->requestCancel();
  d->joinWorker();
}

bool OSMTileUpdater::hasServer() const { return !d->baseUrl.empty(); }

bool OSMTileUpdater::checkDirty() {
  return IniFile(d->infoFolder + kFlagFile).get("", "dirty") == "1";
}

void OSMTileUpdater::checkDirtyAndDownload() {
  {
    std::lock_guard<std::mutex> l(d->mutex);
    if (d->state < IDLE) return;
  }
  if (!hasServer() || !checkDirty()) return;
  // A worker that ended by itself is collected here.
  d->joinWorker();
  {
    std::lock_guard<std::mutex> l(d->mutex);
    d->cancelRequested = false;
    d->total = 0;
    d->done = 0;
    d->state = COLLECTING;
  }
  d->threadStarted = createThread(d->thread, &OSMTileUpdaterPrivate::threadMainWrapper, d.get(), true);
  if (!d->threadStarted) {
    std::lock_guard<std::mutex> l(d->mutex);
    d->state = IDLE;
  }
}

void OSMTileUpdater::cancel() {
  d->requestCancel();
  d->joinWorker();
}

TileUpdateProgress OSMTileUpdater::getProgress() {
  std::lock_guard<std::mutex> l(d->mutex);
  return {d->total, d->done, d->state};
}

void OSMTileUpdater::setProgressObserver(std::function<void(const TileUpdateProgress&)> observer) {
  d->observer = std::move(observer);
}
