/*
 * Answers grid requests by node id from memory and loads from the folder on a miss. The map owns
 * the grids and the list orders their ids by use; each entry holds its place in the list, so the
 * two must change together.
 */
#include "TerrainTileCache.h"

#include "MMTerrainNode.h"

#include <algorithm>

TerrainTileCache::TerrainTileCache(const std::string& folder, int capacity, Log log)
    : path(folder), capacity(std::max(1, capacity)), log(std::move(log)) {
  if (path.empty() || path.back() != '/') path += '/';
}

MMData* TerrainTileCache::requestCachedTerrainData(MMTerrainNode* node) {
  const unsigned id = node->getId();
  auto found = entries.find(id);
  if (found != entries.end()) {
    // Splicing moves the list node itself, so the iterator stored in the entry stays valid.
    usage.splice(usage.end(), usage, found->second.use);
    return found->second.data.get();
  }
  std::unique_ptr<MMData> data = node->loadCorrespondingData(path.c_str());
  if (!data->hasGrid()) return nullptr;
  // Comes after the grid check, so a node without a grid pushes nothing out. Evicting frees the
  // grid, which ends any pointer returned for it earlier.
  if (int(entries.size()) >= capacity) {
    entries.erase(usage.front());
    usage.pop_front();
  }
  usage.push_back(id);
  Entry& entry = entries[id];
  entry.data = std::move(data);
  entry.use = std::prev(usage.end());
  return entry.data.get();
}

void TerrainTileCache::writeLog(const std::string& line) {
  if (log) log(line);
}

void TerrainTileCache::clear() {
  entries.clear();
  usage.clear();
}
