#ifndef TERRAINTILECACHE_H_INCLUDED
#define TERRAINTILECACHE_H_INCLUDED

#include "ITerrainHost.h"
#include "MMData.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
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
  void clear();
  int size() const { return int(entries.size()); }

 private:
  struct Entry {
    std::unique_ptr<MMData> data;
    std::list<unsigned>::iterator use;
  };

  std::string path;
  int capacity;
  Log log;
  std::map<unsigned, Entry> entries;
  std::list<unsigned> usage;  // least recently used first
};

#endif
