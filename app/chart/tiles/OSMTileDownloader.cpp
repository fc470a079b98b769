/*
 * Checks a download request on the caller's thread and turns its rectangle into a tile queue,
 * which it hands to the worker object. The tiles are counted before any are queued, so an
 * oversized request is refused without building a long list. State, progress and wait time are
 * passed through from the worker object. The space estimate uses the same rectangle helpers but
 * involves no worker.
 */
#include "OSMTileDownloader.h"

#include "OSMTileDownloaderPrivate.h"
#include "OSMTileIndex.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// https anywhere; plain http only to this machine (test peers).
bool isAllowedMirror(const std::string& url) {
  // The host is compared after parsing, because a prefix test on the text would also accept a
  // longer host name that merely begins with "localhost".
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return false;
  char* scheme = nullptr;
  char* host = nullptr;
  bool allowed = false;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
    const std::string s = scheme;
    const std::string h = host;
    allowed =
        s == "https" || (s == "http" && (h == "127.0.0.1" || h == "localhost" || h == "[::1]"));
  }
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(parsed);
  return allowed;
}

// Whether the tile and each ancestor from level 1 up may have detail (code 0).
bool needsImage(const OSMTileIndex& tile) {
  bool needed = true;
  // Once one tile on the way has another code, the result stays false and the remaining content
  // codes are not looked up.
  runForThisAndParents([&needed](const OSMTileIndex& t) { needed = needed && t.getContent() == 0; },
                       tile);
  return needed;
}

}  // namespace

OSMTileDownloader::OSMTileDownloader(const TransferLimits& limits)
    : d(std::make_unique<OSMTileDownloaderPrivate>(limits)) {}

OSMTileDownloader::~OSMTileDownloader() = default;

TransferLimits OSMTileDownloader::defaultLimits() {
  TransferLimits limits;
  limits.connectTimeoutMs = 10000;
  limits.totalTimeoutMs = 120000;
  limits.maxBodyBytes = 4u * 1024u * 1024u;  // a 256 x 256 tile is far smaller
  return limits;
}

bool OSMTileDownloader::downloadTilesForArea(const std::string& tileFolder,
                                             const std::vector<std::string>& mirrors,
                                             const ChartPosition& nw, const ChartPosition& se,
                                             unsigned maxZoom) {
  if (getState() == Running || mirrors.empty() || tileFolder.empty()) return false;
  if (!std::all_of(mirrors.begin(), mirrors.end(), isAllowedMirror)) {
    std::printf("tile download refused: a mirror is neither https nor on this machine\n");
    return false;
  }
  if (maxZoom > kMaxZoom) {
    std::printf("tile download refused: level %u above %u\n", maxZoom, kMaxZoom);
    return false;
  }
  // The rectangle is normalised in place, so it needs copies of the constant corners.
  ChartPosition west = nw;
  ChartPosition east = se;
  normaliseTileRectangle(west, east);
  // Needs 64 bits: level 16 of the whole map alone has 65,536 x 65,536 tiles. The count includes
  // tiles that the content filter drops later, so the limit applies to the unfiltered number.
  uint64_t tiles = 0;
  for (unsigned zoom = 0; zoom <= maxZoom; ++zoom) tiles += countTilesClean(west, east, zoom);
  if (tiles > kMaxTiles) {
    std::printf("tile download refused: %llu tiles, at most %llu\n", (unsigned long long)tiles,
                (unsigned long long)kMaxTiles);
    return false;
  }

  std::list<OSMTileIndex> queue;
  // Levels are queued from coarse to fine, so a run that stops early has dealt with the coarse
  // ones first.
  for (unsigned zoom = 0; zoom <= maxZoom; ++zoom) {
    runForEachTileClean(
        [&queue](const OSMTileIndex& tile) {
          if (needsImage(tile)) queue.push_back(tile);
        },
        west, east, zoom);
  }
  // back() needs a non-empty folder, which the first check of this method ensures.
  const std::string folder = tileFolder.back() == '/' ? tileFolder : tileFolder + "/";
  return d->start(folder, mirrors, std::move(queue));
}

int OSMTileDownloader::getState() const {
  return d->getState();
}

double OSMTileDownloader::getProgress() const {
  return d->getProgress();
}

double OSMTileDownloader::getWaitingUntil() const {
  return d->getWaitingUntil();
}

uint64_t OSMTileDownloader::estimateSpaceRequirements(const ChartPosition& nw,
                                                      const ChartPosition& se, unsigned maxZoom,
                                                      unsigned long bytesPerTile) {
  ChartPosition west = nw;
  ChartPosition east = se;
  normaliseTileRectangle(west, east);
  uint64_t tiles = 0;
  for (unsigned zoom = 0; zoom <= std::min(maxZoom, kMaxTileZoom); ++zoom) {
    if (zoom <= kTileContentMaxZoom) {
      // Asks for the tile's own code and not its ancestors', so the estimate can include tiles
      // that the download queue leaves out.
      runForEachTileClean([&tiles](const OSMTileIndex& tile) { tiles += tile.getContent() == 0; },
                          west, east, zoom);
    } else {
      tiles += countTilesClean(west, east, zoom);  // beyond the table every tile counts
    }
  }
  // Dividing first detects the overflow without causing it, and the result then stays at the
  // largest value. Zero bytes per tile is tested before the division and gives 0.
  if (bytesPerTile != 0 && tiles > std::numeric_limits<uint64_t>::max() / bytesPerTile) {
    return std::numeric_limits<uint64_t>::max();
  }
  return tiles * bytesPerTile;
}
