#ifndef TEXTURECACHES_H_INCLUDED
#define TEXTURECACHES_H_INCLUDED

#include "CachedTexture.h"
#include "LRUCache.h"
#include "OSMTileIndex.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class ConcurrentImageLoader;

// The chart database's raster textures: one cache of background textures per background kind
// (0 VFR, 1 low IFR, 2 high IFR, 3 none, 4 auto) keyed by area index, and one cache of map tile
// textures. The map asks every frame, so a request never waits for a file: a miss starts a load
// on the image loader and answers null until the texture has arrived. Main thread only.
class TextureCaches {
 public:
  // The image of a background area, "" when no set has one; each (kind, area) has its own file.
  using PathLookup = std::function<std::string(int kind, int area)>;

  // Each background cache holds textureCacheSize entries, the tile cache four times as many.
  // imagesPath ends with "/"; tiles lie in its "tiles/" folder. Without a loader (null) there
  // are no textures.
  TextureCaches(irr::video::IVideoDriver* driver, ConcurrentImageLoader* loader,
                std::string imagesPath, int textureCacheSize, PathLookup lookup);
  // Removes every cached texture from the driver. Loads still under way then only give their
  // texture back to the driver when they complete (the loader outlives the caches).
  ~TextureCaches();
  TextureCaches(const TextureCaches&) = delete;
  TextureCaches& operator=(const TextureCaches&) = delete;

  // The background texture of an area, null while loading, after a failed load, for a kind
  // outside 0..4 and for an area that no set lists (that one is looked up again next time).
  irr::video::ITexture* getTexture(int kind, int area);
  // The texture of a map tile, null while loading or when its file is missing or undecodable;
  // a failed tile is not tried again until its entry has left the cache.
  irr::video::ITexture* getTileTexture(const OSMTileIndex& tile);

  // Empties the five background caches (their textures removed from the driver); capacities and
  // the tile cache stay.
  void clearBackgroundCaches();
  // Low memory: empties the five background caches, and each capacity becomes 90 % of what it
  // was (truncated), but not less than minimumCapacity. The tile cache stays.
  void shrinkBackgroundCaches(int minimumCapacity);

  int getBackgroundCapacity(int kind) const;  // 0 for a kind outside 0..4
  int getBackgroundCount(int kind) const;
  int getTileCount() const;

 private:
  using BackgroundCache = LRUCache<int, CachedTexture*>;
  using TileCache = LRUCache<OSMTileIndex, CachedTexture*>;
  static constexpr int kKinds = 5;

  std::string tilePath(const OSMTileIndex& tile) const;

  irr::video::IVideoDriver* driver;
  ConcurrentImageLoader* loader;
  std::string imagesPath;
  PathLookup lookup;
  // What load callbacks reach the caches through; null once the caches are gone.
  std::shared_ptr<TextureCaches*> handle;
  std::array<BackgroundCache, kKinds> backgrounds;
  TileCache tiles;
};

#endif
