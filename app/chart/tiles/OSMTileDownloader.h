#ifndef OSMTILEDOWNLOADER_H_INCLUDED
#define OSMTILEDOWNLOADER_H_INCLUDED

#include "ChartPosition.h"
#include "WebTransfer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OSMTileDownloaderPrivate;

// Fetches every map tile of a rectangle, all levels up to a maximum, from tile mirrors into a
// tile folder (<folder>/<zoom>/<x>/<y>.png) on a worker thread of its own, skipping the tiles the
// content table marks uniform and the tiles already on disk. The caller polls state and progress.
//
// Mirrors are tried in the caller's order. A mirror that refuses ("Access denied.", 403, 429) is
// not asked again in the run; one whose 429 named a Retry-After of at most 10 minutes is asked
// again after it, when no other mirror is left. Any other failure is retried at most three
// times, after 30, 60 and 120 s, on the next mirror; then the tile is skipped and the run ends
// in state 2. A tile counts only with status 200 and the PNG signature; it is put in place whole
// (temporary file, then rename). Waits run on getSecs, so a test clock drives them.
class OSMTileDownloader {
 public:
  enum State { Idle = 0, Running = 1, Failed = 2 };
  static constexpr unsigned kMaxZoom = 16;
  static constexpr uint64_t kMaxTiles = 100000;

  // `limits` bound each transfer (tests shorten them).
  explicit OSMTileDownloader(const TransferLimits& limits = defaultLimits());
  // Wakes the worker from any wait or transfer and joins it; no partial tile file stays.
  ~OSMTileDownloader();
  OSMTileDownloader(const OSMTileDownloader&) = delete;
  OSMTileDownloader& operator=(const OSMTileDownloader&) = delete;

  // True when a download was started. Refused while one runs, without mirrors or folder, with a
  // mirror that is neither https nor http to this machine, above level 16 and above 100,000
  // tiles; a refusal changes nothing.
  bool downloadTilesForArea(const std::string& tileFolder, const std::vector<std::string>& mirrors,
                            const ChartPosition& nw, const ChartPosition& se, unsigned maxZoom);
  int getState() const;
  // The fraction of the queue processed; 1.0 when no download runs.
  double getProgress() const;
  // The getSecs time at which a waiting worker tries again; 0 when it does not wait.
  double getWaitingUntil() const;

  // Bytes for the tiles of the rectangle whose own content code is 0, at bytesPerTile each.
  static uint64_t estimateSpaceRequirements(const ChartPosition& nw, const ChartPosition& se,
                                            unsigned maxZoom, unsigned long bytesPerTile);
  static TransferLimits defaultLimits();

 private:
  std::unique_ptr<OSMTileDownloaderPrivate> d;
};

#endif
