#ifndef TERRAINTILECACHE_H_INCLUDED
#define TERRAINTILECACHE_H_INCLUDED

#include "ITerrainHost.h"
#include "LRUCache.h"
#include "MMData.h"

#include <functional>
#include <string>

// The least recently used node grids of one terrain folder, at most `capacity` of them, for the
// tree's height query. A node without a grid is not cached (its loadable flag keeps it off the
// disk). The cache is used by one thread at a time; writeLog is called from any thread, so `log`
// must allow that.
class TerrainTileCache : public ITerrainHost {
 public:
  using Log = std::function<void(const std::string&)>;

  // folder: the terrain folder; a final "/" is added when missing.
  TerrainTileCache(const std::string& folder, int capacity, Log log);

  MMData* requestCachedTerrainData(MMTerrainNode* node) override;
  void writeLog(const std::string& line) override;

  const std::string& getTerrainPath() const { return path; }
  void clear() { tiles.clear(); }
  int size() const { return tiles.getCount(); }
  int getCapacity() const { return tiles.getCapacity(); }
  // A lower capacity takes effect at the next load.
  void setCapacity(int capacity) { tiles.setCapacity(capacity); }

 private:
  std::string path;
  Log log;
  LRUCache<unsigned, MMData*> tiles;
};

#endif
