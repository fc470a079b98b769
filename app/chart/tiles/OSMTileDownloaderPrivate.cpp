/*
 * Works through one tile queue at a time on a worker thread, using a single curl handle. start()
 * joins the previous thread, fills the worker's data and launches the new one; the worker walks
 * the queue and publishes its final state as its last step. For each tile a loop picks a mirror
 * and makes one request, and the outcome decides between another mirror, a timed retry, skipping
 * the tile and ending the run. An exit request is noticed in waits, in running transfers and
 * between tiles.
 */
#include "OSMTileDownloaderPrivate.h"

#include "FileUtils.h"
#include "Timing.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Indexed by the retries already made, so it needs kMaxRetries entries.
constexpr double kRetryWaits[] = {30.0, 60.0, 120.0};
constexpr int kMaxRetries = 3;
constexpr double kMaxRetryAfter = 600.0;
// The length of kAccessDenied, so comparing the collected head with that text tests how the body
// begins.
constexpr size_t kHeadBytes = 14;
const char kAccessDenied[] = "Access denied.";
const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// How often a wait looks at getSecs again (a test clock moves without waking anyone).
constexpr auto kWaitPoll = std::chrono::milliseconds(20);

// Creates one level, so parents must exist first. An existing folder counts as success, another
// kind of file at the path does not. errno is tested before stat, which may overwrite it.
bool makeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0770) == 0) return true;
  struct stat st;
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty file counts as missing, so its tile is fetched again.
bool hasContent(const std::string& path, long long& size) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
  size = (long long)st.st_size;
  return true;
}

bool isPng(const std::string& body) {
  return body.size() >= sizeof(kPngSignature) &&
         std::memcmp(body.data(), kPngSignature, sizeof(kPngSignature)) == 0;
}

}  // namespace

OSMTileDownloaderPrivate::OSMTileDownloaderPrivate(const TransferLimits& limits)
    : m_limits(limits) {}

OSMTileDownloaderPrivate::~OSMTileDownloaderPrivate() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exitRequest = true;
  }
  m_wake.notify_all();
  // The worker uses the members until it ends, so it must be joined before they are destroyed. A
  // thread that has already finished still needs the join to release it.
  if (m_threadStarted) pthread_join(m_thread, nullptr);
}

bool OSMTileDownloaderPrivate::start(const std::string& tileFolder,
                                     const std::vector<std::string>& mirrors,
                                     std::list<OSMTileIndex> queue) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == 1 || mirrors.empty()) return false;
  }
  // The previous run has set its final state and is leaving (or has left) its thread.
  if (m_threadStarted) {
    // After the join no other thread uses the queue, mirrors or folder, so they can be replaced
    // below without the lock.
    pthread_join(m_thread, nullptr);
    m_threadStarted = false;
  }
  m_queue = std::move(queue);
  m_mirrors.clear();
  for (const std::string& base : mirrors) {
    Mirror mirror;
    // The empty test comes first because back() needs at least one character.
    mirror.base = base.empty() || base.back() != '/' ? base + "/" : base;
    m_mirrors.push_back(mirror);
  }
  m_currentMirror = 0;
  m_tileFolder = tileFolder;
  {
    // Set before the thread exists: a worker that finishes at once would otherwise have its final
    // state overwritten with "running".
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exitRequest = false;
    m_progress = 0.0;
    m_state = 1;
  }
  m_threadStarted = createThread(m_thread, threadMainWrapper, this, true);
  // No worker will call finish(), so the final state is set here; otherwise later starts would be
  // refused.
  if (!m_threadStarted) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = 2;
    m_progress = 1.0;
  }
  return m_threadStarted;
}

int OSMTileDownloaderPrivate::getState() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_state;
}

double OSMTileDownloaderPrivate::getProgress() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_progress;
}

double OSMTileDownloaderPrivate::getWaitingUntil() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_waitingUntil;
}

void* OSMTileDownloaderPrivate::threadMainWrapper(void* self) {
  static_cast<OSMTileDownloaderPrivate*>(self)->threadMain();
  return nullptr;
}

void OSMTileDownloaderPrivate::threadMain() {
  // Each step runs only if the one before it succeeded.
  const bool failed = !setupCURL() || !makeFolder(m_tileFolder) || !runQueue();
  closeCURL();
  m_queue.clear();
  // Comes last, because a new start is accepted from here on; that start still joins this thread
  // before it touches the data.
  finish(failed);
}

bool OSMTileDownloaderPrivate::runQueue() {
  bool complete = true;
  // An empty queue skips the loop, so the division below has a total of at least 1, and the run
  // counts as complete.
  const size_t total = m_queue.size();
  size_t count = 0;
  for (const OSMTileIndex& tile : m_queue) {
    const std::string zoomFolder = m_tileFolder + std::to_string(unsigned(tile.zoom));
    const std::string columnFolder = zoomFolder + "/" + std::to_string(tile.x);
    const std::string path = m_tileFolder + tileFileName(tile);
    Outcome outcome = Outcome::Stored;
    long long size = 0;
    if (!makeFolder(zoomFolder) || !makeFolder(columnFolder)) {
      std::printf("cannot create the folder %s\n", columnFolder.c_str());
      outcome = Outcome::LocalError;
    } else if (hasContent(path, size)) {
      std::printf("already exists: %s (size: %lld)\n", path.c_str(), size);
    } else {
      outcome = downloadTile(tile, path);
    }
    ++count;
    // Asked for each tile, since a row of tiles already on disk never reaches a transfer or wait
    // that would notice the request.
    const bool exit = exitRequested() || outcome == Outcome::Exit;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Counts skipped tiles too: the third of four tiles gives 0.75 whether it was stored or not.
      m_progress = double(count) / double(total);
    }
    std::printf("running: %d cnt: %zu totalCnt: %zu\n", exit ? 0 : 1, count, total);
    std::fflush(stdout);
    // A skipped tile marks the run as incomplete, but the tiles after it are still tried.
    if (outcome != Outcome::Stored) complete = false;
    // A local write error or a run without any mirror left cannot get further.
    if (exit || outcome == Outcome::LocalError || outcome == Outcome::NoMirror) return false;
  }
  return complete;
}

void OSMTileDownloaderPrivate::finish(bool failed) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_state = failed ? 2 : 0;
  m_progress = 1.0;
  m_waitingUntil = 0.0;
}

bool OSMTileDownloaderPrivate::setupCURL() {
  m_curl = curl_easy_init();
  std::string error;
  // The options stay on the handle, so each transfer sets just its URL and curl can reuse an open
  // connection. Curl calls the progress function only while NOPROGRESS is 0; without that an exit
  // request could not break off a transfer. The low speed pair gives up below 30 bytes per second
  // for 30 seconds.
  if (m_curl == nullptr || !setSecureTransferOptions(m_curl, m_limits, &error) ||
      curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, write_callback) != CURLE_OK ||
      curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this) != CURLE_OK ||
      curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L) != CURLE_OK ||
      curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, transferProgress) != CURLE_OK ||
      curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this) != CURLE_OK ||
      // A server that trickles is given up like one that is silent.
      curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 30L) != CURLE_OK ||
      curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, 30L) != CURLE_OK) {
    std::printf("tile download: no transfer handle %s\n", error.c_str());
    closeCURL();
    return false;
  }
  return true;
}

void OSMTileDownloaderPrivate::closeCURL() {
  if (m_curl != nullptr) curl_easy_cleanup(m_curl);
  m_curl = nullptr;
}

// Searches in a circle, beginning with the current mirror itself: with three mirrors, current 2
// and mirror 2 retired, it returns 0 if that one is active. The current index is not changed, so a
// mirror that delivers is used again for the next tile.
int OSMTileDownloaderPrivate::nextActiveMirror() const {
  const size_t n = m_mirrors.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t m = (m_currentMirror + i) % n;
    if (!m_mirrors[m].retired) return int(m);
  }
  return -1;
}

// Every mirror refused: one that named when to come back is asked again then (it counts as a
// retry of the tile), otherwise no tile can be fetched any more.
bool OSMTileDownloaderPrivate::reactivateMirror(int retries, Outcome& outcome) {
  Mirror* earliest = nullptr;
  for (Mirror& mirror : m_mirrors) {
    // Called when all mirrors are retired, so each has a time set by its refusal; an infinite one
    // is passed over.
    if (std::isfinite(mirror.comeBackAt) &&
        (!earliest || mirror.comeBackAt < earliest->comeBackAt)) {
      earliest = &mirror;
    }
  }
  if (earliest == nullptr || retries >= kMaxRetries) {
    outcome = Outcome::NoMirror;
    return false;
  }
  // Returns at once when the time has already passed.
  if (!waitUntil(earliest->comeBackAt)) {
    outcome = Outcome::Exit;
    return false;
  }
  earliest->retired = false;
  earliest->comeBackAt = 0.0;
  return true;
}

OSMTileDownloaderPrivate::Outcome OSMTileDownloaderPrivate::downloadTile(const OSMTileIndex& tile,
                                                                         const std::string& path) {
  int retries = 0;
  int lastMirror = -1;
  for (;;) {
    const int m = nextActiveMirror();
    if (m < 0) {
      Outcome outcome;
      if (!reactivateMirror(retries, outcome)) return outcome;
      ++retries;
      continue;
    }
    if (m != lastMirror) std::printf("choosing mirror: %s\n", m_mirrors[m].base.c_str());
    lastMirror = m;
    const Outcome outcome = transfer(m_mirrors[m].base + tileFileName(tile), path, m_mirrors[m]);
    // Stored, LocalError and Exit settle the tile; the other two lead to another mirror.
    if (outcome != Outcome::Failed && outcome != Outcome::Denied) return outcome;
    // The next try goes to the next mirror.
    m_currentMirror = (size_t(m) + 1) % m_mirrors.size();
    // A refusal costs no wait and no retry. The loop still ends, because each refusal retires a
    // mirror and each reactivation uses up a retry.
    if (outcome == Outcome::Denied) continue;
    // Without reactivations a tile gets four tries, with waits of 30, 60 and 120 seconds between
    // them. Reactivations draw on the same count.
    if (retries >= kMaxRetries) {
      std::printf("Download error: giving up %s\n", path.c_str());
      return Outcome::Skipped;
    }
    std::printf("Download error: Retry with new agent/mirror.\n");
    std::fflush(stdout);
    if (!waitUntil(getSecs() + kRetryWaits[retries])) return Outcome::Exit;
    ++retries;
  }
}

OSMTileDownloaderPrivate::Outcome OSMTileDownloaderPrivate::transfer(const std::string& url,
                                                                     const std::string& path,
                                                                     Mirror& mirror) {
  // The write callback appends to both, so leftovers of the previous response would mix with this
  // one.
  m_responseHead.clear();
  m_body.clear();
  std::printf("downloading: %s -> %s\n", path.c_str(), url.c_str());
  std::fflush(stdout);
  CURLcode code = curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
  if (code == CURLE_OK) code = curl_easy_perform(m_curl);
  // Comes before the result is judged, because a transfer broken off by the exit request would
  // otherwise look like a mirror failure.
  if (exitRequested()) return Outcome::Exit;
  // Stays 0 when no response arrived.
  long status = 0;
  curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);

  // Tested before the curl code and the status, so the refusal text counts even when it comes with
  // status 200 or the transfer broke off after it.
  if (m_responseHead == kAccessDenied || status == 403 || status == 429) {
    curl_off_t retryAfter = 0;
    if (status != 429 || curl_easy_getinfo(m_curl, CURLINFO_RETRY_AFTER, &retryAfter) != CURLE_OK) {
      retryAfter = 0;
    }
    // At time 1000 a 429 with a wait of 120 seconds sets 1120. A missing wait, one of 900 seconds,
    // or a 403 sets infinity, which keeps the mirror out for the rest of the run.
    mirror.retired = true;
    mirror.comeBackAt = retryAfter > 0 && double(retryAfter) <= kMaxRetryAfter
                            ? getSecs() + double(retryAfter)
                            : std::numeric_limits<double>::infinity();
    std::printf("mirror refused (status %ld): %s\n", status, mirror.base.c_str());
    return Outcome::Denied;
  }
  if (code != CURLE_OK || status != 200 || !isPng(m_body)) {
    std::printf("no tile from %s: %s, status %ld%s\n", url.c_str(), curl_easy_strerror(code),
                status, code == CURLE_OK && status == 200 ? ", not a PNG image" : "");
    return Outcome::Failed;
  }

  AtomicFileWriter writer;
  if (!writer.open(path) || !writer.write(m_body.data(), m_body.size()) || !writer.finish() ||
      !writer.commit(false)) {
    std::printf("cannot write %s\n", path.c_str());
    return Outcome::LocalError;  // the writer removes its temporary file
  }
  return Outcome::Stored;
}

bool OSMTileDownloaderPrivate::waitUntil(double until) {
  // wait_for releases the lock while it sleeps, so the getters and the destructor are not held up
  // by a long wait.
  std::unique_lock<std::mutex> lock(m_mutex);
  m_waitingUntil = until;
  while (!m_exitRequest && getSecs() < until) m_wake.wait_for(lock, kWaitPoll);
  m_waitingUntil = 0.0;
  return !m_exitRequest;
}

bool OSMTileDownloaderPrivate::exitRequested() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_exitRequest;
}

size_t OSMTileDownloaderPrivate::write_callback(char* data, size_t size, size_t count, void* self) {
  auto* d = static_cast<OSMTileDownloaderPrivate*>(self);
  // Checks by division that size * count fits, since a wrapped product would misstate the length
  // of the data.
  if (size != 1 && count != 0 && size > std::numeric_limits<size_t>::max() / count) return 0;
  const size_t bytes = size * count;
  if (bytes == 0) return 0;
  // The head may arrive in pieces: after a first piece of 5 bytes, the next adds at most 9. It is
  // filled before the size limit is checked, so it is there even when the body is rejected.
  if (d->m_responseHead.size() < kHeadBytes) {
    d->m_responseHead.append(data, std::min(bytes, kHeadBytes - d->m_responseHead.size()));
  }
  // Returning a number other than the bytes received makes curl end the transfer with an error, so
  // an oversized body is treated as a failed try.
  if (d->m_body.size() + bytes > d->m_limits.maxBodyBytes) {
    return 0;  // stops the transfer
  }
  d->m_body.append(data, bytes);
  return bytes;
}

int OSMTileDownloaderPrivate::transferProgress(void* self, curl_off_t, curl_off_t, curl_off_t,
                                               curl_off_t) {
  // Non-zero aborts the transfer: the owner is going away.
  return static_cast<OSMTileDownloaderPrivate*>(self)->exitRequested() ? 1 : 0;
}
