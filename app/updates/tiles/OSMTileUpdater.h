#ifndef OSMTILEUPDATER_H_INCLUDED
#define OSMTILEUPDATER_H_INCLUDED

// Keeps the folder of map tiles in step with the tile lists ("*.tl") that the installed tile
// packages put into the information folder: on a worker thread it deletes the tiles no list
// asks for and fetches the missing ones over HTTPS, 20 at a time, then clears the dirty flag
// ("tileInfoDirty.ini"). The main thread starts it, reads its progress and may cancel it.

#include "OSMTileIndex.h"
#include "WebTransfer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct TileUpdateProgress {
  uint32_t total = 0;
  uint32_t done = 0;
  int state = 3;
};

class OSMTileUpdaterPrivate;

// The bounds of one tile's transfer.
TransferLimits tileTransferLimits();

class OSMTileUpdater {
 public:
  enum State { COLLECTING = 0, DELETING = 1, DOWNLOADING = 2, IDLE = 3, WRITE_ERROR = 4, DOWNLOAD_ERROR = 5 };

  // Creates both folders (one level, 0770). An empty base URL means no tile server is known:
  // no run starts and the flag stays.
  OSMTileUpdater(const std::string& tileFolder, const std::string& infoFolder, const std::string& baseUrl,
                 const TransferLimits& limits = tileTransferLimits());
  // Aborts running transfers and joins the worker.
  ~OSMTileUpdater();
  OSMTileUpdater(const OSMTileUpdater&) = delete;
  OSMTileUpdater& operator=(const OSMTileUpdater&) = delete;

  // Whether the flag file says "dirty=1"; read every time.
  bool checkDirty();
  // Starts a run when none is active, a server is known and the flag is set.
  void checkDirtyAndDownload();
  // Stops a running worker (its transfers are aborted) and waits for it.
  void cancel();
  TileUpdateProgress getProgress();
  bool hasServer() const;

  // Told on the worker thread after every change of the progress (tests watch the batches).
  void setProgressObserver(std::function<void(const TileUpdateProgress&)> observer);

 private:
  std::unique_ptr<OSMTileUpdaterPrivate> d;
};

// The tile server's base address "https://<host>/Data/tiles/<key>/tiles/" (an empty key: the
// standard one); empty when no host is set or host or key would change more than their part of
// the address.
std::string tileBaseAddress(const std::string& host, const std::string& key);

// The tile a path names by its last three components ("…/zoom/x/y.png", "/" or backslash).
OSMTileIndex parseTileIndex(std::string_view path);
// Whether a key can be a tile of the usual web-map tiling up to level 22.
bool isValidTileKey(const OSMTileIndex& tile);

// What a run does: the present tiles no list requires, and the required tiles not present,
// each in key order.
struct TileDifference {
  std::vector<OSMTileIndex> toDelete;
  std::vector<OSMTileIndex> toDownload;
};
TileDifference diffTiles(const std::set<OSMTileIndex>& required, const std::set<OSMTileIndex>& present);

// The required tiles of every "*.tl" file directly in `infoFolder` (bad keys dropped); false
// when a list cannot be read.
bool collectRequiredTiles(const std::string& infoFolder, std::set<OSMTileIndex>& out);
// The tiles ("*.png") anywhere below `tileFolder`.
void collectPresentTiles(const std::string& tileFolder, std::set<OSMTileIndex>& out);

#endif
