/*
 * Looks a node's grid up by the node's id and, on a miss, reads it from the terrain folder.
 */
#include "TerrainTileCache.h"

#include "MMTerrainNode.h"

TerrainTileCache::TerrainTileCache(const std::string& folder, int capacity, Log log)
    : path(folder), log(std::move(log)), tiles(capacity) {
  if (path.empty() || path.back() != '/') path += '/';
}

MMData* TerrainTileCache::requestCachedTerrainData(MMTerrainNode* node) {
  return tiles.lookup(node->getId(), [&](bool&) -> MMData* {
    std::unique_ptr<MMData> data = node->loadCorrespondingData(path.c_str());
    // Only a tile with a grid is released to the cache; otherwise the unique_ptr frees it and the
    // lookup gets null.
    return data->hasGrid() ? data.release() : nullptr;
  });
}

void TerrainTileCache::writeLog(const std::string& line) {
  if (log) log(line);
}
