#ifndef OSMTILEDOWNLOADERPRIVATE_H_INCLUDED
#define OSMTILEDOWNLOADERPRIVATE_H_INCLUDED

#include "OSMTileIndex.h"
#include "Threading.h"
#include "WebTransfer.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <vector>

// The worker of OSMTileDownloader and what it shares with the caller: the queue, mirrors and
// folder are set by start() before the worker runs and used only by it afterwards; the exit
// request, state, progress and wait time are shared under the lock.
class OSMTileDownloaderPrivate {
 public:
  explicit OSMTileDownloaderPrivate(const TransferLimits& limits);
  // Asks the worker to stop, wakes it and joins it.
  ~OSMTileDownloaderPrivate();
  OSMTileDownloaderPrivate(const OSMTileDownloaderPrivate&) = delete;
  OSMTileDownloaderPrivate& operator=(const OSMTileDownloaderPrivate&) = delete;

  // Starts the worker on `queue` unless one runs (false then, nothing changed). `tileFolder`
  // ends with "/"; the mirrors are checked by the caller.
  bool start(const std::string& tileFolder, const std::vector<std::string>& mirrors,
             std::list<OSMTileIndex> queue);
  int getState() const;
  double getProgress() const;
  double getWaitingUntil() const;

 private:
  struct Mirror {
    std::string base;  // ends with "/"
    bool retired = false;
    // When a retired mirror may be asked again; infinite when never in this run.
    double comeBackAt = 0.0;
  };
  enum class Outcome { Stored, Skipped, Denied, Failed, LocalError, NoMirror, Exit };

  static void* threadMainWrapper(void* self);
  void threadMain();
  // Fetches the queue; false when a tile is missing afterwards or the run was cut short.
  bool runQueue();
  bool setupCURL();
  void closeCURL();
  Outcome downloadTile(const OSMTileIndex& tile, const std::string& path);
  Outcome transfer(const std::string& url, const std::string& path, Mirror& mirror);
  int nextActiveMirror() const;
  bool reactivateMirror(int retries, Outcome& outcome);
  // Waits on getSecs until `until`; false when an exit was requested.
  bool waitUntil(double until);
  bool exitRequested() const;
  void finish(bool failed);

  static size_t write_callback(char* data, size_t size, size_t count, void* self);
  static int transferProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  const TransferLimits m_limits;
  Thread m_thread{};
  bool m_threadStarted = false;

  // Worker's own (set by start before the worker runs).
  std::list<OSMTileIndex> m_queue;
  std::vector<Mirror> m_mirrors;
  size_t m_currentMirror = 0;
  std::string m_tileFolder;
  CURL* m_curl = nullptr;
  std::string m_responseHead;  // the first 14 bytes of the current body
  std::string m_body;

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_exitRequest = false;
  int m_state = 0;
  double m_progress = 1.0;
  double m_waitingUntil = 0.0;
};

#endif
